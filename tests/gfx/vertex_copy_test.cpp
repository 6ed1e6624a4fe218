// Vertex buffers created from byte buffers and updated from byte buffers and other vertex buffers.
#include "runner/core/buffers/ibuffer.h"
#include "tests/gfx/vertex_buffer_fixture.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>

namespace VH_UNITY_ID {

using vhgfx::CallResult;
using vhgfx::Num;
using vhgfx::Ref;

namespace {

// Byte i holds start + i, so a copied value tells which source offset it came from: with the
// default start, 41 came from offset 40. Values wrap after 255.
std::vector<uint8_t> Ramp(size_t n, uint8_t start = 1) {
    std::vector<uint8_t> v(n);
    std::iota(v.begin(), v.end(), start);
    return v;
}

class VertexCopies : public vhgfx::VertexBufferTest {
protected:
    void SetUp() override {
        VertexBufferTest::SetUp();
        // Position takes 12 bytes, so colour is at offset 12 and texcoord at 16.
        format_ = Format({"position_3d", "colour", "texcoord"});  // stride 24
    }
    // Returns the reference the built-in made, and records a failure if the call reported an
    // error, so that a broken setup step shows up by itself.
    LocalValue Created(const char* name, std::vector<LocalValue> args) {
        CallResult r = Call(name, std::move(args));
        EXPECT_EQ(r.error, "");
        return LocalValue(*r.value.get());
    }
    // Reads the aligned word around the byte and shifts the byte down: for offset 99 that is the
    // word at 96, shifted by 24 bits. This relies on little-endian storage and on the whole word
    // lying within the capacity.
    uint8_t Byte(const LocalValue& ref, uint32_t offset) { return uint8_t(Word(ref, offset & ~3u) >> (8 * (offset & 3))); }
    LocalValue format_;
};

}  // namespace

TEST_F(VertexCopies, WholeByteBufferBecomesFinishedVertices) {
    const LocalValue bytes = ByteBuffer(Ramp(100), 1, 400);  // used 100 of 400
    const LocalValue v = Created("vertex_create_buffer_from_buffer", {bytes, format_});
    const VertexBuffer* b = Record(v);
    ASSERT_NE(b, nullptr);
    // 100 bytes at stride 24 give 4 vertices and 4 bytes over. Length and capacity keep the
    // leftover bytes, so length need not be a multiple of the stride. The unused 300 bytes of the
    // source are not copied.
    EXPECT_EQ(b->vertexCount, 4) << "the last 4 bytes make no vertex";
    EXPECT_EQ(b->length, 100u);
    EXPECT_EQ(b->capacity, 100u);
    EXPECT_EQ(b->formatId, FormatId(format_));
    // A value of -1 means that no write is in progress, so the buffer is usable without a
    // vertex_end.
    EXPECT_EQ(b->buildingFormatId, -1);
    EXPECT_EQ(Byte(v, 0), 1);
    EXPECT_EQ(Byte(v, 99), 100);
    EXPECT_EQ(Call("vertex_get_number", {v}).value->real, 4);
}

TEST_F(VertexCopies, ExtCopiesCountVerticesFromAnOffset) {
    struct Case {
        int kind;
        double offset;
        uint8_t at0, at9, at10;  // bytes 0, 9 and 10 of the copy
    } const cases[] = {
        {2, 30, 31, 40, 1},  // a wrap buffer continues at its start
        {0, 30, 31, 40, 0},  // others stop at their end; the rest reads as zero
        {0, -5, 1, 10, 11},  // an offset before the start is clamped to 0
    };
    // Two vertices need 48 bytes, more than the 40 in the source. From offset 30 there are 10
    // bytes left, so copy byte 10 is the first past the end: the wrap buffer returns to source
    // byte 0, value 1, and reaches source byte 37, value 38, at copy byte 47. With the offset
    // clamped to 0, all 40 bytes are copied and the last 8 are zero.
    for (const Case& c : cases) {
        const LocalValue bytes = ByteBuffer(Ramp(40), c.kind);
        const LocalValue v = Created("vertex_create_buffer_from_buffer_ext", {bytes, format_, Num(c.offset), Num(2)});
        const VertexBuffer* b = Record(v);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->capacity, 48u);
        EXPECT_EQ(b->length, 48u);
        EXPECT_EQ(b->vertexCount, 2);
        EXPECT_EQ(Byte(v, 0), c.at0) << c.kind << " " << c.offset;
        EXPECT_EQ(Byte(v, 9), c.at9) << c.kind << " " << c.offset;
        EXPECT_EQ(Byte(v, 10), c.at10) << c.kind << " " << c.offset;
        EXPECT_EQ(Byte(v, 47), c.kind == 2 ? 38 : 0);
    }
}

