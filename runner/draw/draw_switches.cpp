/*
 * Keeps the draw switches in one record of the draw area state, which the getters and setters
 * reach through SwitchesRecord(). Static initialisation hands Draw_EventsEnabled itself to the
 * main loop, so the loop sees the current value whenever it asks.
 */
#include "runner/draw/draw_switches.h"

#include "runner/draw/draw_area_state.h"

#include "runner/shell/main_loop.h"

#include <algorithm>

namespace {
DrawSwitches& SwitchesRecord() { return DrawArea_State().switches; }

// The frame loop asks whether to draw through its hook.
[[maybe_unused]] const bool g_loopHookInstalled =
    Run_RegisterHooks([](MainLoopHooks& hooks) { hooks.drawEnabled = Draw_EventsEnabled; });
}  // namespace

bool Draw_EventsEnabled() { return SwitchesRecord().drawEvents; }
void Draw_SetEventsEnabled(bool on) { SwitchesRecord().drawEvents = on; }
bool Draw_SwfAAEnabled() { return SwitchesRecord().swfAA; }
void Draw_SetSwfAAEnabled(bool on) { SwitchesRecord().swfAA = on; }
float Draw_SwfAALevel() { return SwitchesRecord().swfAALevel; }
// 1.5 becomes 1 and -0.2 becomes 0; a NaN fails the comparison and also becomes 0.
void Draw_SetSwfAALevel(float level) { SwitchesRecord().swfAALevel = level > 0 ? std::min(level, 1.0f) : 0.0f; }
bool Draw_SkeletonBlendModesEnabled() { return SwitchesRecord().skeletonBlendModes; }
void Draw_SetSkeletonBlendModesEnabled(bool on) { SwitchesRecord().skeletonBlendModes = on; }
// The initial values are the record's own defaults, so a new switch needs no line here.
void Draw_ResetSwitches() { SwitchesRecord() = DrawSwitches{}; }
