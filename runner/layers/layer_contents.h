#pragma once
// What a layer owns besides its elements: its name, its effect description and its collector
// proxy; and the texts of records that may point into the game data.
#include "runner/layers/layer_records.h"

// Frees the name (unless in the game data), the effect info, lets the proxy go, releases the script
// and effect values and empties the element list (its elements must already be gone); with
// deleteSelf the record itself is deleted.
void CRoomLayer_FreeContents(CRoomLayer* layer, bool deleteSelf);

struct RoomLayers;
// Takes an emptied layer out of the room's list and map, frees its contents and returns the record
// to its pool.
void CRoomLayer_Discard(RoomLayers* room, CRoomLayer* layer);

// A copy of the text unless it is null or lies in the game data (then the same pointer).
const char* LayerText_Share(const char* text);
// Frees an owned block (a text or tile array outside the game data).
void LayerText_Free(const void* data);
char* LayerText_Copy(const char* text);

LayerEffectInfo* LayerEffectInfo_Copy(const LayerEffectInfo* info);
void LayerEffectInfo_Free(LayerEffectInfo* info);
