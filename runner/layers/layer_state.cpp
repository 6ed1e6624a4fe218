/*
 * Holds the record in a function-local static, so static initialisers can call in.
 */
#include "runner/layers/layer_state.h"

LayerState& Layer_State() {
    static auto* state = new LayerState();
    return *state;
}

LayerDrawState& Layer_DrawState() { return Layer_State().draw; }
