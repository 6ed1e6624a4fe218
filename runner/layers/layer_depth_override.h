#pragma once
// The forced drawing depth: while forced, every layer and draw_tile / draw_tilemap draw at this
// depth. Set only by layer_force_draw_depth; room changes keep it.
struct LayerDepthOverride {
    bool forced = false;
    float depth = 0;  // clamped to -16000..16000
};
inline LayerDepthOverride g_LayerDepthOverride;
