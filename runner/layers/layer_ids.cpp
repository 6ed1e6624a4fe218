#include "runner/layers/layer_ids.h"

#include <algorithm>

namespace {
int32_t g_elementCounter = 0;
int32_t g_layerCounter = 0;
int32_t g_highestLoaded = 0;
}  // namespace

int32_t LayerIds_NextElementId() { return g_elementCounter++; }

int32_t LayerIds_NextLayerId() {
    g_layerCounter = std::max(g_layerCounter, g_highestLoaded) + 1;
    return g_layerCounter;
}

void LayerIds_NoteLoadedLayerId(int32_t id) { g_highestLoaded = std::max(g_highestLoaded, id); }
