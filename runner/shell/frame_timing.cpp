/*
 * Pure arithmetic on times passed in by the caller; only FpsCounter keeps state between frames.
 */
#include "runner/shell/frame_timing.h"

#include <cmath>

int64_t FrameTiming_Budget(double clockFps, int speed, int64_t elapsed) {
    if (clockFps <= 0 || speed <= 0) return 0;
    float b = 1000000.0f / static_cast<float>(speed) - static_cast<float>(elapsed);
    if (b < 0) b = 0;
    int64_t budget = static_cast<int64_t>(b);
    return budget > 1000000 ? 1000000 : budget;
}

VsyncPacing FrameTiming_Vsync(float refreshRate, int speed, bool fixedSpeed, bool vsyncOn) {
    VsyncPacing p;
    p.swapInterval = vsyncOn ? 1 : 0;
    if (!fixedSpeed || speed <= 0) return p;
    const float ratio = refreshRate / static_cast<float>(speed);
    float n = std::floor(ratio);
    float frac = ratio - n;
    // Rounds to the nearer whole number and keeps the distance to it: 59.94 Hz at speed 30 gives
    // 1.998, so n becomes 2 and frac 0.002, and the display paces at interval 2. 144 Hz at 60
    // gives 2.4, which is too far from 2.
    if (frac > 1.0f - frac) {
        n = std::ceil(ratio);
        frac = 1.0f - frac;
    }
    if (frac < 0.1f && n < 5.0f) {
        if (static_cast<int>(n) > p.swapInterval) p.swapInterval = static_cast<int>(n);
        p.displayPaces = true;
    }
    return p;
}

void FpsCounter::Reset(int64_t now) {
    secondStart = now;
    framesThisSecond = 0;
    fps = 0;
}

void FpsCounter::Frame(int64_t now) {
    // If the clock steps back, the start follows it; otherwise no new second would be seen until
    // the old time was reached again.
    if (now < secondStart) secondStart = now;
    if (now / 1000000 > secondStart / 1000000) {
        fps = framesThisSecond;
        framesThisSecond = 0;
        secondStart = now;
    }
    ++framesThisSecond;
}
