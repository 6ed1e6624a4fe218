// Vertex buffers through their built-ins: building with the checked and release writers, the
// buffer's life (begin, end, freeze, delete) and capacity growth.
#include "platform/gpu/gpu_device.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/vertex_builtins.h"
#include "runner/core/base/release_mode.h"
#include "tests/gfx/vertex_buffer_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace VH_UNITY_ID {

using vhgfx::CallResult;
using vhgfx::Num;
using vhgfx::Ref;
using vhgfx::g_printed;

namespace {

// The message says vertex_colour even when the call was made as vertex_color, which is how the
// out-of-order test makes it.
constexpr char kOutOfOrder[] =
    "warning - vertex_colour - vertex buffer is being filled out of order, should be filled in same order as format "
    "declaration\n";

size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class VertexBuffers : public vhgfx::VertexBufferTest {
protected:
    void SetUp() override {
        VertexBufferTest::SetUp();
        // Position takes bytes 0 to 7, colour 8 to 11 and texcoord 12 to 19. The offsets read back
        // in the tests below come from this layout.
        format_ = Format({"position", "colour", "texcoord"});  // stride 20
        buffer_ = NewBuffer();
    }
    void TearDown() override {
        // The mode outlives the test object, and one test sets it to false. GoogleTest runs
        // TearDown even after a failed ASSERT, so setting it here keeps the change from reaching
        // the next test.
        Runner_SetReleaseMode(true);
        VertexBufferTest::TearDown();
    }
    CallResult Begin() { return Call("vertex_begin", {buffer_, format_}); }
    // Puts buffer_ in front of the numbers at the time of the call, so a test that assigns another
    // buffer to buffer_ redirects Begin, Write and Vertex together.
    CallResult Write(const char* name, std::vector<double> values) {
        std::vector<LocalValue> args{buffer_};
        for (double v : values) args.push_back(Num(v));
        return Call(name, args);
    }
    // One whole vertex of the default format.
    void Vertex(float x) {
        // Only x varies, so the first float of a vertex tells which one it is: the vertex written
        // with x = 12 as the thirteenth is found at byte 12 x 20 = 240.
        Write("vertex_position", {x, 0});
        Write("vertex_colour", {0xFFFFFF, 1});
        Write("vertex_texcoord", {0, 0});
    }
    LocalValue format_, buffer_;
};

}  // namespace

TEST_F(VertexBuffers, CheckedWritersStoreEachElementAtItsOffset) {
    ASSERT_EQ(Begin().error, "");
    EXPECT_EQ(Write("vertex_position", {1.5, -2}).value->real, 0);
    Write("vertex_colour", {0x336699, 0.5});
    Write("vertex_texcoord", {0.25, 0.75});
    ASSERT_EQ(Call("vertex_end", {buffer_}).error, "");
    EXPECT_EQ(Float(buffer_, 0), 1.5f);
    EXPECT_EQ(Float(buffer_, 4), -2.0f);
    // The word holds alpha in its top byte and the 24 colour bits below it, in the order they were
    // passed: 0x7F, then 0x336699.
    EXPECT_EQ(Word(buffer_, 8), 0x7F336699u) << "alpha 0.5 x 255 truncated to 127";
    EXPECT_EQ(Float(buffer_, 12), 0.25f);
    EXPECT_EQ(Float(buffer_, 16), 0.75f);
    EXPECT_EQ(Call("vertex_get_number", {buffer_}).value->real, 1);
    EXPECT_EQ(Record(buffer_)->length, 20u);
    EXPECT_EQ(Record(buffer_)->formatId, FormatId(format_));
    EXPECT_EQ(Call("vertex_get_buffer_size", {buffer_}).value->real, 32768) << "capacity, not length";
    EXPECT_EQ(g_printed.find("warning"), std::string::npos);
}