TEST_F(VertexCopies, CreateErrors) {
    // Two whole vertices of valid data, so that a case using this buffer fails for its own bad
    // argument and not for the source.
    const LocalValue bytes = ByteBuffer(Ramp(48), 0);
    struct Case {
        const char* name;
        std::vector<LocalValue> args;
        const char* error;
    } const cases[] = {
        {"vertex_create_buffer_from_buffer", {bytes}, "vertex_create_buffer_from_buffer: Illegal argument count"},
        {"vertex_create_buffer_from_buffer",
         {Ref(0x8000001, 55), format_},
         "vertex_create_buffer_from_buffer: specified buffer doesn't exists"},
        {"vertex_create_buffer_from_buffer",
         {bytes, Ref(0x8000003, 0x1000077)},
         "vertex_create_buffer_from_buffer: specified vertex format doesn't exist"},
        {"vertex_create_buffer_from_buffer_ext",
         {bytes, format_, Num(0)},
         "vertex_create_buffer_from_buffer_ext: Illegal argument count"},
        {"vertex_create_buffer_from_buffer_ext",
         {Ref(0x8000001, 55), format_, Num(0), Num(1)},
         "vertex_create_buffer_from_buffer_ext: specified buffer doesn't exists"},
        {"vertex_create_buffer_from_buffer_ext",
         {bytes, Num(3), Num(0), Num(1)},
         "vertex_create_buffer_from_buffer_ext: specified vertex format doesn't exist"},
        {"vertex_create_buffer_from_buffer_ext",
         {bytes, format_, Num(0), Num(-1)},
         "vertex_create_buffer_from_buffer_ext: could not create vertex buffer"},
    };
    for (const Case& c : cases) {
        CallResult r = Call(c.name, c.args);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(r.value->real, -1) << c.error;
    }
    // The count is the size of the slot table, so 0 shows that no failed call even got as far as
    // taking a slot.
    EXPECT_EQ(VertexBuffer_Count(), 0) << "no buffer was made";
}

