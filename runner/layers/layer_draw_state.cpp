/*
 * Holds the single layer draw state that callers share by reference.
 */
#include "runner/layers/layer_draw_state.h"

namespace {
LayerDrawState g_state;
}  // namespace

LayerDrawState& Layer_DrawState() { return g_state; }
