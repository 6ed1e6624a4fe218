#pragma once
// What the frame drawing keeps about the layers it draws: the forced drawing depth that
// layer_force_draw_depth sets, and the layer whose scripts, effect hooks or instances are being run.
// Main thread only.
#include <cstdint>

struct LayerDrawState {
    bool depthForced = false;
    float forcedDepth = 0;
    int32_t currentLayer = -1;
};
LayerDrawState& Layer_DrawState();