// Colour arrives while position, which is declared before it, is still missing, and that draws the
// warning. Position then fills the gap and texcoord has nothing missing before it, so the total
// stays at one. The early colour still goes to its own offset 8, and the vertex counts as complete
// once all three elements are in, whatever their order.
TEST_F(VertexBuffers, ColourBeforePositionWarnsOnceAndStoresBoth) {
    Begin();
    EXPECT_EQ(Write("vertex_color", {0x0000FF, 1}).error, "");
    EXPECT_EQ(Count(g_printed, kOutOfOrder), 1u) << g_printed;
    Write("vertex_position", {3, 4});
    Write("vertex_texcoord", {5, 6});
    EXPECT_EQ(Count(g_printed, "warning"), 1u) << "only the colour came before a missing element";
    EXPECT_EQ(Word(buffer_, 8), 0xFF0000FFu);
    EXPECT_EQ(Float(buffer_, 0), 3.0f);
    EXPECT_EQ(Float(buffer_, 4), 4.0f);
    EXPECT_EQ(Record(buffer_)->vertexCount, 1);
}

TEST_F(VertexBuffers, ValueEncodings) {
    const LocalValue f = Format({"colour"});
    struct Case {
        const char* writer;
        std::vector<double> values;
        uint32_t word;
    } const cases[] = {
        {"vertex_colour", {0xAABBCCDD, 1.0}, 0xFFBBCCDDu},  // only the low 24 colour bits
        {"vertex_colour", {0x112233, 2.0}, 0xFF112233u},     // alpha clamped to 255
        {"vertex_colour", {0x112233, -1.0}, 0x00112233u},    // and to 0
        {"vertex_argb", {0x80112233}, 0x80112233u},
    };
    for (const Case& c : cases) {
        // Begins again without a vertex_end from the round before. That restarts the buffer at its
        // first byte, so the word under test is at offset 0 in every round.
        Call("vertex_begin", {buffer_, f});
        EXPECT_EQ(Write(c.writer, c.values).error, "") << c.writer;
        EXPECT_EQ(Word(buffer_, 0), c.word) << c.writer << " " << c.values[0];
    }
}

TEST_F(VertexBuffers, FloatAndByteWritersMatchByTypeAnyUsage) {
    // float2 texcoord + ubyte4 blend indices (custom usage 6 is stored as texcoord).
    Call("vertex_format_begin");
    // The three elements land at offsets 0, 8 and 12, because float2 takes 8 bytes and ubyte4
    // takes 4. The usages are deliberately unlike the writers' names, since the typed writers look
    // for an element by its type.
    Call("vertex_format_add_custom", {Num(2), Num(8)});   // float2, tangent
    Call("vertex_format_add_custom", {Num(6), Num(6)});   // ubyte4
    Call("vertex_format_add_custom", {Num(4), Num(1)});   // float4, position
    const LocalValue f(*Call("vertex_format_end").value.get());
    Call("vertex_begin", {buffer_, f});
    // Written before the float2 that precedes it in the format. Each argument keeps its low byte:
    // 0x101 gives 01, 2 gives 02, 0x3FF gives FF and 4 gives 04. Read as a little-endian word,
    // those four bytes are 0x04FF0201.
    EXPECT_EQ(Write("vertex_ubyte4", {0x101, 2, 0x3FF, 4}).error, "");
    EXPECT_EQ(g_printed.find("warning"), std::string::npos) << "no order test for typed writers";
    Write("vertex_float2", {1, 2});
    Write("vertex_float4", {3, 4, 5, 6});
    EXPECT_EQ(Word(buffer_, 8), 0x04FF0201u) << "low bytes in argument order";
    EXPECT_EQ(Float(buffer_, 0), 1.0f);
    // The float4 starts at 12, so its fourth component is at 12 + 3 x 4 = 24.
    EXPECT_EQ(Float(buffer_, 24), 6.0f);
    EXPECT_EQ(Record(buffer_)->vertexCount, 1);
    EXPECT_EQ(Write("vertex_float1", {1}).error, "VERTEX BUILDER: Vertex format does not contain selected type.\n\n");
}

TEST_F(VertexBuffers, TwoTexcoordsAreWrittenInDeclarationOrder) {
    const LocalValue f = Format({"position", "texcoord", "texcoord"});
    Call("vertex_begin", {buffer_, f});
    Write("vertex_position", {0, 0});
    // The first call takes the first texcoord not yet written, at offset 8, and the second call
    // takes the next, at offset 16. A repeated usage is therefore not an element written twice.
    Write("vertex_texcoord", {1, 2});
    Write("vertex_texcoord", {3, 4});
    EXPECT_EQ(Float(buffer_, 8), 1.0f);
    EXPECT_EQ(Float(buffer_, 16), 3.0f);
    EXPECT_EQ(Record(buffer_)->vertexCount, 1);
}