TEST_F(VertexCopies, UpdateFromBufferOverwritesAndExtends) {
    const LocalValue v = Created("vertex_create_buffer_from_buffer", {ByteBuffer(std::vector<uint8_t>(48, 0xEE), 0), format_});
    // Leaves a vertex half written, with zeros over bytes 0 to 11. The update must clear the
    // building format and the written mask, and those zeros serve as a marker further down.
    Call("vertex_begin", {v, format_});  // an update ends a write in progress
    Call("vertex_position_3d", {v, Num(0), Num(0), Num(0)});
    const LocalValue source = ByteBuffer(Ramp(64), 0);
    // Copies source bytes 4 to 35 to 40 to 71. The end, 40 + 32 = 72, lies past the old length of
    // 48, so the buffer is extended to 72 bytes, or 3 vertices. Byte 40 receives source byte 4,
    // whose value is 5.
    EXPECT_EQ(Call("vertex_update_buffer_from_buffer", {v, Num(40), source, Num(4), Num(32)}).error, "");
    const VertexBuffer* b = Record(v);
    EXPECT_EQ(b->capacity, 72u);
    EXPECT_EQ(b->length, 72u);
    EXPECT_EQ(b->vertexCount, 3);
    EXPECT_EQ(b->buildingFormatId, -1);
    EXPECT_EQ(b->writtenMask, 0);
    EXPECT_EQ(b->formatId, FormatId(format_));
    EXPECT_EQ(Byte(v, 39), 0xEE);
    EXPECT_EQ(Byte(v, 40), 5);
    EXPECT_EQ(Byte(v, 71), 36);

    // The size is cut to what the source holds after its offset; nothing to copy is no change.
    EXPECT_EQ(Call("vertex_update_buffer_from_buffer", {v, Num(0), source, Num(56)}).error, "");
    EXPECT_EQ(Byte(v, 0), 57);
    EXPECT_EQ(Byte(v, 8), 0);  // the earlier write of the vertex builder
    // Offset 64 is the end of the source, so there is nothing to copy. The call succeeds even with
    // a destination offset of 6, which is refused as misaligned when there is data, so the empty
    // case is decided before alignment.
    EXPECT_EQ(Call("vertex_update_buffer_from_buffer", {v, Num(6), source, Num(64)}).error, "");
    EXPECT_EQ(b->length, 72u);
}

TEST_F(VertexCopies, UpdateFromBufferChecksInOrder) {
    const LocalValue v = Created("vertex_create_buffer_from_buffer", {ByteBuffer(Ramp(48), 0), format_});
    const LocalValue frozen = Created("vertex_create_buffer_from_buffer", {ByteBuffer(Ramp(48), 0), format_});
    Call("vertex_freeze", {frozen});
    // Never begun, so it has no format, and alignment to a vertex element cannot be worked out for
    // it.
    const LocalValue unformatted = NewBuffer();
    const LocalValue source = ByteBuffer(Ramp(40), 0);
    struct Case {
        std::vector<LocalValue> args;
        const char* error;
    } const cases[] = {
        {{v, Num(0)}, "Illegal argument count"},
        {{Ref(0x8000002, 40), Num(0), source}, "Vertex Buffer index is out of range"},
        {{v, Num(-4), source}, "destination offset must be a positive number"},
        {{v, Num(0), Ref(0x8000001, 77)}, "specified buffer doesn't exists"},
        {{v, Num(0), source, Num(-4)}, "source offset must be a positive number"},
        {{frozen, Num(0), source}, "cannot update a frozen vertex buffer"},
        {{unformatted, Num(0), source}, "unknown vertex buffer format"},
        {{v, Num(6), source}, "destination offset must be aligned to a vertex element"},
        {{v, Num(8), source, Num(0), Num(10)}, "destination size must be aligned to a vertex element"},
    };
    // The prefix is added here, so the table lists just the part that differs. Offset 6 is refused
    // while offset 8 passes and lets the size of 10 be the thing that fails.
    for (const Case& c : cases) {
        EXPECT_EQ(Call("vertex_update_buffer_from_buffer", c.args).error,
                  std::string("vertex_update_buffer_from_buffer: ") + c.error);
    }
    EXPECT_EQ(Byte(v, 8), 9) << "nothing was copied";
    EXPECT_EQ(Record(v)->length, 48u);
}

