// Surfaces on the GL device under the offscreen driver: drawing into them, reading them back and
// copying between them, as game code does through the call gate.
#include <cstring>
#include <map>

#include "runner/core/builtin_table.h"
#include "runner/core/draw_state.h"
#include "runner/core/memory_manager.h"
#include "runner/core/runtime_errors.h"
#include "runner/draw/app_surface.h"
#include "runner/draw/graphics_builtins.h"
#include "runner/draw/surface.h"
#include "runner/draw/surface_stack.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/state_objects.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/surface_hooks.h"
#include "tests/draw/camera_fixture.h"
#include "tests/draw/draw_fixture.h"

namespace VH_UNITY_ID {

namespace {

using vhgfx::CallBuiltin;
using vhgfx::Num;

class SurfaceGl : public vhdraw::DrawGlTest {
protected:
    static LocalValue Create(int w, int h) { return CallBuiltin("surface_create", {Num(w), Num(h)}).value; }
    static double Pixel(const LocalValue& s, int x, int y, const char* name = "surface_getpixel") {
        return CallBuiltin(name, {s, Num(x), Num(y)}).value->real;
    }
    // Fills the surface with the colour through draw_clear while it is the target.
    static void Fill(const LocalValue& s, double colour) {
        CallBuiltin("surface_set_target", {s});
        CallBuiltin("draw_clear", {Num(colour)});
        CallBuiltin("surface_reset_target");
    }
};

TEST_F(SurfaceGl, DrawnPixelsReadBackWithAndWithoutAlpha) {
    LocalValue s = Create(8, 8);
    Fill(s, 0x000000);
    CallBuiltin("surface_set_target", {s});
    CallBuiltin("draw_set_colour", {Num(0x0000FF)});
    CallBuiltin("draw_rectangle", {Num(0), Num(0), Num(3), Num(7), Num(0)});  // the left half
    CallBuiltin("surface_reset_target");
    EXPECT_EQ(Pixel(s, 1, 4), 255.0) << "red without its alpha";
    EXPECT_EQ(Pixel(s, 1, 4, "surface_getpixel_ext"), 4278190335.0);
    EXPECT_EQ(Pixel(s, 6, 4), 0.0);
    EXPECT_EQ(CallBuiltin("surface_getpixel", {Num(99), Num(0), Num(0)}).error, "Trying to use non-existing surface.");

    // Half outside: the requested size, zero where the surface is not.
    const int id = int(uint32_t(s->i64));
    uint8_t* part = GR_Surface_ReadPart(id, -2, 0, 4, 1);
    ASSERT_NE(part, nullptr);
    uint32_t words[4];
    std::memcpy(words, part, sizeof words);
    VH_FREE(part);
    EXPECT_EQ(words[0], 0u);
    EXPECT_EQ(words[1], 0u);
    EXPECT_EQ(words[2], 0xFF0000FFu);
    EXPECT_EQ(words[3], 0xFF0000FFu);
}

TEST_F(SurfaceGl, CopyPartCopiesJustItsRectangle) {
    LocalValue from = Create(8, 8), to = Create(8, 8);
    Fill(from, 0x00FF00);
    Fill(to, 0x000000);
    CallBuiltin("surface_copy_part", {to, Num(4), Num(4), from, Num(0), Num(0), Num(2), Num(2)});
    EXPECT_EQ(Pixel(to, 4, 4), double(0x00FF00));
    EXPECT_EQ(Pixel(to, 5, 5), double(0x00FF00));
    EXPECT_EQ(Pixel(to, 6, 6), 0.0) << "outside the copied rectangle";
    EXPECT_EQ(Pixel(to, 3, 4), 0.0);
    EXPECT_EQ(SurfaceStack_Depth(), 0) << "the copy balances its target";
    CallBuiltin("surface_copy", {to, Num(0), Num(0), from});
    EXPECT_EQ(Pixel(to, 7, 7), double(0x00FF00));
}

// Surface targets, a surface made on kept storage (cleared through a framebuffer of its own) and
// a copy between surfaces all bind framebuffers between the game's draws: each draw still lands in
// the target the game set, and no surface takes a draw meant for the frame.
TEST_F(SurfaceGl, DrawsBetweenSurfaceWorkLandInTheTargetSet) {
    LocalValue first = Create(8, 8);
    Fill(first, 0x0000FF);
    CallBuiltin("draw_set_colour", {Num(0x0000FF)});
    CallBuiltin("draw_rectangle", {Num(0), Num(0), Num(7), Num(7), Num(0)});
    CallBuiltin("surface_free", {first});
    LocalValue second = Create(8, 8);  // the freed surface's storage, cleared again
    CallBuiltin("draw_set_colour", {Num(0x00FF00)});
    CallBuiltin("draw_rectangle", {Num(8), Num(0), Num(15), Num(7), Num(0)});
    LocalValue third = Create(8, 8);
    Fill(third, 0xFF0000);
    CallBuiltin("surface_copy", {second, Num(0), Num(0), third});
    CallBuiltin("draw_rectangle", {Num(16), Num(0), Num(23), Num(7), Num(0)});
    CallBuiltin("surface_set_target", {third});
    CallBuiltin("draw_rectangle", {Num(0), Num(0), Num(3), Num(7), Num(0)});
    CallBuiltin("surface_reset_target");
    CallBuiltin("draw_set_colour", {Num(0xFFFFFF)});
    CallBuiltin("draw_rectangle", {Num(24), Num(0), Num(31), Num(7), Num(0)});
    VertexBuilder_Flush();
    const std::vector<uint32_t> frame = ReadFrame();
    EXPECT_EQ(frame[4 * kWidth + 4] & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(frame[4 * kWidth + 12] & 0xFFFFFF, 0x00FF00u) << "drawn after a surface on kept storage";
    EXPECT_EQ(frame[4 * kWidth + 20] & 0xFFFFFF, 0x00FF00u) << "drawn after a copy";
    EXPECT_EQ(frame[4 * kWidth + 28] & 0xFFFFFF, 0xFFFFFFu) << "drawn after a surface target";
    EXPECT_EQ(Pixel(second, 4, 4), double(0xFF0000)) << "the copy, and none of the frame's draws";
    EXPECT_EQ(Pixel(third, 1, 4), double(0x00FF00));
    EXPECT_EQ(Pixel(third, 6, 4), double(0xFF0000));
}

// What reaches the window is the frame or the application surface; a surface the game draws into is
// its own (a page not ready yet is waited for there).
TEST_F(SurfaceGl, OnlyTheFrameAndTheApplicationSurfaceAreShownTargets) {
    LocalValue own = Create(8, 8), app = Create(8, 8);
    AppSurface_SetId(int(uint32_t(app->i64)));
    EXPECT_TRUE(Surface_TargetShown()) << "the frame";
    CallBuiltin("surface_set_target", {own});
    EXPECT_FALSE(Surface_TargetShown()) << "the game's own surface";
    CallBuiltin("surface_set_target", {app});
    EXPECT_TRUE(Surface_TargetShown()) << "the application surface, pushed over it";
    CallBuiltin("surface_reset_target");
    EXPECT_FALSE(Surface_TargetShown());
    CallBuiltin("surface_reset_target");
    EXPECT_TRUE(Surface_TargetShown());
    AppSurface_Reset();
}

TEST_F(SurfaceGl, TheApplicationSurfaceIsShownLetterboxedInTheWindow) {
    // A 2:1 surface in the 32 x 32 window: a band 16 high in the middle.
    LocalValue s = Create(16, 8);
    Fill(s, 0x0000FF);
    const int id = int(uint32_t(s->i64));
    AppSurface_SetId(id);
    CallBuiltin("draw_clear", {Num(0)});
    Draw_AppSurfaceToWindow(id, 0, 0, kWidth, kHeight, {.keepAspect = true, .prepare = true});
    const std::vector<uint32_t> frame = ReadFrame();
    EXPECT_EQ(frame[16 * kWidth + 16] & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(frame[2 * kWidth + 16] & 0xFFFFFF, 0u) << "the top margin";
    EXPECT_EQ(frame[29 * kWidth + 16] & 0xFFFFFF, 0u) << "the bottom margin";
    AppSurface_Reset();
}

// After the fifth to seventh presents the device's own warm-up draws run again, into a throwaway target
// with depth as the application surface has it (here none): the frame, its target and the draw state
// are left as they were, and what is drawn next shows.
TEST_F(SurfaceGl, TheDeviceWarmUpRunsAgainAfterTheFifthToSeventhPresentsAndLeavesTheFrame) {
    CallBuiltin("surface_depth_disable", {Num(1)});
    LocalValue app = Create(kWidth, kHeight);
    CallBuiltin("surface_depth_disable", {Num(0)});
    AppSurface_SetId(int(uint32_t(app->i64)));
    EXPECT_FALSE(AppSurface_HasDepth());
    ASSERT_LT(GR_D3D_Display().presentCount, 4);
    const uint32_t blendBefore = GR_D3D_StateShadow().block.blendenable;
    // Batches drawn by each present (the frame's copy to the window) and the warm-ups right after it.
    std::map<int64_t, int> drawn;
    while (GR_D3D_Display().presentCount < 7) {
        GR_D3D_EndFrame(true);
        drawn[GR_D3D_Display().presentCount] = VertexBuilder_Stats().batches;
        GR_D3D_BeginFrame();
        GR_D3D_Clear(0xFF000000u, 1.0f, 0, 1);
    }
    const int plain = drawn[4];  // nothing warmed there without an SDF font
    for (int present : {5, 6, 7}) EXPECT_GT(drawn[present], plain) << "after present " << present;
    GRTexture* targets[4] = {};
    GR_D3D_CurrentTargets(targets);
    EXPECT_EQ(targets[0], GR_D3D_FrameInBackBuffer() ? nullptr : GR_D3D_FrameTarget());
    EXPECT_EQ(GR_D3D_StateShadow().block.blendenable, blendBefore);
    CallBuiltin("draw_set_colour", {Num(0x0000FF)});
    CallBuiltin("draw_rectangle", {Num(0), Num(0), Num(kWidth), Num(kHeight), Num(0)});
    VertexBuilder_Flush();
    EXPECT_EQ(ReadFrame()[16 * kWidth + 16] & 0xFFFFFF, 0x0000FFu);
    AppSurface_Reset();
}

// On a window that does not keep frames over a present, the application surface copied plainly
// over the whole window moves the frame into the back buffer; a letterboxed one leaves it.
class SurfaceGlRedrawn : public SurfaceGl {
protected:
    void SetUp() override {
        vhgfx::WithRedrawnWindow([this] { SurfaceGl::SetUp(); });
        if (HasFatalFailure() || IsSkipped()) return;
        if (!GR_D3D_Display().device->BackBufferTakesRedrawnFrames())
            GTEST_SKIP() << "no depth and stencil in the window";
    }
    static uint32_t Shown(int x, int y) {
        uint32_t v = 0;
        EXPECT_TRUE(GR_D3D_GetPixel(x, y, &v));
        return v & 0xFFFFFFu;
    }
};

TEST_F(SurfaceGlRedrawn, AnApplicationSurfaceCoveringTheWindowIsCopiedStraightIntoTheBackBuffer) {
    LocalValue band = Create(16, 8), whole = Create(kWidth, kHeight);
    Fill(band, 0x0000FF);
    Fill(whole, 0x00FF00);
    Draw_AppSurfaceToWindow(int(uint32_t(band->i64)), 0, 0, kWidth, kHeight, {.keepAspect = true, .prepare = true});
    EXPECT_FALSE(GR_D3D_Display().directFrame) << "the margins are not drawn";
    EXPECT_EQ(Shown(16, 16), 0x0000FFu);
    Draw_AppSurfaceToWindow(int(uint32_t(whole->i64)), 0, 0, kWidth, kHeight, {.keepAspect = true, .prepare = true});
    EXPECT_TRUE(GR_D3D_Display().directFrame);
    EXPECT_EQ(Shown(16, 16), 0x00FF00u);
    EXPECT_EQ(Shown(1, 1), 0x00FF00u);
}

}  // namespace
}  // namespace VH_UNITY_ID
