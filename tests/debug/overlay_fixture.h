#pragma once
// The overlay as a game meets it: the real frame loop's ticks on the null (recording) device over a
// 640 x 480 window, input arriving as SDL events drained by the window's message pump, and an
// injected clock so that every frame lasts exactly `frameMicros`.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/gpu/gpu_null_device.h"
#include "runner/core/rvalue.h"
#include "tests/shell/fake_clock.h"

namespace overlaytest {

constexpr int kWidth = 640, kHeight = 480;

class OverlayLoop : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // One tick of the frame loop, then the window's messages drained (as the inner loop does).
    void Tick(int count = 1);
    GpuNullDevice* Null();

    // Input as SDL events, seen by the next tick.
    static void MouseTo(int x, int y);
    static void LeftButton(bool down, int x, int y);
    static void TypeText(const char* text);
    static void Key(SDL_Scancode scancode, bool down);
    // Presses the left button at the UI point (x, y) and lets it go: the UI sees the press in the
    // frame after the button went down (messages are drained after each tick) and the release in
    // the frame after that, the last frame this runs.
    void Click(float x, float y);

    // A built-in of the "Misc.." rows through the call gate.
    static void Call(const char* name, std::vector<RValue> args);

public:
    // Run during each tick's game step (after the frame began); and just before the frame ends.
    static std::function<void()>& DuringStep();
    static std::function<void()>& BeforeFrameEnd();
    static int64_t& FrameMicros();

protected:

    shelltest::FakeClock clock_;
};

// Where to click to hit a point of the UI, in window pixels.
void UiToWindow(float x, float y, int* wx, int* wy);

}  // namespace overlaytest