TEST_F(VertexCopies, UpdateFromVertexIntoAnEmptyBufferTakesTheSourceFormat) {
    const LocalValue source = Created("vertex_create_buffer_from_buffer", {ByteBuffer(Ramp(240), 0), format_});
    const LocalValue d = NewBuffer();
    // The source has 240 / 24 = 10 vertices and the copy starts at vertex 5, so the destination
    // ends up with 15. The gap before it is filled with zeros rather than left undefined.
    EXPECT_EQ(Call("vertex_update_buffer_from_vertex", {d, Num(5), source}).error, "");
    const VertexBuffer* b = Record(d);
    EXPECT_EQ(b->formatId, FormatId(format_));
    EXPECT_EQ(b->vertexCount, 15);
    EXPECT_EQ(b->length, 15u * 24);
    EXPECT_EQ(Word(d, 0), 0u);
    EXPECT_EQ(Word(d, 5 * 24 - 4), 0u) << "the first five vertices stay zero";
    EXPECT_EQ(Byte(d, 5 * 24), 1);

    // Source vertex 8 and on, at most 5: only 2 remain.
    EXPECT_EQ(Call("vertex_update_buffer_from_vertex", {d, Num(0), source, Num(8), Num(5)}).error, "");
    EXPECT_EQ(Byte(d, 0), uint8_t(8 * 24 + 1));
    EXPECT_EQ(Word(d, 2 * 24), 0u);
    EXPECT_EQ(b->vertexCount, 15);
}

TEST_F(VertexCopies, UpdateFromVertexChecksBeforeChangingAnything) {
    const LocalValue source = Created("vertex_create_buffer_from_buffer", {ByteBuffer(Ramp(48), 0), format_});
    const LocalValue other = Created("vertex_create_buffer_from_buffer", {ByteBuffer(Ramp(48), 0), Format({"position"})});
    const LocalValue frozen = Created("vertex_create_buffer_from_buffer", {ByteBuffer(Ramp(48), 0), format_});
    Call("vertex_freeze", {frozen});
    // Neither this buffer nor the next has a format. That is allowed for a destination, which
    // takes over the source's format, but not for a source.
    const LocalValue empty = NewBuffer();
    const LocalValue unformatted = NewBuffer();
    struct Case {
        std::vector<LocalValue> args;
        const char* error;
    } const cases[] = {
        {{empty, Num(0)}, "Illegal argument count"},
        {{Ref(0x8000002, 90), Num(0), source}, "destination vertex buffer index is out of range"},
        {{empty, Num(-1), source}, "destination vertex must be a positive number"},
        {{empty, Num(0), Ref(0x8000002, 90)}, "source vertex buffer index is out of range"},
        {{source, Num(0), source}, "source and destination cannot be the same vertex buffer"},
        {{frozen, Num(0), source}, "destination vertex buffer cannot be frozen"},
        {{empty, Num(0), frozen}, "source vertex buffer cannot be frozen"},
        {{empty, Num(0), unformatted}, "unknown source vertex buffer format"},
        {{other, Num(0), source}, "source and destination vertex buffers must use the same vertex format"},
        {{empty, Num(0), source, Num(-1)}, "source vertex must be a positive number"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Call("vertex_update_buffer_from_vertex", c.args).error,
                  std::string("vertex_update_buffer_from_vertex: ") + c.error);
    }
    // A destination end past 32 bits is an allocation failure, not a wrapped offset.
    EXPECT_EQ(Call("vertex_update_buffer_from_vertex", {empty, Num(200000000), source}).error.rfind(
                  "Memory allocation failed: Attempting to allocate 4800000048 bytes", 0),
              0u);
    EXPECT_EQ(Record(empty)->formatId, -1) << "a failed update gives the destination no format";
    EXPECT_EQ(Record(empty)->length, 0u);
    EXPECT_EQ(Byte(source, 0), 1);
    EXPECT_EQ(Record(source)->vertexCount, 2);

    // An equal format under another id is the same format.
    const LocalValue twin = Format({"position_3d", "colour", "texcoord"});
    // One zeroed vertex, so copying two vertices to position 1 gives 1 + 2 = 3. Formats are
    // compared by content, and the destination keeps its own format id.
    const LocalValue d = Created("vertex_create_buffer_from_buffer", {ByteBuffer(std::vector<uint8_t>(24), 0), twin});
    EXPECT_EQ(Call("vertex_update_buffer_from_vertex", {d, Num(1), source}).error, "");
    EXPECT_EQ(Record(d)->vertexCount, 3);
    EXPECT_EQ(Record(d)->formatId, FormatId(twin));
}
}  // namespace VH_UNITY_ID
