#pragma once
// The map operations other subsystems call with table indices: asynchronous producers (HTTP,
// networking, dialogs, audio, extensions) build their async_load maps here, some from threads of
// their own, so everything that touches the table takes DsMutex.
#include <cstdint>
#include <initializer_list>

#include "runner/core/rvalue.h"

class CDS_Map;

// One (key, value) of a result map: the value is text when text is given, else the real.
struct DsMapItem {
    const char* key;
    double real;
    const char* text;
};

// A new 256-bucket map holding the items (the first of repeated keys wins), stored in the lowest
// free ds_map index; returns the index. Builds outside the lock, stores under DsMutex.
int32_t DsMap_CreateFromList(int count, const DsMapItem* items);
int32_t DsMap_CreateFromList(std::initializer_list<DsMapItem> items);

// Reserves a ds_map index under DsMutex; the caller stores its map with DsMap_StoreAt.
int32_t DsMap_AllocIndex();
void DsMap_StoreAt(int32_t index, CDS_Map* map);
// A new empty map (bucket count as CDS_Map(int)) in the lowest free index, under DsMutex.
int32_t DsMap_Create(int32_t buckets = 256);

// The map at id, or null (out of range, empty slot). Takes DsMutex for the read.
CDS_Map* DsMap_Lookup(int32_t id);
// Adds a string key with a real / bool value when id names a map (true also when the key existed
// and nothing changed); false for a null key or a bad id.
bool DsMap_TryAddReal(int32_t id, const char* key, double value);
bool DsMap_TryAddBool(int32_t id, const char* key, bool flag);
// Destroys the map at id (its marked values destroy what they own) and empties the slot; nothing
// for a bad id.
void DsMap_Destroy(int32_t id);

// Adders for live maps: false when the key exists, or when index names no map.
bool DsMap_AddString(int32_t index, const char* key, const char* value);
bool DsMap_AddReal(int32_t index, const char* key, double value);
bool DsMap_AddInt64(int32_t index, const char* key, int64_t value);
// Validates index as a ds_map argument (raising with the running built-in's name), then adds a
// copy of value under a string key.
void DsMap_AddValue(int32_t index, const char* key, const RValue* value);
// Validates both indices, then adds listIndex as a number carrying the nested-list mark (the map
// then owns that list).
void DsMap_AddList(int32_t index, const char* key, int32_t listIndex);
// Adds mapIndex as a number carrying the nested-map mark (JSON decoding builds trees this way).
void DsMap_AddMap(int32_t index, const char* key, int32_t mapIndex);
// Validates index, then clears the map.
void DsMap_Clear(int32_t index);
