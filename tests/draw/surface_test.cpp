// Surfaces on the recording device, through the call gate: the table, the target stack, the
// application surface and its place in the window.
#include <climits>

#include "runner/core/builtin_variable_table.h"
#include "runner/draw/app_surface.h"
#include "runner/draw/graphics_builtins.h"
#include "runner/draw/surface.h"
#include "runner/draw/surface_stack.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/gfx3d_builtins.h"
#include "runner/gfx/image/tbitmap.h"
#include "runner/gfx/surface_hooks.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/view.h"
#include "runner/shell/builtin_variable_global_rows.h"
#include "runner/shell/view_variables.h"
#include "runner/shell/window.h"
#include "runner/shell/window_to_room.h"
#include "tests/draw/camera_fixture.h"
#include "tests/support/event_reply.h"

namespace VH_UNITY_ID {

namespace {
using namespace camtest;

// Drives the surface built-ins and the engine functions beneath them, and checks the surface
// table, the stack of targets, the application surface and read-back. Pushing and popping a target
// also switches cameras, so each test starts with a frame camera in place. Create returns the low
// 32 bits of a surface reference, which is the id. TearDown pops the targets still on the stack
// before it frees the surfaces, then resets the application surface and the depth buffer switch,
// so that no test hands its state to the next.
class SurfaceTest : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        Graphics_RegisterBuiltins();
        // A push makes this camera the active one, as the test with the destroyed camera shows, so
        // it is made before a test can set a target.
        Draw_InitFrameCamera();
    }
    void TearDown() override {
        while (SurfaceStack_Depth() > 0) GR_Surface_ResetTarget();
        GR_Surface_FreeAll();
        AppSurface_Reset();
        // CreationRefusalsAndTheFormatTable turns depth buffers off and does not turn them back
        // on. Without this line, surfaces made by later tests would have no depth buffer.
        GR_Surface_SetDepthBufferEnabled(true);
        CameraTest::TearDown();
    }
    static int Create(int w, int h) { return int(uint32_t(Call("surface_create", {Num(w), Num(h)}).value->i64)); }
};

TEST_F(SurfaceTest, CreationRefusalsAndTheFormatTable) {
    EXPECT_EQ(Call("surface_create", {Num(0), Num(10)}).error,
              "Can't create a surface with either a width or height with a value less than or equal to zero");
    EXPECT_EQ(Call("surface_create", {Num(4), Num(4), Num(7)}).error, "Surface can't be created with format 7\n");
    CallResult made = Call("surface_create", {Num(4), Num(4)});
    // The value packs two halves: 0x8000004 on top marks the kind of reference, and the id sits
    // below. The built-ins accept the whole value or the bare id, as the next calls show.
    EXPECT_EQ(uint64_t(made.value->i64) >> 32, 0x8000004u) << "a surface reference";
    const int id = int(uint32_t(made.value->i64));
    EXPECT_EQ(Real(Call("surface_get_width", {made.value})), 4);
    EXPECT_EQ(Real(Call("surface_get_format", {Num(id)})), 6);
    EXPECT_TRUE(Real(Call("surface_has_depth", {Num(id)})));
    EXPECT_EQ(Call("surface_has_depth", {Num(id + 50)}).error, "surface_has_depth() - surface does not exist!");
    Call("surface_depth_disable", {Num(1)});
    EXPECT_FALSE(Real(Call("surface_has_depth", {Num(Create(2, 2))}))) << "made without a depth buffer";
    EXPECT_EQ(Real(Call("surface_create_ext", {Num(1), Num(2), Num(3)})), -1);
    EXPECT_NE(Create(2, 2), id) << "ids are not reused";

    struct Format {
        int number;
        const char* name;
        int bytes;
    };
    // The sizes are channels times channel size, for example 4 * 2 = 8 bytes for rgba16float and 4
    // * 4 = 16 for rgba32float. Number 8 has no name but still counts 4 bytes, while 7, 16 and -1
    // fall back to 1.
    const Format formats[] = {{6, "surface_rgba8unorm", 4}, {9, "surface_r16float", 2},   {10, "surface_r32float", 4},
                              {11, "surface_rgba4unorm", 2}, {12, "surface_r8unorm", 1},   {13, "surface_rg8unorm", 2},
                              {14, "surface_rgba16float", 8}, {15, "surface_rgba32float", 16}, {8, "surface_unknown", 4},
                              {7, "surface_unknown", 1},     {16, "surface_unknown", 1},  {-1, "surface_unknown", 1}};
    for (const Format& f : formats) {
        EXPECT_STREQ(GR_Surface_FormatName(f.number), f.name) << f.number;
        EXPECT_EQ(GR_Surface_FormatBytesPerPixel(f.number), f.bytes) << f.number;
    }
}

