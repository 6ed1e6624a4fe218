#pragma once
// Runner-shell services the graphics display uses, until the shell provides them.
#include <cstdint>

#include "runner/core/base/shared_runner_block.h"  // SharedRunnerBlock, Runner_IsFirstOfChain
#include "runner/core/files/special_folders.h"  // Win32_MessageBox
#include "runner/core/base/timing.h"

// How the frame loop waits for the next frame (display_set_timing_method takes these numbers).
enum TimingMethod : int {
    kTimingSleep = 0,   // the loop sleeps out the rest of the frame's time
    kTimingVblank = 1,  // the loop counts vertical blanks and lets the display pace when it can
    kTimingSystem = 2,  // no wait in the loop: the present's synchronisation alone paces frames
};

// The frame loop's timing settings read by the vsync pacer and the present.
struct FrameTimingSettings {
    int timingMethod = kTimingSleep;  // a TimingMethod
    int vblanksPerFrame = 1;   // 0-4
    int frameRate = 60;
    int displayResetCountdown = 0;
};
FrameTimingSettings& Runner_FrameTiming();

int64_t Run_DoDeferredWork(int64_t budget);         // null: no deferred work, the whole budget is left
// The runner runs as a live wallpaper ("-wallpaper" on the command line).
bool Runner_IsLiveWallpaper();
