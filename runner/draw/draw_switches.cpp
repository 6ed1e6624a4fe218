#include "runner/draw/draw_switches.h"

#include "runner/shell/main_loop.h"

#include <algorithm>

namespace {
struct DrawSwitches {
    bool drawEvents = true;
    bool swfAA = false;
    float swfAALevel = 1.0f;
    bool skeletonBlendModes = false;
};
DrawSwitches g_switches;

// The frame loop asks whether to draw through its hook.
[[maybe_unused]] const bool g_loopHookInstalled =
    Run_RegisterHooks([](MainLoopHooks& hooks) { hooks.drawEnabled = Draw_EventsEnabled; });
}  // namespace

bool Draw_EventsEnabled() { return g_switches.drawEvents; }
void Draw_SetEventsEnabled(bool on) { g_switches.drawEvents = on; }
bool Draw_SwfAAEnabled() { return g_switches.swfAA; }
void Draw_SetSwfAAEnabled(bool on) { g_switches.swfAA = on; }
float Draw_SwfAALevel() { return g_switches.swfAALevel; }
void Draw_SetSwfAALevel(float level) { g_switches.swfAALevel = level > 0 ? std::min(level, 1.0f) : 0.0f; }
bool Draw_SkeletonBlendModesEnabled() { return g_switches.skeletonBlendModes; }
void Draw_SetSkeletonBlendModesEnabled(bool on) { g_switches.skeletonBlendModes = on; }
void Draw_ResetSwitches() { g_switches = DrawSwitches{}; }