TEST_F(SurfaceTest, CreateResizeFreeAndTextureFlushQueueKindFourMessagesForADebugger) {
    Graphics3DFunctions_Init();
    // Starts from an empty queue, so that the messages drained below are those of the four calls,
    // in call order.
    Debug_FreeEventMessages();
    const int id = Create(64, 32);
    Call("surface_resize", {Num(id), Num(16), Num(8)});
    Call("surface_free", {Num(id)});
    Call("draw_texture_flush", {});
    const std::vector<vhtest::EventMessageRead> got = vhtest::DrainEventMessages();
    ASSERT_EQ(got.size(), 4u);
    for (const auto& m : got) EXPECT_EQ(m.kind, kEventMessageSurface);
    EXPECT_EQ(got[0].text, "Create 64x32 surface (id " + std::to_string(id) + ")");
    EXPECT_EQ(got[1].text, "Resize surface to 16x8 (id " + std::to_string(id) + ")");
    EXPECT_EQ(got[2].text, "Free surface (id " + std::to_string(id) + ")");
    EXPECT_EQ(got[3].text, "Flushed all textures");
}

TEST_F(SurfaceTest, ResizeRebuildsInRGBA8AndTheApplicationSurfaceWaitsForTheFrame) {
    const int id = int(uint32_t(Call("surface_create", {Num(8), Num(8), Num(10)}).value->i64));
    EXPECT_EQ(Real(Call("surface_get_format", {Num(id)})), 10);
    EXPECT_EQ(Real(Call("surface_resize", {Num(id), Num(16), Num(4)})), 1);
    EXPECT_EQ(Real(Call("surface_get_format", {Num(id)})), 6);
    EXPECT_EQ(Real(Call("surface_get_height", {Num(id)})), 4);
    EXPECT_EQ(Call("surface_resize", {Num(id), Num(8193), Num(4)}).error, "Invalid surface dimensions");
    EXPECT_EQ(Call("surface_resize", {Num(id + 40), Num(8), Num(4)}).error, "Surface does not exist");

    // As the frame makes it: a new surface whose id and size it keeps.
    AppSurface_SetId(GR_Surface_Create(32, 24, -1, 6));
    AppSurface_SetStoredSize(32, 24);
    LocalValue app;
    BuiltinVar_Get_application_surface(nullptr, 0, app.get());
    EXPECT_EQ(uint32_t(app->i64), uint32_t(AppSurface_Id()));
    // For the application surface the call reports success but just stores the request. The
    // surface stays 32 wide, and the wanted size waits until AppSurface_TakeResize collects it.
    EXPECT_EQ(Real(Call("surface_resize", {app, Num(50), Num(40)})), 1);
    EXPECT_EQ(Real(Call("surface_get_width", {app})), 32) << "not before the next frame";
    int w = 0, h = 0;
    ASSERT_TRUE(AppSurface_TakeResize(&w, &h));
    // Checks both sizes in one number: 50 * 100 + 40.
    EXPECT_EQ(w * 100 + h, 5040);
    Call("surface_free", {app});
    EXPECT_TRUE(GR_Surface_Exists(AppSurface_Id())) << "surface_free leaves the application surface";
}

