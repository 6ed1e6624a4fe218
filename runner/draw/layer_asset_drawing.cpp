#include "runner/draw/layer_asset_drawing.h"

namespace {
LayerAssetDrawing g_drawing{};
}  // namespace

bool Draw_InstallLayerAssetDrawing(const LayerAssetDrawing& drawing) {
    g_drawing = drawing;
    return true;
}

const LayerAssetDrawing& Draw_LayerAssets() { return g_drawing; }
