// Finding rooms, layers and elements.
#include "runner/layers/layer_manager.h"

#include <strings.h>

#include "runner/layers/layer_state.h"
#include "runner/shell/room.h"
#include "runner/shell/room_run.h"

namespace RoomLayerManager {

RoomLayers* GetTargetRoom() {
    const int32_t target = Layer_State().targetRoom;
    if (target == -1) return CurrentRoom();
    // A running room that is not persistent is passed over, so its index leads to the room's
    // definition instead.
    if (CRoom* live = Run_LiveRoom(target); live && live->persistent) return live->layers;
    if (CRoom* definition = Room_Get(target)) return definition->layers;
    return CurrentRoom();
}

int32_t GetTargetRoomIndex() { return Layer_State().targetRoom; }
void SetTargetRoomIndex(int32_t index) { Layer_State().targetRoom = index; }

CRoomLayer* GetLayerFromID(RoomLayers* room, int32_t id) {
    if (!room) return nullptr;
    auto* e = room->layerMap.Find(id);
    return e ? e->value : nullptr;
}

CRoomLayer* GetLayerFromName(RoomLayers* room, const char* name) {
    if (!room || !name) return nullptr;
    // Layers without a name are skipped, so they can't be found this way.
    for (CRoomLayer* l = room->first; l; l = l->next)
        if (l->name && strcasecmp(l->name, name) == 0) return l;
    return nullptr;
}

CRoomLayer* GetLayerAtDepth(RoomLayers* room, int32_t depth, bool dynamicOnly) {
    if (!room) return nullptr;
    // The list ascends by depth, so the walk ends at the first deeper layer: seeking 100 among 0,
    // 50 and 200 stops at 200 and gives null.
    for (CRoomLayer* l = room->first; l && l->depth <= depth; l = l->next)
        if (l->depth == depth && (!dynamicOnly || l->dynamic)) return l;
    return nullptr;
}

CRoomLayerElement* GetElementFromID(RoomLayers* room, int32_t id, CRoomLayer** outLayer) {
    if (!room) return nullptr;
    // A matching id is enough for a cache hit and the map is not asked, so the cache must not
    // outlive the element it points to. A failed lookup leaves the cached element in place.
    CRoomLayerElement* found = room->elementCache;
    if (!found || found->id != id) {
        auto* e = room->elementMap.Find(id);
        found = e ? e->value : nullptr;
        if (found) room->elementCache = found;
    }
    if (outLayer) *outLayer = found ? found->layer : nullptr;
    return found;
}

int32_t GetInstanceLayerID(RoomLayers* room, int32_t instanceId) {
    if (!room) return -1;
    auto* e = room->instanceElements.Find(instanceId);
    // An instance whose element is in the map but sits on no layer also gives -1.
    return e && e->value->layer ? e->value->layer->id : -1;
}

void StartRoom() {}

}  // namespace RoomLayerManager
