#pragma once
// What the frame drawing keeps about the layers it draws: the forced drawing depth that
// layer_force_draw_depth sets, and the layer whose script or effect hook is being run.
// Main thread only.
#include <cstdint>

struct LayerDrawState {
    bool depthForced = false;  // layer_force_draw_depth is on: every layer draws at forcedDepth
    float forcedDepth = 0;     // the depth they then draw at (clamped when used)
    int32_t currentLayer = -1;  // id of the layer whose script or effect hook runs now; -1 outside them
};
// The record inside the layer area's state (layer_state.h).
LayerDrawState& Layer_DrawState();
