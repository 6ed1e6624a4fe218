// User primitives built vertex by vertex, and the triangles and clears around them.
#include "runner/core/draw_state.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_table.h"
#include "tests/draw/draw_fixture.h"
#include "runner/core/core_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace VH_UNITY_ID {

namespace {

using vhdraw::DrawTest;
using vhdraw::Emitted;
using vhdraw::Num;
using vhdraw::Undefined;
using Primitives = DrawTest;

// Runs the primitive, vertex and clear built-ins by name through Call and checks what comes out of
// them. A primitive is a begin, some vertices and an end; the begin fixes its kind and its
// texture. Some tests collect the finished draws with Take, which also empties the record, so a
// second Take sees just the later draws. The others look at the calls recorded on the device
// behind Null, and empty that list right before the step they measure.
constexpr int kLineList = 2, kTriangleList = 4;
const char kIllegal[] = "Illegal texture supplied.";

LocalValue N(double d) { return Num(d); }

TEST_F(Primitives, EndDrawsWhatIsStoredAndKeepsIt) {
    // The draw depth becomes the z of vertices that are given x and y alone, so 7 has to come back
    // in the first vertex.
    Core_State().draw.depth = 7;
    Call("draw_primitive_begin", {N(kLineList)});
    Call("draw_vertex", {N(1), N(2)});
    Call("draw_vertex_colour", {N(3), N(4), N(0x0000FF), N(0.5)});
    Call("draw_vertex_texture_colour", {N(5), N(6), N(0.25), N(0.75), N(0x00FF00), N(2)});
    Call("draw_primitive_end");
    const auto e = Take();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].kind, kLineList);
    EXPECT_EQ(e[0].layout, 24);
    EXPECT_EQ(e[0].count, 3) << "one line, and all three vertices pass";
    EXPECT_EQ(e[0].texture, nullptr);
    EXPECT_FLOAT_EQ(e[0].V24(0).x, 1) << "no pixel offset on user vertices";
    EXPECT_FLOAT_EQ(e[0].V24(0).z, 7);
    EXPECT_EQ(e[0].V24(0).colour, 0xFF000000u);
    // The alpha argument is scaled by 255, cut to a whole number and placed above the colour: 0.5
    // gives 127.5, so 0x7F. In the next check the alpha of 2 is held at 0xFF instead of spilling
    // over.
    EXPECT_EQ(e[0].V24(1).colour, 0x7F0000FFu);
    EXPECT_EQ(e[0].V24(2).colour, 0xFF00FF00u);
    EXPECT_FLOAT_EQ(e[0].V24(2).v, 0.75f);

    Call("draw_primitive_end");
    EXPECT_EQ(Take().size(), 1u) << "the vertices stay until the next begin";
    // Kind 3 is a line strip, which needs two vertices for its first segment.
    Call("draw_primitive_begin", {N(3)});
    Call("draw_vertex", {N(1), N(2)});
    Call("draw_primitive_end");
    Call("draw_primitive_begin", {N(9)});
    Call("draw_vertex", {N(1), N(2)});
    Call("draw_primitive_end");
    EXPECT_TRUE(Take().empty()) << "a strip of one vertex and an unknown kind draw nothing";
}

TEST_F(Primitives, VerticesPastTheLimitAreDropped) {
    Call("draw_primitive_begin", {N(1)});
    // Each x is the vertex's own index, so the last kept vertex identifies itself: indices 0 to
    // 1000 make 1001 vertices, and index 1001 is the one dropped.
    for (int i = 0; i < 1002; ++i) Call("draw_vertex", {N(i), N(0)});
    Call("draw_primitive_end");
    const Emitted points = Take()[0];
    ASSERT_EQ(points.count, 1001);
    EXPECT_FLOAT_EQ(points.V24(1000).x, 1000);
}

