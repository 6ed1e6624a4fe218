#pragma once
// The linked lists of layers and elements: a room's layers in ascending depth, a layer's elements in
// drawing order. Every operation keeps the list's count.
#include "runner/layers/room_layers.h"

// Room's layer list.
void LayerList_InsertFront(RoomLayers* room, CRoomLayer* layer);
void LayerList_Append(RoomLayers* room, CRoomLayer* layer);
void LayerList_InsertAfter(RoomLayers* room, CRoomLayer* after, CRoomLayer* layer);
void LayerList_InsertBefore(RoomLayers* room, CRoomLayer* before, CRoomLayer* layer);
void LayerList_Unlink(RoomLayers* room, CRoomLayer* layer);
// Before the first layer of greater depth (after every layer of equal depth).
void LayerList_InsertByDepth(RoomLayers* room, CRoomLayer* layer);

// A layer's element list.
void ElementList_PushFront(CRoomLayer* layer, CRoomLayerElement* element);
void ElementList_Append(CRoomLayer* layer, CRoomLayerElement* element);
void ElementList_InsertAfter(CRoomLayer* layer, CRoomLayerElement* after, CRoomLayerElement* element);
void ElementList_InsertBefore(CRoomLayer* layer, CRoomLayerElement* before, CRoomLayerElement* element);
void ElementList_Unlink(CRoomLayer* layer, CRoomLayerElement* element);
// Places an element by the order rule: appended with append; an instance element to the front;
// any other after the leading run of elements of instances that are absent or not deactivated.
void ElementList_InsertOrdered(CRoomLayer* layer, CRoomLayerElement* element, bool append);