TEST_F(VertexBuffers, WriterErrors) {
    EXPECT_EQ(Write("vertex_position", {0, 0}).error, "VERTEX BUILDER: Must use vertex_begin() before writing to buffer");
    Begin();
    EXPECT_EQ(Call("vertex_position", {buffer_, Num(0)}).error, "VERTEX BUILDER: Illegal argument count");
    Write("vertex_position", {0, 0});
    // Position is the format's one element of that usage and this vertex already has it, so the
    // call is refused and the earlier zeros stay.
    EXPECT_EQ(Write("vertex_position", {7, 7}).error,
              "VERTEX BUILDER: element already written, must write the whole vertex first\n\n");
    EXPECT_EQ(Float(buffer_, 0), 0.0f) << "nothing stored";
    EXPECT_EQ(Write("vertex_normal", {0, 0, 1}).error,
              "VERTEX BUILDER: Vertex format does not contain selected type.\n\n");
    // Colour and texcoord are still missing here. The refused vertex_end must keep the build open,
    // or the next two writes could not complete the vertex.
    EXPECT_EQ(Call("vertex_end", {buffer_}).error, "Must finish writing vertex before end.");
    Write("vertex_colour", {0, 1});
    EXPECT_EQ(Write("vertex_texcoord", {0, 0}).error, "") << "vertex_end left the buffer being written";
    EXPECT_EQ(Call("vertex_end", {buffer_}).error, "");

    Begin();
    // The buffer is still being built with this format. Writers look the format up at each call,
    // so the deletion shows at the next write, and a new vertex_begin with the same reference
    // fails as well.
    Call("vertex_format_delete", {format_});
    EXPECT_EQ(Write("vertex_position", {0, 0}).error, "VERTEX BUILDER: vertex format invalid\n\n");
    EXPECT_EQ(Begin().error, "Illegal vertex format specified");
    // Index 99 has the right reference type but no buffer behind it. The texts are compared whole,
    // so the full stop that vertex_end prints and vertex_begin does not is part of the check.
    EXPECT_EQ(Call("vertex_begin", {Ref(0x8000002, 99), format_}).error, "Illegal vertex buffer specified");
    EXPECT_EQ(Call("vertex_end", {Ref(0x8000002, 99)}).error, "Illegal vertex buffer specified.");
    EXPECT_EQ(Call("vertex_position", {Ref(0x8000002, 99), Num(0), Num(0)}).error,
              "VERTEX BUILDER: Illegal vertex buffer specified.");
    EXPECT_NE(Call("vertex_position", {Ref(0x8000003, 0), Num(0), Num(0)}).error, "") << "another reference type";
}

TEST_F(VertexBuffers, CapacityStartsAtTheMinimumAndGrowsByHalfPlusAVertex) {
    // A request of 10 bytes is raised to the minimum of 256, while 1000 is above the minimum and
    // is taken as it is.
    const LocalValue small(*Call("vertex_create_buffer_ext", {Num(10)}).value.get());
    EXPECT_EQ(Call("vertex_get_buffer_size", {small}).value->real, 256);
    EXPECT_EQ(Call("vertex_get_buffer_size", {LocalValue(*Call("vertex_create_buffer_ext", {Num(1000)}).value.get())})
                  .value->real,
              1000);
    buffer_ = small;
    Begin();
    for (int i = 0; i < 12; ++i) Vertex(float(i));
    EXPECT_EQ(Record(buffer_)->capacity, 256u) << "240 + 20 fits";
    // The thirteenth vertex needs 13 x 20 = 260 bytes, more than the 256 there are. The buffer
    // grows by half its capacity plus one stride, 256 + 128 + 20 = 404.
    Vertex(12);
    EXPECT_EQ(Record(buffer_)->capacity, 256u + 128u + 20u);
    EXPECT_EQ(Float(buffer_, 12 * 20), 12.0f);
    EXPECT_EQ(g_printed.find("ERROR"), std::string::npos);
    CallResult missing = Call("vertex_get_buffer_size", {Ref(0x8000002, 77)});
    EXPECT_EQ(missing.value->real, -1);
    EXPECT_EQ(missing.error, "Vertex Buffer index is out of range");
}

