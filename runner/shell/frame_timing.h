#pragma once
// The arithmetic of one frame's wait: the budget left of the frame, the display pacing by vertical
// blanks, and the measured frames per second.
#include <cstdint>

// Microseconds to wait: 0 without a fixed speed (clockFps <= 0); else 1,000,000 / speed - elapsed
// in single precision, clamped to 0..1,000,000.
int64_t FrameTiming_Budget(double clockFps, int speed, int64_t elapsed);

// Vertical-blank pacing: the swap interval is 1 with vsync on, else 0; with a fixed speed whose
// ratio to the refresh rate is within 0.1 of a whole n below 5, the display paces the frame
// (interval at least n, no runner-side wait).
struct VsyncPacing {
    int swapInterval = 0;        // vertical blanks per present: 0 (no wait) up to 4
    bool displayPaces = false;   // the present's wait alone keeps the speed: the loop does not sleep
};
VsyncPacing FrameTiming_Vsync(float refreshRate, int speed, bool fixedSpeed, bool vsyncOn);

// Frames counted per whole second of the microsecond clock.
struct FpsCounter {
    int64_t secondStart = 0;       // the microsecond tick of the current whole second's first frame
    int32_t framesThisSecond = 0;  // frames counted since then
    int32_t fps = 0;               // the last completed second's count (what fps reads); 0 at first
    void Reset(int64_t now);
    // One frame at now: a tick in a new whole second publishes the count first.
    void Frame(int64_t now);
};
