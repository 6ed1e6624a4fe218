#pragma once
// The room layers as the rooms and instances see them from below the layer area. A room keeps its
// layer state as an opaque record made and freed through these hooks; the layer area installs them
// from above. Without it (the null hooks) a room has no layer state, no layer exists and instances
// are never placed on one.
#include <cstdint>

class CInstance;
class GameDataFile;
struct RoomLayers;

// The instance flags that say where it sits: on a layer, on a layer not in room space, on a GUI layer.
constexpr uint32_t INSTANCE_LAYER_FLAGS = 0x400 | 0x2000000 | 0x4000000;

struct RoomLayerHooks {
    // A room's layer state: made with the room, freed with it (its layers and elements go back).
    RoomLayers* (*create)();
    void (*destroy)(RoomLayers* room);
    // Room load: the layer list at that offset of the game data (format version 2 and up).
    void (*load)(RoomLayers* room, const GameDataFile& file, uint32_t layerList);
    // Room start: destination becomes a copy of source's layers and elements (ids kept).
    void (*copy)(RoomLayers* destination, RoomLayers* source);
    // Every layer and element removed.
    void (*reset)(RoomLayers* room);
    // Binds a room's placed instance to the instance element that names its id, if any.
    void (*bindPlacedInstance)(RoomLayers* room, CInstance* instance);
    // Puts an instance on its layer (its layer id, else the dynamic layer of its depth).
    void (*addInstance)(RoomLayers* room, CInstance* instance);
    void (*removeInstance)(RoomLayers* room, CInstance* instance);
    // After an activation change: the element goes to the end (deactivated) or the front.
    void (*reorderInstance)(RoomLayers* room, CInstance* instance);
    void (*depthChanged)(RoomLayers* room, CInstance* instance);
    // Room start, after the room's instances exist: the run-time side of every element.
    void (*startRoom)(RoomLayers* room);
    void (*instantiate)(RoomLayers* room);
    // End of a room that is not kept: every element detached.
    void (*clean)(RoomLayers* room);
    // Once per step: scrolling and animation.
    void (*update)(RoomLayers* room);
    // The name of the instance's layer when that layer is not dynamic, else null.
    const char* (*namedLayerOf)(RoomLayers* room, CInstance* instance);
    // A carried persistent instance enters the room: its named layer (made when missing), else by depth.
    void (*placeCarried)(RoomLayers* room, CInstance* instance, const char* layerName);
    // The current room's layers, for the instance variables.
    bool (*exists)(int32_t layerId);
    bool (*visibleToInstances)(int32_t layerId);
    // Takes the instance off its layer in the current room and puts it on layerId there.
    void (*moveInstance)(CInstance* instance, int32_t layerId);
    // A game starts (again, on game_restart): the layers' program-wide state is as the game data
    // load left it.
    void (*startGame)();
};

// Installs the layer area's hooks (its static initialiser); gives true.
bool RoomLayers_Install(const RoomLayerHooks& hooks);
const RoomLayerHooks& RoomLayers_Hooks();

// The current room's layers, through the hooks.
// True when the current room has a layer with that id and the layer is not being removed.
bool Layer_IsVisibleToInstances(int32_t layerId);
// True when the current room has a layer with that id.
bool Layer_Exists(int32_t layerId);
// Puts the instance on the layer, taking it off its current one.
void Layer_AddInstance(CInstance* instance, int32_t layerId);
void Layer_RemoveInstance(CInstance* instance);
