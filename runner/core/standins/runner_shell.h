#pragma once
// Runner-shell services the graphics display uses, until the shell provides them.
#include <cstdint>

#include "runner/core/base/shared_runner_block.h"  // SharedRunnerBlock, Runner_IsFirstOfChain
#include "runner/core/files/special_folders.h"  // Win32_MessageBox
#include "runner/core/base/timing.h"

// The frame loop's timing settings read by the vsync pacer and the present.
struct FrameTimingSettings {
    int timingMethod = 0;      // 0 sleep, 1 count vsyncs, 2 system timing
    int vblanksPerFrame = 1;   // 0-4
    int frameRate = 60;
    int displayResetCountdown = 0;
};
FrameTimingSettings& Runner_FrameTiming();

int64_t Run_DoDeferredWork(int64_t budget);         // null: no deferred work, the whole budget is left
// The runner runs as a live wallpaper ("-wallpaper" on the command line).
bool Runner_IsLiveWallpaper();
