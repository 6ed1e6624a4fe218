#include "runner/input/input_state.h"

namespace {
InputState Initial() {
    InputState s{};
    for (int k = 0; k < kInputKeys; ++k) s.keyMap[k] = k;
    return s;
}
InputState g_input = Initial();
}  // namespace

InputState& IO_State() { return g_input; }
