/*
 * Keeps cleanup callbacks in the shell state, dropping null ones. Running them does not empty the
 * list, so a second run calls them again.
 */
#include "runner/shell/game_end_cleanups.h"

#include <vector>
#include "runner/shell/shell_state.h"

namespace {
std::vector<GameEndCleanup>& Cleanups() { return Shell_State().hooks.gameEndCleanups; }
}  // namespace

bool GameEndCleanups_Register(GameEndCleanup cleanup) {
    if (cleanup) Cleanups().push_back(cleanup);
    return true;
}

void GameEndCleanups_RunAll() {
    for (auto* cleanup : Cleanups()) cleanup();
}
