#include "runner/core/standins/runner_state.h"

namespace {
bool g_running = false;
bool g_headless = false;
}  // namespace

bool Runner_IsGameRunning() { return g_running; }
void Runner_SetGameRunning(bool running) { g_running = running; }
bool Runner_IsHeadless() { return g_headless; }
void Runner_SetHeadless(bool headless) { g_headless = headless; }