TEST_F(SurfaceTest, TheTargetStackHoldsSeventeenAndASameTargetPushTouchesNoDevice) {
    const int a = Create(16, 8);
    ASSERT_TRUE(Real(Call("surface_set_target", {Num(a)})));
    // The device keeps a stack of its own. Its level after the first push is the mark that the
    // repeated pushes are compared with.
    const int deviceLevel = GR_D3D_TargetTop();
    EXPECT_EQ(Real(Call("surface_get_target")), a);
    EXPECT_FLOAT_EQ(GR_D3D_Display().viewport[2], 16) << "the viewport is the surface";
    // Starts at 2 because the push above already took the first of the 17 entries. The push after
    // the loop would be the eighteenth; it is refused and leaves the depth unchanged.
    for (int n = 2; n <= kSurfaceStackSize; ++n) EXPECT_TRUE(Real(Call("surface_set_target", {Num(a)}))) << n;
    EXPECT_EQ(GR_D3D_TargetTop(), deviceLevel) << "the same target pushes no device level";
    EXPECT_EQ(Call("surface_set_target", {Num(a)}).error,
              "Surface stack is full - ensure surface_reset_target() is called for each surface_set_target().");
    EXPECT_EQ(SurfaceStack_Depth(), kSurfaceStackSize);
    // A pop that keeps the target restores no viewport.
    GR_D3D_SetViewport(1, 2, 3, 4);
    EXPECT_EQ(Real(Call("surface_reset_target")), 1);
    // 3 is the width set by hand just before the pop. A pop that restored a viewport would have
    // replaced it, for instance with the surface's 16.
    EXPECT_FLOAT_EQ(GR_D3D_Display().viewport[2], 3);
    EXPECT_EQ(Call("surface_free", {Num(a)}).error,
              "Surface in use via surface_set_target(). It can not be freed until it has been removed from the surface stack.");
    while (SurfaceStack_Depth() > 1) GR_Surface_ResetTarget();
    GR_D3D_SetViewport(0, 0, 64, 48);
    const int b = Create(4, 4);
    ASSERT_TRUE(Real(Call("surface_set_target", {Num(b)})));
    // b is the current target now, but the entry made by its push holds a as the target to go back
    // to. A surface is in use as long as an entry names it, not just while it is drawn into.
    EXPECT_EQ(Call("surface_free", {Num(a)}).error.find("Surface in use"), 0u) << "saved in an entry";
    EXPECT_EQ(Call("surface_resize", {Num(a), Num(2), Num(2)}).error,
              "Surface in use via surface_set_target(). It can not be resized until it has been removed from the surface stack.");
    // The first pop goes back to a and the second to the frame, for which surface_get_target
    // answers -1.
    GR_Surface_ResetTarget();
    GR_Surface_ResetTarget();
    EXPECT_EQ(Real(Call("surface_get_target")), -1);
    EXPECT_FLOAT_EQ(GR_D3D_Display().viewport[2], 64) << "back to the saved viewport";
    EXPECT_EQ(Call("surface_reset_target").error,
              "Unbalanced surface stack. you are trying to pop a surface that has not been set.");
    // No entry names a any more, so the call that was refused twice above now goes through.
    Call("surface_free", {Num(a)});
    EXPECT_FALSE(GR_Surface_Exists(a));
    EXPECT_EQ(Call("surface_set_target", {Num(a)}).error, "Trying to set a surface target that does not exist.");
    // The compiled code's fast path is stage 0 with the surface's own depth buffer.
    ASSERT_TRUE(GR_Surface_SetTarget(b, -1));
    // The push passed -1 as its depth surface, and that resolves to the target's own id.
    EXPECT_EQ(GR_Surface_GetDepthTarget(), b);
    GR_Surface_ResetTarget();
}

TEST_F(SurfaceTest, OtherStagesTakeNoEntryAndAFreedTargetIsPoppedFirst) {
    const int a = Create(4, 4), b = Create(4, 4);
    // Stage 1 is bound directly. Nothing is saved for it, which is why the stack depth stays 0.
    EXPECT_TRUE(Real(Call("surface_set_target_ext", {Num(1), Num(a)})));
    EXPECT_EQ(SurfaceStack_Depth(), 0);
    EXPECT_EQ(Real(Call("surface_get_target_ext", {Num(1)})), a);
    // Stage 4 is out of range: reading it gives -1, and setting it is refused.
    EXPECT_EQ(Real(Call("surface_get_target_ext", {Num(4)})), -1);
    EXPECT_FALSE(Real(Call("surface_set_target_ext", {Num(4), Num(a)})));
    // With no stack entry for stage 1, no pop will undo the binding, so it is released by hand
    // with -1.
    GR_Surface_SetTargetExt(1, -1, -1);
    ASSERT_TRUE(GR_Surface_SetTarget(b, -1));
    // Device loss frees every surface, popping the one that is the target.
    Surface_FreeAll();
    // b was still the target when everything was freed. Depth 0 shows that its entry was popped
    // too, so no entry is left that refers to a freed surface.
    EXPECT_EQ(SurfaceStack_Depth(), 0);
    EXPECT_FALSE(GR_Surface_Exists(b));
    EXPECT_EQ(AppSurface_Id(), kNoAppSurface);
}

TEST_F(SurfaceTest, ADestroyedCameraLeavesMinusTwoAndThePopFallsBackToTheSavedRectangle) {
    const int s = Create(8, 8);
    const int camera = View(100, 50, 320, 240);
    CameraManager::SetActiveCamera(camera);
    ASSERT_TRUE(GR_Surface_SetTarget(s, -1));
    // The push stores the id of the camera active at that moment, for the pop to bring back.
    EXPECT_EQ(SurfaceStack_SavedCamera(0), camera);
    Call("camera_destroy", {Num(camera)});
    // Destroying the camera rewrites the saved id to -2, so the entry no longer names a camera
    // that is gone.
    EXPECT_EQ(SurfaceStack_SavedCamera(0), -2);
    ASSERT_TRUE(GR_Surface_ResetTarget());
    const CCamera* active = CameraManager::GetActiveCamera();
    ASSERT_NE(active, nullptr) << "the frame camera the push made active";
    EXPECT_EQ(active->id, CameraManager::FrameCameraId());
    // The entry keeps the view rectangle beside the camera id. Position 100 and width 320
    // therefore outlive the camera, and the pop applies them to the frame camera.
    EXPECT_EQ(active->viewX, 100);
    EXPECT_EQ(active->viewWidth, 320);
    EXPECT_FLOAT_EQ(View_State().left, 100 - 0.999f);
}

