/*
 * Edits a room's two id lists by linear search. Effect-layer ids are added once only, while
 * sequence-element ids are appended unchecked.
 */
#include "runner/layers/room_layers.h"

#include <algorithm>

namespace {
// The last entry moves into the removed one's place.
void RemoveSwappingLast(std::vector<int32_t>& ids, int32_t id) {
    auto it = std::find(ids.begin(), ids.end(), id);
    if (it == ids.end()) return;
    *it = ids.back();
    // Removing 5 from 5, 7, 9 leaves 9, 7; an absent id changes nothing.
    ids.pop_back();
}
}  // namespace

void RoomLayers::AddFXLayer(int32_t layerId) {
    if (std::find(fxLayers.begin(), fxLayers.end(), layerId) == fxLayers.end()) fxLayers.push_back(layerId);
}

void RoomLayers::RemoveFXLayer(int32_t layerId) { RemoveSwappingLast(fxLayers, layerId); }

void RoomLayers::AddSequenceElementID(int32_t elementId) { sequenceElements.push_back(elementId); }

void RoomLayers::RemoveSequenceElementID(int32_t elementId) { RemoveSwappingLast(sequenceElements, elementId); }
