/*
 * Runs the runner's frame loop for overlay tests on the null device, with a fake clock and
 * synthetic SDL input. SetUp hooks Step and BeforeEnd into the main loop, and they call what a
 * test has put into DuringStep and BeforeFrameEnd. Those slots and the frame length are statics
 * shared between tests, which is why SetUp resets them. Input helpers push to SDL's queue and Tick
 * drains it after the frame, so an event pushed before a tick is seen by the frame of the tick
 * after that.
 */
#include "tests/debug/overlay_fixture.h"

#include <cmath>
#include <cstring>

#include "platform/gpu/gpu_device.h"
#include "platform/window/messages.h"
#include "runner/core/builtin_table.h"
#include "runner/core/debug/debug_overlay.h"
#include "runner/core/game_options_state.h"
#include "runner/core/standins/runner_shell.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/render_state.h"
#include "runner/input/input.h"
#include "runner/input/pointer_slots.h"
#include "runner/shell/main_loop.h"
#include "runner/shell/window.h"
#include "runner/sys/system_functions.h"
#include "runner/core/core_state.h"

namespace overlaytest {

namespace {
void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }

void Step() {
    const int64_t start = shelltest::FakeClock::Now();
    if (OverlayLoop::DuringStep()) OverlayLoop::DuringStep()();
    // Whatever the step took, the frame lasts exactly its length from the frame's start.
    const int64_t spent = shelltest::FakeClock::Now() - start;
    // With a frame of 16,000 and a step that moved the clock by 2,000, this adds 14,000. A step
    // has to stay within the frame's length, or the clock would run backwards.
    shelltest::FakeClock::Now() += OverlayLoop::FrameMicros() - spent;
}

void BeforeEnd() {
    if (OverlayLoop::BeforeFrameEnd()) OverlayLoop::BeforeFrameEnd()();
}
}  // namespace

std::function<void()>& OverlayLoop::DuringStep() {
    static std::function<void()> f;
    return f;
}
std::function<void()>& OverlayLoop::BeforeFrameEnd() {
    static std::function<void()> f;
    return f;
}
int64_t& OverlayLoop::FrameMicros() {
    static int64_t micros = 16000;
    return micros;
}

void OverlayLoop::SetUp() {
    ASSERT_TRUE(Platform_InitVideo());
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    GR_D3D_Display() = D3DDisplay{};
    *Runner_SharedBlock() = SharedRunnerBlock{};
    Runner_SharedBlock()->windowWidth = kWidth;
    Runner_SharedBlock()->windowHeight = kHeight;
    GR_RenderStates() = RenderStateManager{};
    // Has to come before GR_D3D_Init, so that the device made there is the null one, the type
    // Null() casts to without a check.
    Gpu_SetHardwareDisabled(true);
    ASSERT_TRUE(GR_D3D_Init(nullptr, kWidth, kHeight, 0));
    Window_SetSizesForTest(kWidth, kHeight, kWidth, kHeight);
    Core_State().options.debugFlags = 0;
    DebugOverlay_Settings() = DebugOverlaySettings{};
    std::fill(IO_PointerSlots(), IO_PointerSlots() + kPointerSlots, PointerSlot{});
    IO_Init();
    IO_Update();

    DuringStep() = nullptr;
    BeforeFrameEnd() = nullptr;
    FrameMicros() = 16000;
    // The hooks go back to their defaults before some are cleared or replaced, so nothing an
    // earlier test installed survives. The limiter is off because the fake clock sets the frame
    // length.
    Run_ResetHooks();
    MainLoopHooks& h = Run_Hooks();
    h.audioUpdate = nullptr;
    h.gcStep = nullptr;
    h.textureUpdate = nullptr;
    h.update = Step;
    h.drawFrame = BeforeEnd;
    h.windowActive = [] { return true; };
    Run_SetFrameLimiting(false);
    Run_SetRunning(true);
    Builtin_FreeTable();
    SystemFunctions_RegisterMisc();
}

void OverlayLoop::TearDown() {
    // A last frame with everything closed and the mouse let go leaves the UI idle for the next test.
    Core_State().options.debugFlags = 0;
    Run_SetRunning(false);
    Run_ResetHooks();
    Run_SetFrameLimiting(true);
    Builtin_FreeTable();
    // The device is finalised while hardware is still disabled, the state it was created in.
    GR_D3D_Finalise();
    Gpu_SetHardwareDisabled(false);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

void OverlayLoop::Tick(int count) {
    for (int i = 0; i < count; ++i) {
        Run_Tick();
        Window_ProcessMessages();
    }
}

GpuNullDevice* OverlayLoop::Null() { return static_cast<GpuNullDevice*>(GR_D3D_Display().device); }

void OverlayLoop::MouseTo(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    Push(e);
}

void OverlayLoop::LeftButton(bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    Push(e);
}

void OverlayLoop::TypeText(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The event was zeroed and its last byte is not written, so the text stays terminated; longer
    // text is cut to 31 bytes.
    std::strncpy(e.text.text, text, sizeof e.text.text - 1);
    Push(e);
}

void OverlayLoop::Key(SDL_Scancode scancode, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = scancode;
    Push(e);
}

void OverlayLoop::Click(float x, float y) {
    int wx = 0, wy = 0;
    UiToWindow(x, y, &wx, &wy);
    MouseTo(wx, wy);
    Tick();
    LeftButton(true, wx, wy);
    Tick();
    LeftButton(false, wx, wy);
    Tick(2);
}

// Calls the first table row with this name by its index and drops the result. The pointers refer
// to the by-value args, which outlive the call. An unknown name fails the test.
void OverlayLoop::Call(const char* name, std::vector<RValue> args) {
    RValue result{};
    for (int i = 0; i < Builtin_Count(); ++i) {
        if (std::strcmp(Builtin_EntryAt(i)->name, name) != 0) continue;
        std::vector<RValue*> pointers;
        for (RValue& a : args) pointers.push_back(&a);
        Builtin_CallByIndex(nullptr, nullptr, &result, int(args.size()), i, pointers.data());
        return;
    }
    ADD_FAILURE() << "no row " << name;
}

// At scale 2 the UI's 150.4 becomes 300.8 and so pixel 301; truncating would give 300.
void UiToWindow(float x, float y, int* wx, int* wy) {
    const float scale = DebugOverlay_Settings().scale;
    *wx = int(std::lround(x * scale));
    *wy = int(std::lround(y * scale));
}

}  // namespace overlaytest