TEST_F(Primitives, TexturesAreIdsOrRegisteredPageEntries) {
    const int id = GR_Texture_Create(16, 16, false, 6);
    ASSERT_GE(id, 0);
    Call("draw_primitive_begin_texture", {N(kTriangleList), N(id)});
    for (int i = 0; i < 3; ++i) Call("draw_vertex_texture", {N(i), N(0), N(1), N(1)});
    Call("draw_primitive_end");
    Emitted e = Take()[0];
    EXPECT_EQ(e.texture, GR_Texture_GetResident(id));
    EXPECT_FLOAT_EQ(e.V24(0).u, 1) << "a texture id takes u and v as they are";

    // The entry covers 8 by 4 texels at (4, 8) of the 16 by 16 page, and u and v run over that
    // rectangle: u 1 becomes (1 * 8 + 4) / 16 = 0.75, and v 0.5 becomes (0.5 * 4 + 8) / 16 =
    // 0.625.
    TexturePageEntry tpe{4, 8, 8, 4, 0, 0, 8, 4, 8, 4, int16_t(id)};
    const int64_t handle = GR_Texture_TpeHandle(&tpe);
    ASSERT_GT(handle, 0x4000);
    EXPECT_EQ(Call("draw_primitive_begin_texture", {N(kTriangleList), N(double(handle))}).error, "");
    for (int i = 0; i < 3; ++i) Call("draw_vertex_texture", {N(i), N(0), N(1), N(0.5)});
    Call("draw_primitive_end");
    e = Take()[0];
    EXPECT_EQ(e.texture, GR_Texture_GetResident(id)) << "the entry's page";
    EXPECT_FLOAT_EQ(e.V24(0).u, (8 + 4) / 16.0f);
    EXPECT_FLOAT_EQ(e.V24(0).v, (2 + 8) / 16.0f);
    // Ends the entry's registration, so that the same handle value serves in the list below as a
    // stale one.
    GR_Texture_UnregisterTpe(&tpe);

    // Not a resident id and not a live entry: refused, and the primitive draws without a texture.
    for (double bad : {1000.0, 16384.0, 20000.0, double(handle), -5.0}) {
        // A refused begin still opens a new primitive. Its three vertices are drawn, and u stays 1
        // because neither the texture nor the entry mapping of an earlier begin carries over.
        EXPECT_EQ(Call("draw_primitive_begin_texture", {N(kTriangleList), N(bad)}).error, kIllegal) << bad;
        for (int i = 0; i < 3; ++i) Call("draw_vertex_texture", {N(i), N(0), N(1), N(1)});
        Call("draw_primitive_end");
        e = Take()[0];
        EXPECT_EQ(e.texture, nullptr) << bad;
        EXPECT_FLOAT_EQ(e.V24(0).u, 1) << bad;
    }
    // -1 means no texture and is accepted without an error, unlike the -5 in the list above.
    EXPECT_EQ(Call("draw_primitive_begin_texture", {N(1), N(-1)}).error, "");
}

// On the batcher: a list with a leftover vertex is drawn at once, so that vertex cannot pair with
// the next list drawn in the same batch.
TEST_F(Primitives, ALeftoverVertexEndsTheBatch) {
    UseBatcher();
    // Whatever is still queued goes out first and its calls are wiped with the rest, so the counts
    // below belong to this test's vertices.
    VertexBuilder_Flush();
    Null()->calls.clear();
    Call("draw_primitive_begin", {N(kLineList)});
    // Three vertices are one line and one spare. They go out together as a single Draw 3, and the
    // type -1 then says that no batch is open.
    for (int i = 0; i < 3; ++i) Call("draw_vertex", {N(i), N(i)});
    Call("draw_primitive_end");
    EXPECT_EQ(VertexBuilder_OpenType(), -1);
    EXPECT_EQ(Null()->CountCalls("Draw 3"), 1);

    Call("draw_primitive_begin", {N(kLineList)});
    Call("draw_vertex", {N(0), N(0)});
    Call("draw_primitive_end");
    EXPECT_EQ(VertexBuilder_OpenType(), -1) << "one vertex of a line list makes no line: nothing queued";

    Call("draw_primitive_begin", {N(kLineList)});
    // Four vertices make two lines with nothing left over, so the batch can stay open for more
    // lines.
    for (int i = 0; i < 4; ++i) Call("draw_vertex", {N(i), N(i)});
    Call("draw_primitive_end");
    EXPECT_EQ(VertexBuilder_OpenType(), kLineList) << "whole lines stay batched";
    EXPECT_EQ(VertexBuilder_OpenCount(), 4);
    VertexBuilder_Flush();
}

