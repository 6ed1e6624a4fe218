#include "runner/shell/prepare_steps.h"

namespace {
std::vector<GamePrepareStep>& Steps() {
    static std::vector<GamePrepareStep> steps;
    return steps;
}
}  // namespace

bool PrepareSteps_Register(GamePrepareStep step) {
    Steps().push_back(step);
    return true;
}

const std::vector<GamePrepareStep>& PrepareSteps_All() { return Steps(); }
