#include "runner/shell/game_end_cleanups.h"

#include <vector>

namespace {
std::vector<void (*)()>& Cleanups() {
    static std::vector<void (*)()> cleanups;
    return cleanups;
}
}  // namespace

bool GameEndCleanups_Register(void (*cleanup)()) {
    if (cleanup) Cleanups().push_back(cleanup);
    return true;
}

void GameEndCleanups_RunAll() {
    for (auto* cleanup : Cleanups()) cleanup();
}
