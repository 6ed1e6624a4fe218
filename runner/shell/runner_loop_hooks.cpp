/*
 * Holds one table of loop steps shared by the process, filled with the null steps at first, and
 * the run state they work on. Runner_LoopHooks returns the table itself, so an installer
 * overwrites entries in place, and Runner_ResetLoopHooks copies the defaults back without touching
 * the run state.
 */
#include "runner/shell/runner_loop_hooks.h"

#include "runner/audio/audio_interface.h"
#include "runner/core/base/console.h"

namespace {

int g_runState = 0;

void NullCreateWindow(int width, int height) {
    Console_PrintfDebug("No window in this runner yet (%d x %d requested)\n", width, height);
}
bool NullInitGraphics() { return true; }
void NullStep() {}
void NullRunStart() { g_runState = 1; }
// Of the game end only the audio part exists yet: every voice stops at once.
void NullRunEndGame() { Audio_EndGame(); }
// Puts back to 0 the state NullRunStart raised to 1, so a loop on these defaults stops.
void NullRunTick() {
    Console_PrintfDebug("No frame loop in this runner yet: the game ends after start-up\n");
    g_runState = 0;
}

constexpr RunnerLoopHooks kNullHooks = {
    NullCreateWindow, NullInitGraphics, NullStep, NullStep, NullStep, NullStep, NullStep,
    NullRunStart,     NullRunTick,      NullRunEndGame, NullStep, NullStep,
};

RunnerLoopHooks g_hooks = kNullHooks;

}  // namespace

RunnerLoopHooks& Runner_LoopHooks() { return g_hooks; }
void Runner_ResetLoopHooks() { g_hooks = kNullHooks; }

int Runner_RunState() { return g_runState; }
void Runner_SetRunState(int state) { g_runState = state; }