TEST_F(SurfaceTest, ReadBackRefusesEmptyAndHugeRectangles) {
    const int s = Create(4, 4);
    EXPECT_EQ(GR_Surface_Screenshot_Part(s, 0, 0, 0, 4), nullptr);
    EXPECT_EQ(GR_Surface_Screenshot_Part(s, 0, 0, 4, -1), nullptr);
    // The byte count of such a rectangle is far beyond the range of int, so the size has to be
    // refused before a buffer is allocated for it.
    EXPECT_EQ(GR_Surface_Screenshot_Part(s, 0, 0, INT_MAX, INT_MAX), nullptr) << "no overflowing allocation";
    EXPECT_EQ(GR_Surface_Screenshot_Part(s + 9, 0, 0, 4, 4), nullptr);
    const int r32 = int(uint32_t(Call("surface_create", {Num(4), Num(4), Num(10)}).value->i64));
    EXPECT_EQ(GR_Surface_Screenshot_Part(r32, 0, 0, 4, 4), nullptr) << "only rgba8";
    // A find result of 0 means that the message begins with this text; what follows is not
    // checked.
    EXPECT_EQ(Call("surface_save", {Num(r32), LocalValue()}).error.find("F_SurfaceSave: surface format is"), 0u);
    Call("surface_save_part", {Num(s), Num(0), Num(0), Num(0), Num(0), Num(4)});  // refused: nothing written
    // Asks for columns 2 to 5 and rows -2 to 1 of a 4 by 4 surface. Just 2 by 2 of those pixels
    // exist, yet the bitmap has the full 4 by 4, so the size never depends on the overlap.
    TBitmap* half = GR_Surface_Screenshot_Part(s, 2, -2, 4, 4);
    ASSERT_NE(half, nullptr) << "half outside: the requested size";
    EXPECT_EQ(half->GetWidth(), 4);
    EXPECT_EQ(half->GetHeight(), 4);
    // The bitmap belongs to the caller, who has to delete it.
    delete half;
}

TEST_F(SurfaceTest, TheLetterboxOfThePictureIsTheOneOfThePointer) {
    // A 4:3 surface in a 16:9 window: equal margins left and right.
    Window_SetSizesForTest(40, 30, 160, 90);
    const int s = GR_Surface_Create(40, 30, -1, 6);
    AppSurface_SetId(s);
    // The scale is the smaller of 160 / 40 = 4 and 90 / 30 = 3. The picture is therefore 120 by
    // 90, with margins of (160 - 120) / 2 = 20, and the draw records its top left corner for
    // AppSurface_GetPosition.
    Draw_AppSurfaceToWindow(s, 0, 0, 160, 90, {.keepAspect = true, .prepare = true});
    int x = -1, y = -1;
    AppSurface_GetPosition(&x, &y);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 0);
    const Letterbox box = Window_Letterbox(40, 30, 160, 90, true);
    EXPECT_EQ(box.left, 20);
    EXPECT_EQ(box.left + box.width + box.left, 160) << "equal margins";
    int l, t, r, b;
    Window_GetAppSurfaceRect(&l, &t, &r, &b);
    EXPECT_EQ(l, x) << "the pointer's letterbox";
    // The right edge of the picture, 20 + 120.
    EXPECT_EQ(r, 140);
    // A margin that is not whole is recorded truncated.
    Draw_AppSurfaceToWindow(s, 0, 0, 101, 50, {.keepAspect = true, .prepare = true});
    AppSurface_GetPosition(&x, &y);
    // The scale 50 / 30 gives a width of 66.67 and a margin of (101 - 66.67) / 2 = 17.17.
    EXPECT_EQ(x, 17);
    const Letterbox fill = Window_Letterbox(40, 30, 160, 90, false);
    // Without the aspect kept, the picture fills the window: both margins are 0, and 160 * 1000 +
    // 90 = 160090 checks width and height at once.
    EXPECT_EQ(fill.left + fill.top, 0);
    EXPECT_EQ(fill.width * 1000 + fill.height, 160090);
    // Takes back the sizes set at the top, so that they do not carry over into another test.
    Window_SetSizesForTest(0, 0, 0, 0);
}

}  // namespace
}  // namespace VH_UNITY_ID
