/*
 * Sets up and clears the drawing state for two kinds of test. The plain fixture puts Capture in
 * place of the vertex allocator, so drawing code writes its vertices into a list that a test
 * collects with Take, unless UseBatcher gives the real allocator back. The GL fixture opens a
 * frame on a real display instead and closes it at the end. Both reset the shared draw state
 * before and after each test.
 */
#include "tests/draw/draw_fixture.h"

#include "runner/core/draw_state.h"
#include "runner/core/builtin_table.h"
#include "runner/core/runtime_errors.h"
#include "runner/draw/camera_builtins.h"
#include "runner/draw/camera_manager.h"
#include "runner/draw/graphics_builtins.h"
#include "runner/draw/surface.h"
#include "runner/draw/surface_stack.h"
#include "runner/draw/view_setup.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/d3d_display.h"
#include "runner/core/core_state.h"

namespace vhdraw {

namespace {
// A deque does not move its entries on push_back, so buffers already handed out stay valid until
// the list is cleared.
std::deque<Emitted> g_emitted;

void* Capture(int kind, GRTexture* texture, int layout, int n) {
    // Three vertices take 48 bytes in layout 16 and 72 in any other.
    const size_t stride = layout == 16 ? 16 : 24;
    g_emitted.push_back({kind, texture, layout, n, std::vector<uint8_t>(stride * size_t(n))});
    return g_emitted.back().bytes.data();
}
}  // namespace

void DrawTest::SetUp() {
    BuiltinCallTest::SetUp();
    Core_State().draw = DrawState{};
    Graphics_RegisterBuiltins();
    g_emitted.clear();
    Vertices_SetAllocForTest(Capture);
}

void DrawTest::TearDown() {
    Vertices_SetAllocForTest(nullptr);
    Core_State().draw = DrawState{};
    BuiltinCallTest::TearDown();
}

std::vector<Emitted> DrawTest::Take() {
    std::vector<Emitted> out(g_emitted.begin(), g_emitted.end());
    g_emitted.clear();
    return out;
}

void DrawTest::UseBatcher() { Vertices_SetAllocForTest(nullptr); }

void DrawGlTest::SetUp() {
    GlDisplayTest::SetUp();
    // A fatal failure or skip in the base only leaves the base's own function, so it has to be
    // checked here.
    if (HasFatalFailure() || IsSkipped()) return;
    Core_State().errors.showDialogs = false;
    Builtin_FreeTable();
    Core_State().draw = DrawState{};
    Graphics_RegisterBuiltins();
    Camera_RegisterBuiltins();
    CameraManager::Reset();
    Draw_InitFrameCamera();
    GR_D3D_BeginFrame();
}

void DrawGlTest::TearDown() {
    while (SurfaceStack_Depth() > 0) GR_Surface_ResetTarget();
    // The targets are popped off the stack first, so no surface is still being drawn to when it is
    // freed.
    GR_Surface_FreeAll();
    GR_D3D_EndFrame(false);
    CameraManager::Reset();
    Builtin_FreeTable();
    Core_State().draw = DrawState{};
    Core_State().errors.showDialogs = true;
    GlDisplayTest::TearDown();
}

LocalValue Undefined() {
    LocalValue v;
    v->kind = KIND_UNDEFINED;
    return v;
}

}  // namespace vhdraw
