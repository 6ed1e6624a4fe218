/*
 * Serves one shared, mutable set of frame timing settings, returns the deferred-work budget
 * unspent (negative becomes 0), and reads the wallpaper option.
 */
#include "runner/core/standins/runner_shell.h"

#include "runner/core/base/console.h"
#include "runner/core/game_options_state.h"
#include "runner/core/core_state.h"



FrameTimingSettings& Runner_FrameTiming() {
    static FrameTimingSettings settings;
    return settings;
}

int64_t Run_DoDeferredWork(int64_t budget) { return budget > 0 ? budget : 0; }


bool Runner_IsLiveWallpaper() { return Core_State().options.commandLine.liveWallpaper; }
