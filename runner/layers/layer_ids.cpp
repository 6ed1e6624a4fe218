/*
 * Hands out layer and element ids from counters in the shared layer state.
 */
#include "runner/layers/layer_ids.h"

#include <algorithm>

#include "runner/layers/layer_state.h"

int32_t LayerIds_NextElementId() { return Layer_State().ids.nextElement++; }

int32_t LayerIds_NextLayerId() {
    LayerIdCounters& ids = Layer_State().ids;
    // With lastLayer 5 and highestLoaded 9 this gives 10, then 11.
    ids.lastLayer = std::max(ids.lastLayer, ids.highestLoaded) + 1;
    return ids.lastLayer;
}

void LayerIds_NoteLoadedLayerId(int32_t id) {
    LayerIdCounters& ids = Layer_State().ids;
    ids.highestLoaded = std::max(ids.highestLoaded, id);
}
