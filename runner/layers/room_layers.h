#pragma once
// A room's layer state, kept by the room (CRoom::layers): the layer list in ascending depth, the id
// maps and the effect-layer and sequence-element sets.
#include <cstdint>
#include <vector>

#include "runner/core/containers/chash_map.h"
#include "runner/layers/layer_records.h"

// Layer, element and instance-element maps: the engine's int-keyed map of record pointers.
template <class V>
using IdHashMap = CHashMap<int32_t, V*>;

struct RoomLayers {
    RoomLayers() = default;
    RoomLayers(const RoomLayers&) = delete;
    RoomLayers& operator=(const RoomLayers&) = delete;

    CRoomLayer* first = nullptr;  // the smallest depth, drawn last
    CRoomLayer* last = nullptr;   // the largest depth, drawn first
    int32_t count = 0;            // layers in the list
    IdHashMap<CRoomLayer> layerMap{8};  // layer id -> layer
    IdHashMap<CRoomLayerElement> elementMap{8};  // element id -> element, every kind
    CRoomLayerElement* elementCache = nullptr;  // the element last found by id
    IdHashMap<InstanceElement> instanceElements{8};  // instance id -> the element placing it
    std::vector<int32_t> fxLayers;          // ids of layers whose effect is an effect instance
    std::vector<int32_t> sequenceElements;  // in order of addition

    void AddFXLayer(int32_t layerId);
    // The last entry moves into the removed one's place.
    void RemoveFXLayer(int32_t layerId);
    void ClearFXLayers() { fxLayers.clear(); }
    void AddSequenceElementID(int32_t elementId);
    // The last entry moves into the removed one's place.
    void RemoveSequenceElementID(int32_t elementId);
};

// Empties an id map; its capacity stays.
template <class V>
void IdHashMap_Clear(IdHashMap<V>& map) {
    std::vector<int32_t> keys;
    map.ForEach([&](const auto& e) { keys.push_back(e.key); });
    for (int32_t k : keys) map.Delete(k);
}
