/*
 * Hands callers one heap-allocated record, built on the first call.
 */
#include "runner/debug/overlay/overlay_state.h"

OverlayState& Overlay_State() {
    static auto* state = new OverlayState;
    return *state;
}
