// The null layer hooks stand until the layer area installs its own: no room has layer state.
#include "runner/core/room_layer_hooks.h"

namespace {

// Entries are matched to RoomLayerHooks by position, so keep the struct's order. Neighbours with
// equal signatures, such as exists and visibleToInstances, would swap without a compile error.
constexpr RoomLayerHooks kNoLayers = {
    [] { return static_cast<RoomLayers*>(nullptr); },
    [](RoomLayers*) {},
    [](RoomLayers*, const GameDataFile&, uint32_t) {},
    [](RoomLayers*, RoomLayers*) {},
    [](RoomLayers*) {},
    [](RoomLayers*, CInstance*) {},
    [](RoomLayers*, CInstance*) {},
    [](RoomLayers*, CInstance*) {},
    [](RoomLayers*, CInstance*) {},
    [](RoomLayers*, CInstance*) {},
    [](RoomLayers*) {},
    [](RoomLayers*) {},
    [](RoomLayers*) {},
    [](RoomLayers*) {},
    [](RoomLayers*, CInstance*) { return static_cast<const char*>(nullptr); },
    [](RoomLayers*, CInstance*, const char*) {},
    [](int32_t) { return false; },
    [](int32_t) { return false; },
    [](CInstance*, int32_t) {},
    [] {},
};

// Built on first use, so a static initialiser elsewhere can install hooks whatever the
// initialisation order.
RoomLayerHooks& Installed() {
    static RoomLayerHooks hooks = kNoLayers;
    return hooks;
}

}  // namespace

bool RoomLayers_Install(const RoomLayerHooks& hooks) {
    // Copies the whole table, so the caller's may go away, but every hook must be set: the calls
    // below do not check for null.
    Installed() = hooks;
    return true;
}

const RoomLayerHooks& RoomLayers_Hooks() { return Installed(); }

bool Layer_IsVisibleToInstances(int32_t layerId) { return Installed().visibleToInstances(layerId); }
bool Layer_Exists(int32_t layerId) { return Installed().exists(layerId); }
void Layer_AddInstance(CInstance* instance, int32_t layerId) { Installed().moveInstance(instance, layerId); }
// Removal is a move to layer -1, which the installed moveInstance has to accept.
void Layer_RemoveInstance(CInstance* instance) { Installed().moveInstance(instance, -1); }
