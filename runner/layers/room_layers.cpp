#include "runner/layers/room_layers.h"

#include <algorithm>

void RoomLayers::AddFXLayer(int32_t layerId) {
    if (std::find(fxLayers.begin(), fxLayers.end(), layerId) == fxLayers.end()) fxLayers.push_back(layerId);
}

void RoomLayers::AddSequenceElementID(int32_t elementId) { sequenceElements.push_back(elementId); }

void RoomLayers::RemoveSequenceElementID(int32_t elementId) {
    auto it = std::find(sequenceElements.begin(), sequenceElements.end(), elementId);
    if (it == sequenceElements.end()) return;
    *it = sequenceElements.back();
    sequenceElements.pop_back();
}