TEST_F(VertexBuffers, SlotsAreReusedAndTheTableGrowsByDoubling) {
    EXPECT_EQ(Call("vertex_delete_buffer", {buffer_}).value->real, -1);
    EXPECT_EQ(Record(buffer_), nullptr);
    EXPECT_EQ(Call("vertex_delete_buffer", {buffer_}).error, "vertex_delete_buffer: Invalid vertex buffer specified");
    EXPECT_EQ(NewBuffer()->i64, buffer_->i64) << "the empty slot is taken again";
    // With slot 0 taken again, these 31 buffers fill slots 1 to 31. The next one finds no empty
    // slot, gets index 32 and doubles the table. VertexBuffer_Count reports the table's size
    // rather than the live buffers, so it goes from 32 to 64 for a single new buffer.
    for (int i = 1; i < 32; ++i) NewBuffer();
    EXPECT_EQ(VertexBuffer_Count(), 32);
    EXPECT_EQ(int32_t(NewBuffer()->i64), 32);
    EXPECT_EQ(VertexBuffer_Count(), 64);
}

TEST_F(VertexBuffers, FrozenBuffersDrawFromTheDeviceAndRefuseWrites) {
    EXPECT_EQ(Call("vertex_freeze", {buffer_}).error, "");  // never begun: format -1, no vertices
    Begin();
    // A refused freeze leaves the build open, which is why the three vertices below can still be
    // written.
    EXPECT_EQ(Call("vertex_freeze", {buffer_}).error, "vertex_freeze: must end the vertex builder first");
    for (int i = 0; i < 3; ++i) Vertex(float(i));
    Call("vertex_end", {buffer_});
    // Clears the log so that the CreateBuffer count covers the freeze alone.
    Null()->calls.clear();
    EXPECT_EQ(Call("vertex_freeze", {buffer_}).value->real, 0);
    const VertexBuffer* b = Record(buffer_);
    EXPECT_TRUE(b->frozen);
    // Freezing moves the contents to a device buffer and drops the CPU copy. The recorded capacity
    // stays at its old value although no bytes are behind it any more, so code must test bytes,
    // not capacity, before reading.
    EXPECT_EQ(b->bytes, nullptr);
    EXPECT_EQ(b->capacity, 32768u);
    EXPECT_EQ(Null()->CountCalls("CreateBuffer"), 1);

    EXPECT_EQ(Call("vertex_submit", {buffer_, Num(4), Num(-1)}).error, "");
    EXPECT_EQ(Null()->CountCalls("Draw 3"), 1) << "a draw call of its own, no flush needed";
    EXPECT_EQ(Call("vertex_submit", {buffer_, Num(6), Num(-1)}).error, "vertex_submit: Primitive type error.");
    EXPECT_EQ(Call("vertex_freeze", {buffer_}).error, "vertex_freeze: Illegal vertex buffer specified.");
    EXPECT_EQ(Begin().error, "Illegal vertex buffer specified");
    EXPECT_EQ(Write("vertex_position", {0, 0}).error, "VERTEX BUILDER: Illegal vertex buffer specified.");
    EXPECT_EQ(Call("vertex_get_number", {buffer_}).value->real, 3);

    // A lost device takes the device buffer with it; the new device gets one with the same bytes.
    GpuBuffer* before = b->staticBuffer->Buffer();
    before->AddRef();  // held, so a new buffer cannot take its address
    GR_D3D_Display().device->InjectDeviceLoss(GPU_E_DEVICE_REMOVED);
    // Running a whole frame lets the display deal with the removed device. Only after that can the
    // record hold a buffer that belongs to the new one.
    GR_D3D_BeginFrame();
    GR_D3D_EndFrame(true);
    ASSERT_FALSE(Null()->Removed());
    ASSERT_NE(b->staticBuffer, nullptr);
    EXPECT_NE(b->staticBuffer->Buffer(), before);
    before->Release();
    const std::vector<uint8_t>& contents = b->staticBuffer->Buffer()->cpu;
    // The device buffer is as long as the written data, 3 x 20 = 60 bytes, not the 32768 of
    // capacity. The third vertex starts at 2 x 20 = 40, and its x was written as 2.
    ASSERT_EQ(contents.size(), 60u);
    float x;
    std::memcpy(&x, contents.data() + 40, 4);
    EXPECT_EQ(x, 2.0f) << "the third vertex";
    Null()->calls.clear();
    Call("vertex_submit", {buffer_, Num(4), Num(-1)});
    EXPECT_EQ(Null()->CountCalls("Draw 3"), 1);

    // The record outlives its device buffer: it can still be submitted, which draws nothing, and
    // deleted without an error.
    VertexBuffer_ReleaseDeviceBuffers();
    EXPECT_EQ(Call("vertex_submit", {buffer_, Num(4), Num(-1)}).error, "") << "nothing left to draw, quietly";
    EXPECT_EQ(Call("vertex_delete_buffer", {buffer_}).error, "");
}

