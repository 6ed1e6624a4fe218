#pragma once
// The layer manager: the operations that keep a room's layers and elements consistent. Every
// operation takes the room's layer state it works on; a null room, layer, element or instance makes
// it do nothing (or answer null / -1). Messages go to the debug console. Main thread only.
#include <cstdint>

#include "runner/layers/room_layers.h"

class CInstance;
class GameDataFile;
struct IBuffer;

namespace RoomLayerManager {

// Where AddNewElementAtDepth puts the element and what it does with it.
struct ElementPlacement {
    bool instantiate = false;  // what the element shows is made now (its instance, particle system)
    bool dynamicOnly = false;  // only a dynamic layer of that depth takes it, made when missing
};
// What RemoveElement takes down with the element.
struct ElementRemoval {
    bool removeEmptyDynamicLayer = false;  // a dynamic layer left without elements goes too
    bool destroyInstance = false;          // an instance element's instance is destroyed
};

// The current room's layer state (null between rooms).
RoomLayers* CurrentRoom();
// The room the layer built-ins act on: the current room for index -1; else a kept (persistent)
// running room of that index; else its definition; else the current room.
RoomLayers* GetTargetRoom();
int32_t GetTargetRoomIndex();
void SetTargetRoomIndex(int32_t index);

CRoomLayer* GetLayerFromID(RoomLayers* room, int32_t id);
// The first layer in list order whose name equals name ignoring ASCII case.
CRoomLayer* GetLayerFromName(RoomLayers* room, const char* name);
CRoomLayer* GetLayerAtDepth(RoomLayers* room, int32_t depth, bool dynamicOnly);
// Through the one-entry cache, then the element map; outLayer receives the element's layer.
CRoomLayerElement* GetElementFromID(RoomLayers* room, int32_t id, CRoomLayer** outLayer = nullptr);
int32_t GetInstanceLayerID(RoomLayers* room, int32_t instanceId);

// A named layer after every layer of equal depth (unlinked without a room).
CRoomLayer* AddLayer(RoomLayers* room, int32_t depth, const char* name);
CRoomLayer* AddDynamicLayer(RoomLayers* room, int32_t depth);
// Links by the order rule and enters the maps; gives no id.
void AddElement(RoomLayers* room, CRoomLayer* layer, CRoomLayerElement* element, bool append);
// With the next element id; gives the id or -1.
int32_t AddNewElement(RoomLayers* room, CRoomLayer* layer, CRoomLayerElement* element, bool instantiate);
int32_t AddNewElementAtDepth(RoomLayers* room, int32_t depth, CRoomLayerElement* element, ElementPlacement how);
// On the layer of its layer id, else on the dynamic layer of its truncated depth (made when missing).
void AddInstance(RoomLayers* room, CInstance* instance);
void AddInstanceToLayer(RoomLayers* room, CRoomLayer* layer, CInstance* instance);

void SetLayerDepth(RoomLayers* room, CRoomLayer* layer, int32_t depth, bool mergeDynamic);
void OnInstanceDepthChanged(RoomLayers* room, CInstance* instance);
// The layer depth of a real depth (an instance's or a particle system's): truncated, and the lowest
// depth for one no int holds (infinite, NaN or beyond), as the x86 conversion gives.
int32_t LayerDepthOf(float depth);
void ReorderInstanceElement(RoomLayers* room, CInstance* instance);

void InstantiateElement(RoomLayers* room, CRoomLayer* layer, CRoomLayerElement* element);
void InstantiateRoomElements(RoomLayers* room);
void DetachElement(RoomLayers* room, CRoomLayerElement* element);
void CleanRoomLayers(RoomLayers* room);

void RemoveElementFromLayer(RoomLayers* room, CRoomLayer* layer, CRoomLayerElement* element, bool destroyInstance);
void RemoveElement(RoomLayers* room, int32_t elementId, ElementRemoval how);
void RemoveInstance(RoomLayers* room, CInstance* instance);
void RemoveInstanceFromLayer(RoomLayers* room, CRoomLayer* layer, CInstance* instance);
void RemoveLayer(RoomLayers* room, int32_t layerId);
// The frame's walks over a room's layers: while one runs, a removed layer is only marked removing
// (walks skip it) and goes when the outermost walk ends, so a walk never steps from a record that
// went back to its pool.
void BeginLayerWalk();
void EndLayerWalk();
// One walk for a scope. A walk left by a script error keeps its removals for the next walk's end.
struct LayerWalkScope {
    LayerWalkScope() { BeginLayerWalk(); }
    ~LayerWalkScope();
    LayerWalkScope(const LayerWalkScope&) = delete;
    LayerWalkScope& operator=(const LayerWalkScope&) = delete;
};
void RemoveAllLayers(RoomLayers* room);

void SetHighestLoadedLayerID(int32_t id);
void StartRoom();

// Room set-up: definitions from the game data, the running copy, saved state.
void LoadRoomLayers(RoomLayers* room, const GameDataFile& file, uint32_t layerList);
void CopyRoomLayers(RoomLayers* destination, RoomLayers* source);
// Reads one saved layer; null (with a console line) when the buffer ends early or holds bad sizes.
CRoomLayer* ReadLayerFromBuffer(RoomLayers* room, IBuffer* buffer);

// Once per step on the current room.
void UpdateLayers(RoomLayers* room);

}  // namespace RoomLayerManager

// Writes the saved state of one layer in the order ReadLayerFromBuffer reads it.
void CRoomLayer_WriteToBuffer(const CRoomLayer* layer, IBuffer* buffer);
