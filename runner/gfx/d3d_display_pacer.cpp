// The vsync frame pacer. The device layer has no vertical-blank wait, so the first pacing attempt
// reports the fallback message and the frame loop keeps to sleep-based timing.
#include "runner/core/standins/runner_shell.h"
#include "runner/gfx/d3d_display.h"
#include "runner/core/base/console.h"

#include <algorithm>

namespace {

// Setting the counters to zero empties the ring without touching the stored waits, since read ==
// write means empty. The next GR_D3D_ApplyWindowMode clears the fallback flag again.
void StopPacing(const char* message) {
    D3DDisplay::Pacer& p = GR_D3D_Display().pacer;
    Console_PrintfDebug("%s", message);
    p.fallback = true;
    p.slowCount = p.write = p.read = 0;
}

// One vertical-blank wait, timed into the ring of the last 60.
void TimedWait(int64_t refreshPeriod) {
    D3DDisplay& d = GR_D3D_Display();
    D3DDisplay::Pacer& p = d.pacer;
    // The swap chain is tested before it is dereferenced, and a failure returns before a wait is
    // timed.
    if (!d.swapChain || Gpu_Failed(d.swapChain->GetContainingOutput())) {
        StopPacing("Vsync timing not supported in this output configuration - reverting to sleep-based timing\n");
        return;
    }
    const int64_t start = Timing_GetTime();
    d.swapChain->WaitForVBlank();
    const int64_t wait = Timing_GetTime() - start;
    // A wait is slow when it runs over the refresh period by more than a tenth: at 60 Hz that is
    // 16666 + 1666 = 18332.
    const int64_t slow = refreshPeriod + refreshPeriod / 10;
    // One slot stays free to tell full from empty, so at most 59 waits are held. The oldest must
    // leave slowCount before its slot is given up, or the count would only grow.
    if ((p.write + 1) % 60 == p.read) {
        if (p.waits[p.read] > slow) --p.slowCount;
        p.read = (p.read + 1) % 60;
    }
    p.waits[p.write] = wait;
    if (wait > slow) ++p.slowCount;
    p.write = (p.write + 1) % 60;
    if (p.slowCount >= 10) StopPacing("Vsync wait times out of bounds - reverting to sleep based timing\n");
}

}  // namespace

bool GR_D3D_WaitForVSync() {
    D3DDisplay& d = GR_D3D_Display();
    D3DDisplay::Pacer& p = d.pacer;
    const FrameTimingSettings& timing = Runner_FrameTiming();
    if (timing.timingMethod == kTimingSystem) return true;
    const int64_t now = Timing_GetTime();
    p.previousStart = p.lastStart;
    if (p.lastStart == -1) p.lastStart = now;
    // std::max keeps a frame rate of 0 from dividing by zero; 60 gives 16666.
    const int64_t framePeriod = 1000000 / std::max(1, timing.frameRate);
    const int64_t refreshPeriod = static_cast<int64_t>(1000000.0f / std::max(1.0f, d.refreshRate));
    bool result;
    if (timing.displayResetCountdown == 1) {
        result = false;
    } else if (timing.vblanksPerFrame < 1) {
        result = true;
    } else if ((now - p.lastStart) - p.error < framePeriod) {
        // Leaves 1500 of the frame for the vertical-blank wait: with 5000 elapsed and no error,
        // 16666 - 1500 - 5000 = 10166 goes to deferred work, whose return value is slept.
        const int64_t budget = std::clamp<int64_t>(framePeriod - 1500 - (now - p.lastStart) + p.error, 0, 1000000);
        Timing_Sleep(Run_DoDeferredWork(budget));
        TimedWait(refreshPeriod);
        result = false;
    } else {
        result = true;
    }
    const int64_t after = Timing_GetTime();
    p.lastStart = after;
    // Carries the miss into the next frame: a call ending 17000 after the previous one at period
    // 16666 gives -334, so the next frame comes due 334 sooner. The clamp limits the carry to one
    // refresh.
    if (p.previousStart != -1)
        p.error = std::clamp<int64_t>(p.previousStart + framePeriod + p.error - after, -refreshPeriod, refreshPeriod);
    return result;
}
