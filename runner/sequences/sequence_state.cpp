/*
 * Hands out one heap-allocated state, independent of static initialisation order.
 */
#include "runner/sequences/sequence_state.h"

SequenceState& Sequence_State() {
    static auto* state = new SequenceState;
    return *state;
}
