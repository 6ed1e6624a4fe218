// Submitting vertex buffers: what reaches the batcher (through the allocation seam), how large
// buffers are cut into batches, and which textures, types and formats are refused.
#include "runner/gfx/batcher.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/texture_table.h"
#include "runner/gfx/vertex_builtins.h"
#include "tests/gfx/vertex_buffer_fixture.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>

namespace VH_UNITY_ID {

using vhgfx::CallResult;
using vhgfx::g_printed;
using vhgfx::Num;
using vhgfx::Ref;

namespace {

// Checks what vertex submission hands to the batcher without drawing anything. The fixture
// replaces the batcher's vertex allocation with a recorder: each request is noted in one list and
// given its own memory block in another, and the submit code copies its vertices into that block.
// Tests then compare the requested type, texture, layout and count, and read the copied vertices
// back. An empty request list means that a submit was refused or had nothing to draw.
struct Alloc {
    int type;
    GRTexture* texture;
    int layout;
    int count;
};
std::vector<Alloc> g_allocs;
// A deque does not move its elements when it grows at the end, so blocks handed out earlier stay
// valid. Entry i belongs to g_allocs[i] only if both were cleared together.
std::deque<std::vector<uint8_t>> g_blocks;

// The layout is the vertex format id, from which the stride is found. A request for 12 vertices of
// stride 24 gets 288 bytes, set to zero.
void* RecordAlloc(int type, GRTexture* texture, int layout, int count) {
    g_allocs.push_back({type, texture, layout, count});
    g_blocks.emplace_back(size_t(count) * VertexBuilder_StrideOf(layout));
    return g_blocks.back().data();
}

// The first float of vertex i of a recorded block of stride 24.
float FirstFloat(size_t block, int i) {
    float f;
    std::memcpy(&f, g_blocks[block].data() + size_t(i) * 24, 4);
    return f;
}

class VertexSubmit : public vhgfx::VertexBufferTest {
protected:
    void SetUp() override {
        VertexBufferTest::SetUp();
        g_allocs.clear();
        g_blocks.clear();
        // From here on, submits ask RecordAlloc for their vertex memory.
        Vertices_SetAllocForTest(RecordAlloc);
        format_ = Format({"position_3d", "colour", "texcoord"});  // stride 24
    }
    void TearDown() override {
        // Release mode is global, so it is switched off even when a test has failed halfway.
        VertexBuffer_SetReleaseMode(false);
        g_blocks.clear();
        VertexBufferTest::TearDown();
    }
    // A finished buffer of n vertices whose first float is the vertex number.
    LocalValue Vertices(int n, const LocalValue& format) {
        // The 24 bytes per vertex are fixed here, so the format passed in must have that stride.
        std::vector<uint8_t> bytes(size_t(n) * 24);
        for (int i = 0; i < n; ++i) {
            const float x = float(i);
            // The vertex number becomes x of the 3D position, and the other 20 bytes stay zero.
            // Floats hold whole numbers of this size exactly, so tests can compare with ==.
            std::memcpy(bytes.data() + size_t(i) * 24, &x, 4);
        }
        CallResult r = Call("vertex_create_buffer_from_buffer", {ByteBuffer(bytes, 0), format});
        EXPECT_EQ(r.error, "");
        return LocalValue(*r.value.get());
    }
    LocalValue format_;
};

}  // namespace

TEST_F(VertexSubmit, RangesOfASmallBufferGoToOneBatch) {
    const LocalValue b = Vertices(12, format_);
    // Texture -1 means no texture and reaches the batcher as a null pointer. The call itself
    // returns -1 on success too, so only the error text tells success from failure.
    EXPECT_EQ(Call("vertex_submit", {b, Num(4), Num(-1)}).value->real, -1);
    ASSERT_EQ(g_allocs.size(), 1u);
    EXPECT_EQ(g_allocs[0].type, 4);
    EXPECT_EQ(g_allocs[0].texture, nullptr);
    EXPECT_EQ(g_allocs[0].layout, FormatId(format_));
    EXPECT_EQ(g_allocs[0].count, 12);
    EXPECT_EQ(FirstFloat(0, 11), 11.0f);

    // A count of -1 takes the rest of the buffer, and a count that is too large is cut: first 10
    // of 12 leaves 2 vertices. A first at or past the end draws nothing. With first 1 and count
    // 2147483647 the sum no longer fits a signed 32-bit integer, yet 11 vertices must be drawn.
    struct Case {
        double first, count;
        int drawn, from;
    } const cases[] = {{10, -1, 2, 10}, {3, 4, 4, 3},  {10, 5, 2, 10}, {12, -1, 0, 0}, {40, 2, 0, 0}, {0, 0, 0, 0},
                       // first + count past 32 bits must not wrap round
                       {1, 2147483647, 11, 1}, {2147483647, 2147483647, 0, 0}};
    for (const Case& c : cases) {
        g_allocs.clear();
        g_blocks.clear();
        EXPECT_EQ(Call("vertex_submit_ext", {b, Num(4), Num(-1), Num(c.first), Num(c.count)}).error, "") << c.first;
        if (c.drawn == 0) {
            // Nothing to draw means no request at all, not a request for zero vertices, and it is
            // not an error.
            EXPECT_TRUE(g_allocs.empty()) << c.first << " " << c.count;
            continue;
        }
        ASSERT_EQ(g_allocs.size(), 1u) << c.first;
        EXPECT_EQ(g_allocs[0].count, c.drawn) << c.first << " " << c.count;
        EXPECT_EQ(FirstFloat(0, 0), float(c.from));
    }
    g_allocs.clear();
    EXPECT_EQ(Call("vertex_submit", {b, Num(6), Num(-1)}).error, "") << "fans are batched when not frozen";
    ASSERT_EQ(g_allocs.size(), 1u);
    EXPECT_EQ(g_allocs[0].type, 6);
}

TEST_F(VertexSubmit, LargeBuffersAreCutIntoWholePrimitivesOrRefused) {
    const LocalValue b = Vertices(20000, format_);
    // The cuts fit a batch limit of 16384 vertices. A triangle list stops at 5461 * 3 = 16383, so
    // that no triangle is split, and leaves 3617. Lines and points can use the full 16384 and
    // leave 3616.
    struct Case {
        int type;
        int first, second;
    } const cases[] = {{4, 16383, 3617}, {2, 16384, 3616}, {1, 16384, 3616}};
    for (const Case& c : cases) {
        g_allocs.clear();
        g_blocks.clear();
        Call("vertex_submit", {b, Num(c.type), Num(-1)});
        ASSERT_EQ(g_allocs.size(), 2u) << c.type;
        EXPECT_EQ(g_allocs[0].count, c.first) << c.type;
        EXPECT_EQ(g_allocs[1].count, c.second) << c.type;
        EXPECT_EQ(FirstFloat(1, 0), float(c.first)) << "the second batch goes on where the first stopped";
        // The last vertex arrives as well, although 20000 is not a multiple of 3; leftover
        // vertices are passed on.
        EXPECT_EQ(FirstFloat(1, c.second - 1), 19999.0f);
    }
    // In strips and fans a primitive reuses earlier vertices, so a plain cut would lose
    // primitives. The submit is refused with a printed message, not a script error.
    for (int type : {3, 5, 6}) {
        g_allocs.clear();
        // The whole printed text is compared, so output from the previous type must be gone.
        g_printed.clear();
        EXPECT_EQ(Call("vertex_submit", {b, Num(type), Num(-1)}).error, "");
        EXPECT_TRUE(g_allocs.empty()) << type;
        EXPECT_EQ(g_printed, "vertex_submit()::size exceeds maximum allowable size\n") << type;
    }
}

TEST_F(VertexSubmit, ChecksInOrder) {
    const LocalValue b = Vertices(3, format_);
    // Never ended, so it stands for a buffer that is still being written.
    const LocalValue open = NewBuffer();
    const LocalValue noColour = Format({"position"});
    // This one is ended properly, so that its submit gets as far as the format check and fails on
    // the missing colour.
    const LocalValue uncoloured = NewBuffer();
    Call("vertex_begin", {uncoloured, noColour});
    Call("vertex_position", {uncoloured, Num(0), Num(0)});
    Call("vertex_end", {uncoloured});
    // Types 0 and 7 lie just outside the accepted 1 to 6, and reference 300 names no existing
    // buffer. The bad textures are an unknown id, a handle with the right tag but no registered
    // entry, and 2 to the power 47, which would turn into 0 if cut to 32 bits.
    struct Case {
        const char* name;
        std::vector<LocalValue> args;
        const char* error;
    } const cases[] = {
        {"vertex_submit", {b, Num(4)}, "vertex_submit: Illegal argument count"},
        {"vertex_submit", {Ref(0x8000002, 300), Num(4), Num(-1)}, "vertex_submit: Illegal vertex buffer specified."},
        {"vertex_submit", {open, Num(4), Num(-1)}, "vertex_submit: Must finish with vertex_end() before submitting."},
        {"vertex_submit", {b, Num(0), Num(-1)}, "vertex_submit: Primitive type error."},
        {"vertex_submit", {b, Num(7), Num(-1)}, "vertex_submit: Primitive type error."},
        {"vertex_submit_ext", {b, Num(4), Num(-1), Num(0)}, "vertex_submit_ext: Illegal argument count"},
        {"vertex_submit_ext",
         {Ref(0x8000002, 300), Num(4), Num(-1), Num(0), Num(1)},
         "vertex_submit_ext: Illegal vertex buffer specified."},
        {"vertex_submit_ext",
         {open, Num(4), Num(-1), Num(0), Num(1)},
         "vertex_submit_ext: Must finish with vertex_end() before submitting."},
        {"vertex_submit_ext", {b, Num(9), Num(-1), Num(0), Num(1)}, "vertex_submit_ext: Primitive type error."},
        {"vertex_submit_ext", {b, Num(4), Num(-1), Num(-1), Num(1)}, "vertex_submit_ext: offset cannot be a negative number!"},
        {"vertex_submit", {b, Num(4), Num(12345)}, "vertex_submit: trying to use a texture that does not exist"},
        {"vertex_submit",
         {b, Num(4), Num(double(kTpeHandleTag | 4321))},
         "vertex_submit: trying to use a texture that does not exist"},
        {"vertex_submit", {b, Num(4), Num(140737488355328.0)}, "vertex_submit: trying to use a texture that does not exist"},
        {"vertex_submit",
         {uncoloured, Num(4), Num(-1)},
         "vertex_submit: vertex format not supported by fixed function emulation (at a minimum you need position and "
         "colour)"},
    };
    for (const Case& c : cases) {
        CallResult r = Call(c.name, c.args);
        EXPECT_EQ(r.error, c.error) << c.name;
        EXPECT_EQ(r.value->real, -1) << c.error;
    }
    // None of the refused submits asked for vertex memory.
    EXPECT_TRUE(g_allocs.empty());

    // Left until last because the cases above need the format. The buffer survives, but its format
    // can no longer be found.
    Call("vertex_format_delete", {format_});
    EXPECT_EQ(Call("vertex_submit", {b, Num(4), Num(-1)}).error, "vertex_submit: vertex format invalid");
    EXPECT_EQ(Call("vertex_get_number", {Ref(0x8000002, 300)}).error,
              "vertex_get_number: specified vertex buffer doesn't exists");
}

TEST_F(VertexSubmit, TextureIdsAndRegisteredPageEntriesAreAccepted) {
    const LocalValue b = Vertices(3, format_);
    const int white = GR_D3D_Display().whiteTextureId;
    GRTexture* expected = GR_Texture_GetResident(white);
    ASSERT_NE(expected, nullptr);
    TexturePageEntry tpe{};
    tpe.texture = int16_t(white);
    const int64_t handle = GR_Texture_TpeHandle(&tpe);
    // Scripts pass numbers as doubles, so the handle has to survive the conversion. The plain id
    // and the handle must both lead to the same texture.
    for (double texture : {double(white), double(handle)}) {
        g_allocs.clear();
        EXPECT_EQ(Call("vertex_submit", {b, Num(4), Num(texture)}).error, "");
        ASSERT_EQ(g_allocs.size(), 1u);
        EXPECT_EQ(g_allocs[0].texture, expected);
    }
    // After this the handle must be refused, because the entry it stands for is a local variable
    // that ends with the test.
    GR_Texture_UnregisterTpe(&tpe);
    EXPECT_EQ(Call("vertex_submit", {b, Num(4), Num(double(handle))}).error,
              "vertex_submit: trying to use a texture that does not exist")
        << "a handle is only good while its entry is registered";
}

TEST_F(VertexSubmit, ReleaseSubmitSkipsChecksButNotSafety) {
    const LocalValue b = Vertices(3, format_);
    VertexBuffer_SetReleaseMode(true);
    EXPECT_EQ(Call("vertex_submit", {b, Num(4), Num(-1)}).error, "");
    EXPECT_EQ(g_allocs.size(), 1u);
    // Release mode reports a bad index with its own text, not with the message of the checked
    // path.
    EXPECT_EQ(Call("vertex_submit", {Ref(0x8000002, 300), Num(4), Num(-1)}).error,
              "Vertex Submit being passed an invalid buffer index");
    EXPECT_EQ(Call("vertex_submit_ext", {b, Num(4), Num(-1), Num(-2), Num(1)}).error,
              "vertex_submit_ext: offset cannot be a negative number!");
    // Freezing returns 0 on success. It comes after the batched submit above, which still needs
    // the buffer's bytes.
    EXPECT_EQ(Call("vertex_freeze", {b}).value->real, 0);
    // The first submit left a request in the list, which would hide whether the frozen fan added
    // one.
    g_allocs.clear();
    EXPECT_EQ(Call("vertex_submit", {b, Num(6), Num(-1)}).error, "") << "a frozen fan has no bytes to batch";
    EXPECT_TRUE(g_allocs.empty());
}
}  // namespace VH_UNITY_ID