TEST_F(VertexBuffers, ReleaseWritersAppendInCallOrder) {
    VertexBuffer_SetReleaseMode(true);
    Begin();
    CallResult r = Write("vertex_colour", {0x0000FF, 1});
    EXPECT_TRUE(r.IsUndefined());
    Write("vertex_position", {3, 4});
    Write("vertex_texcoord", {5, 6});
    EXPECT_EQ(g_printed.find("warning"), std::string::npos);
    // The format's offsets play no part in this mode. Colour takes bytes 0 to 3, position 4 to 11
    // and texcoord 12 to 19, so the script has to write in declaration order itself.
    EXPECT_EQ(Word(buffer_, 0), 0xFF0000FFu) << "elements land where they come";
    EXPECT_EQ(Float(buffer_, 4), 3.0f);
    EXPECT_EQ(Record(buffer_)->vertexCount, 1);
    EXPECT_EQ(Record(buffer_)->length, 20u);
    // Starts a second vertex and leaves it unfinished. Length moves with each element, 20 + 8 =
    // 28, without waiting for the vertex to be whole.
    Write("vertex_position", {1, 1});
    EXPECT_EQ(Record(buffer_)->length, 28u) << "the end of the last element";

    // A buffer that is missing, not begun or frozen is left alone, silently.
    const LocalValue idle = NewBuffer();
    EXPECT_EQ(Call("vertex_position", {idle, Num(1), Num(1)}).error, "");
    EXPECT_EQ(Record(idle)->length, 0u);
    EXPECT_EQ(Call("vertex_normal", {Ref(0x8000002, 500), Num(0), Num(0), Num(0)}).error, "");
    EXPECT_EQ(Call("vertex_freeze", {Ref(0x8000002, 500)}).value->real, -1);

    // The same built-in names change behaviour at once, with no new registration.
    VertexBuffer_SetReleaseMode(false);
    Begin();
    Write("vertex_position", {0, 0});
    EXPECT_NE(Write("vertex_position", {0, 0}).error, "") << "checked writers are back";
}

TEST_F(VertexBuffers, ReleaseWritersGrowForWhatTheyWriteNotJustTheStride) {
    Call("vertex_format_begin");
    Call("vertex_format_add_custom", {Num(1), Num(1)});  // one float1: stride 4
    const LocalValue f(*Call("vertex_format_end").value.get());
    buffer_ = LocalValue(*Call("vertex_create_buffer_ext", {Num(0)}).value.get());
    Runner_SetReleaseMode(false);  // the runner's switch reaches the declared vertex handlers
    Call("vertex_begin", {buffer_, f});
    // Each call stores 16 bytes although the format's stride is 4. Making room for one stride
    // would let the last 12 bytes run past the end, so growth has to go by the size of the element
    // written.
    for (int i = 0; i < 40; ++i) Write("vertex_float4", {1, 2, 3, double(i)});
    const VertexBuffer* b = Record(buffer_);
    EXPECT_EQ(b->length, 40u * 16);
    EXPECT_GE(b->capacity, b->length);
    // The last call starts at 39 x 16 = 624, and its fourth float, 12 bytes further on, holds i =
    // 39.
    EXPECT_EQ(Float(buffer_, 39 * 16 + 12), 39.0f);
}
}  // namespace VH_UNITY_ID
