/*
 * Keeps the installed drawing table in the drawing area's shared state, where a later install
 * replaces it.
 */
#include "runner/draw/layer_asset_drawing.h"

#include "runner/draw/draw_area_state.h"

bool Draw_InstallLayerAssetDrawing(const LayerAssetDrawing& drawing) {
    DrawArea_State().installed.layerAssets = drawing;
    return true;
}

const LayerAssetDrawing& Draw_LayerAssets() { return DrawArea_State().installed.layerAssets; }
