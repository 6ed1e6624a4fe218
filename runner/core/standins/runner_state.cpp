/*
 * Reads and writes the running and headless flags in the core state's runner facts, keeping no
 * copy of its own here.
 */
#include "runner/core/standins/runner_state.h"

#include "runner/core/core_state.h"

namespace {
RunnerFacts& StateFacts() { return Core_State().runner; }
}  // namespace

bool Runner_IsGameRunning() { return StateFacts().running; }
void Runner_SetGameRunning(bool running) { StateFacts().running = running; }
bool Runner_IsHeadless() { return StateFacts().headless; }
void Runner_SetHeadless(bool headless) { StateFacts().headless = headless; }
