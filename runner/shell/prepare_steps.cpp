/*
 * Keeps the registered prepare steps in the shell state, in registration order and with repeats
 * kept.
 */
#include "runner/shell/prepare_steps.h"
#include "runner/shell/shell_state.h"

namespace {
std::vector<GamePrepareStep>& Steps() { return Shell_State().hooks.prepareSteps; }
}  // namespace

bool PrepareSteps_Register(GamePrepareStep step) {
    Steps().push_back(step);
    return true;
}

const std::vector<GamePrepareStep>& PrepareSteps_All() { return Steps(); }
