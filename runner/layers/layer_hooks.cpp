// The layer manager behind the rooms: installed into the hooks the shell and the instances call,
// from this file's static initialiser (every user of the manager links this file through
// CurrentRoom).
#include "runner/core/instance.h"
#include "runner/core/room_layer_hooks.h"
#include "runner/layers/layer_manager.h"
#include "runner/layers/tile_data.h"
#include "runner/shell/room.h"

namespace RoomLayerManager {

RoomLayers* CurrentRoom() {
    CRoom* room = Room_Current();
    return room ? room->layers : nullptr;
}

}  // namespace RoomLayerManager

namespace {

using namespace RoomLayerManager;

void Destroy(RoomLayers* room) {
    if (!room) return;
    RemoveAllLayers(room);
    delete room;
}

void BindPlaced(RoomLayers* room, CInstance* instance) {
    if (!room || !instance) return;
    AddInstanceToLayer(room, GetLayerFromID(room, GetInstanceLayerID(room, instance->id)), instance);
}

const char* NamedLayerOf(RoomLayers* room, CInstance* instance) {
    if (!instance || !(instance->instanceFlags & INSTANCE_FLAG_ON_LAYER)) return nullptr;
    CRoomLayer* layer = GetLayerFromID(room, instance->layer);
    return layer && !layer->dynamic ? layer->name : nullptr;
}

// The kept instance's named layer is made again (at its depth) when the room lacks it.
void PlaceCarried(RoomLayers* room, CInstance* instance, const char* layerName) {
    if (!room || !instance) return;
    CRoomLayer* layer = nullptr;
    if (layerName && *layerName) {
        layer = GetLayerFromName(room, layerName);
        if (!layer) layer = AddLayer(room, LayerDepthOf(instance->depth), layerName);
    }
    RemoveInstance(room, instance);
    instance->layer = layer ? layer->id : -1;
    AddInstance(room, instance);
}

void StartGame() { TilemapGlobalMask = kTilemapDefaultMask; }

void MoveInstance(CInstance* instance, int32_t layerId) {
    RoomLayers* room = CurrentRoom();
    if (!instance) return;
    RemoveInstance(room, instance);
    if (CRoomLayer* layer = GetLayerFromID(room, layerId)) AddInstanceToLayer(room, layer, instance);
}

const RoomLayerHooks kHooks = {
    [] { return new RoomLayers(); },
    Destroy,
    LoadRoomLayers,
    CopyRoomLayers,
    RemoveAllLayers,
    BindPlaced,
    AddInstance,
    RemoveInstance,
    ReorderInstanceElement,
    OnInstanceDepthChanged,
    [](RoomLayers*) { StartRoom(); },
    InstantiateRoomElements,
    CleanRoomLayers,
    UpdateLayers,
    NamedLayerOf,
    PlaceCarried,
    [](int32_t id) { return GetLayerFromID(CurrentRoom(), id) != nullptr; },
    [](int32_t id) {
        CRoomLayer* layer = GetLayerFromID(CurrentRoom(), id);
        return layer && !layer->removing;
    },
    MoveInstance,
    StartGame,
};

[[maybe_unused]] const bool g_installed = RoomLayers_Install(kHooks);

}  // namespace
