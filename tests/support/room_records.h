#pragma once
// Room records of tool-written test games: a placed instance and an instance layer.
#include <cstdint>
#include <utility>
#include <vector>

#include "runner/layers/gamedata_layers.h"
#include "runner/shell/gamedata/gamedata_rooms.h"

namespace vhtest {

inline RoomInstanceRecord Placed(int32_t object, int32_t id, int32_t x, int32_t y) {
    RoomInstanceRecord r;
    r.objectIndex = object, r.id = id, r.x = x, r.y = y;
    return r;
}

// Layer 1, "Instances", holding these instance ids.
inline RoomLayerRecord InstanceLayer(std::vector<int32_t> ids) {
    RoomLayerRecord l;
    l.name = "Instances";
    l.id = 1;
    l.type = eRoomLayer_Instances;
    l.instances = std::move(ids);
    return l;
}

}  // namespace vhtest
