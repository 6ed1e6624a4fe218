#include "runner/core/core_state.h"

CoreState& Core_State() {
    static auto* state = new CoreState;
    return *state;
}

CoreState& g_Core = Core_State();