TEST_F(Primitives, ClearsIgnoreTheDrawAlphaAndDrawQueuedShapesFirst) {
    UseBatcher();
    ASSERT_TRUE(GR_D3D_BeginFrame());
    // If draw_clear took this alpha, the top byte read back would be 0.2 * 255 = 51 (0x33) instead
    // of 0xFF.
    Call("draw_set_alpha", {N(0.2)});
    Call("draw_rectangle", {N(0), N(0), N(4), N(4), N(0)});
    // Wipes the record but not the queued rectangle, so the Draw 6 found below (two triangles) was
    // sent by draw_clear itself.
    Null()->calls.clear();
    Call("draw_clear", {N(0x0000FF)});
    const auto& calls = Null()->calls;
    const auto draw = std::find(calls.begin(), calls.end(), "Draw 6");
    const auto clear = std::find(calls.begin(), calls.end(), "ClearRenderTargetView");
    ASSERT_NE(draw, calls.end());
    EXPECT_LT(draw, clear);
    // 4278190335 is 0xFF0000FF, with alpha in the top byte and red in the lowest. draw_getpixel
    // leaves the alpha off and gives 255.
    EXPECT_EQ(Call("draw_getpixel_ext", {N(3), N(3)}).value->real, 4278190335.0) << "opaque red";
    EXPECT_EQ(Call("draw_getpixel", {N(3), N(3)}).value->real, 255.0);

    Call("draw_clear_alpha", {N(0x00FF00), N(0.5)});
    EXPECT_EQ(Call("draw_getpixel_ext", {N(0), N(0)}).value->real, double(0x7F00FF00u));
    EXPECT_EQ(Call("draw_getpixel_ext", {N(-1), N(0)}).value->real, 0.0) << "outside the target";

    Null()->calls.clear();
    // With colour and alpha both undefined the colour buffer is left alone, so the
    // half-transparent green from the clear before is still read back.
    EXPECT_EQ(Call("draw_clear_ext", {Undefined(), Undefined(), N(1.0)}).error, "");
    EXPECT_EQ(Null()->CountCalls("ClearRenderTargetView"), 0) << "only the depth";
    EXPECT_EQ(Call("draw_getpixel_ext", {N(0), N(0)}).value->real, double(0x7F00FF00u));
    Call("draw_clear_ext", {N(0xFF0000), N(1)});
    EXPECT_EQ(Call("draw_getpixel_ext", {N(1), N(1)}).value->real, double(0xFFFF0000u));
    GR_D3D_EndFrame(false);
}

TEST_F(Primitives, ClearArgumentErrors) {
    const struct {
        const char* name;
        std::vector<LocalValue> args;
        const char* error;
    } cases[] = {
        {"draw_clear_ext", {N(0)}, "draw_clear_ext() - argument alpha must be specified if argument col is not undefined"},
        {"draw_clear_ext", {Undefined(), N(1)},
         "draw_clear_ext() - argument col must be specified if argument alpha is not undefined"},
        {"draw_clear_depth", {N(1), N(1)}, "draw_clear_depth() - should be passed a single parameter"},
        {"draw_clear_stencil", {}, "draw_clear_stencil() - should be passed a single parameter"},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so that the count covers this one refused call.
        Null()->calls.clear();
        EXPECT_EQ(Call(c.name, c.args).error, c.error);
        EXPECT_EQ(Null()->CountCalls("Clear"), 0) << c.name;
    }
}

}  // namespace
}  // namespace VH_UNITY_ID
