#include "runner/input/input_state.h"

namespace {
constexpr InputState Initial() {
    InputState s{};
    for (int k = 0; k < kInputKeys; ++k) s.keyMap[k] = k;
    s.textChanged = kInputTextCapacity;
    return s;
}
// Constant-initialised with the identity key map: ready before any static initialiser runs.
constinit InputState g_input = Initial();
}  // namespace

InputState& IO_State() { return g_input; }
