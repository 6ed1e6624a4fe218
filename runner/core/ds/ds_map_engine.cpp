/*
 * Lets other subsystems work on ds_maps by table index. A typical call takes DsMutex, resolves the
 * index, wraps the plain C argument in an RValue and hands it to AddKeyed, which adds it under a
 * string key without replacing an existing entry. The lock is held from the lookup to the end of
 * the change, so the map cannot be destroyed in between by another thread that takes it. This
 * nests, as DsMap_Lookup and CDS_Map::Clear lock again, and depends on the mutex being recursive.
 */
#include "runner/core/ds/ds_map_engine.h"

#include "runner/core/ds/ds_kind.h"
#include "runner/core/ds/ds_map.h"
#include "runner/core/ds/ds_mutex.h"
#include "runner/core/ds/ds_table.h"
#include "runner/core/rvalue_string.h"

namespace {
// Adds (string key, value) to map; marks are set on the stored value.
bool AddKeyed(CDS_Map* map, const char* key, const RValue* value, uint32_t marks) {
    RValue k{};
    RValue_InitString(&k, key);
    bool added = map->Add(&k, value);
    // Marks go only on an entry this call added. Marking an existing value of 7 would make the map
    // own, and later destroy, whatever structure has index 7.
    if (added && marks) map->Find(&k)->value.kind |= marks;
    RValue_Release(&k);
    return added;
}

CDS_Map* MapAt(int32_t index) { return static_cast<CDS_Map*>(Ds_Find(DS_KIND_MAP, index)); }

// Validated as a handle argument of the running built-in; null after a report.
CDS_Map* ValidatedMap(int32_t index) { return static_cast<CDS_Map*>(Ds_ValidateIndex(index, DS_KIND_MAP)); }

RValue Number(double d) {
    RValue v{};
    v.real = d;
    v.kind = KIND_NUMBER;
    return v;
}
}  // namespace

int32_t DsMap_CreateFromList(int count, const DsMapItem* items) {
    // Nobody else can see the map until it is in the table.
    auto* map = new CDS_Map();
    for (int i = 0; i < count; ++i) map->AddRealOrString(items[i].key, items[i].real, items[i].text);
    // Locked only for the table store, so building a large map does not hold up other threads.
    DsMutexHold hold;
    return Ds_AddContainer(DS_KIND_MAP, map);
}

int32_t DsMap_CreateFromList(std::initializer_list<DsMapItem> items) {
    return DsMap_CreateFromList(static_cast<int>(items.size()), items.begin());
}

int32_t DsMap_AllocIndex() {
    DsMutexHold hold;
    return DsTable_AllocIndex(Ds_Table(DS_KIND_MAP));
}

void DsMap_StoreAt(int32_t index, CDS_Map* map) {
    DsMutexHold hold;
    DsTable* t = Ds_Table(DS_KIND_MAP);
    // An index outside 0..count-1 stores nothing, and the map then stays with the caller.
    if (index >= 0 && index < t->count) t->slots[index] = map;
}

int32_t DsMap_Create(int32_t buckets) {
    DsMutexHold hold;
    return Ds_AddContainer(DS_KIND_MAP, new CDS_Map(buckets));
}

// The lock ends on return, so a caller that goes on using the pointer should hold DsMutex around
// both, as the TryAdd functions do.
CDS_Map* DsMap_Lookup(int32_t id) {
    DsMutexHold hold;
    DsTable* t = Ds_Table(DS_KIND_MAP);
    if (id < 0 || id >= t->capacity || id >= t->count) return nullptr;
    return static_cast<CDS_Map*>(t->slots[id]);
}

bool DsMap_TryAddReal(int32_t id, const char* key, double value) {
    if (!key) return false;
    DsMutexHold hold;
    CDS_Map* map = DsMap_Lookup(id);
    if (!map) return false;
    RValue v = Number(value);
    // The result is dropped on purpose of the contract: an existing key keeps its value and the
    // call still reports true.
    AddKeyed(map, key, &v, 0);
    return true;
}

bool DsMap_TryAddBool(int32_t id, const char* key, bool flag) {
    if (!key) return false;
    DsMutexHold hold;
    CDS_Map* map = DsMap_Lookup(id);
    if (!map) return false;
    RValue v = Number(flag ? 1.0 : 0.0);
    // Only the kind changes; the flag stays in the real field as 1.0 or 0.0.
    v.kind = KIND_BOOL;
    AddKeyed(map, key, &v, 0);
    return true;
}

void DsMap_Destroy(int32_t id) {
    DsMutexHold hold;
    Ds_DestroyAt(DS_KIND_MAP, id);
}

bool DsMap_AddString(int32_t index, const char* key, const char* value) {
    DsMutexHold hold;
    CDS_Map* map = MapAt(index);
    if (!map) return false;
    RValue v{};
    RValue_InitString(&v, value);
    bool added = AddKeyed(map, key, &v, 0);
    RValue_Release(&v);
    return added;
}

bool DsMap_AddReal(int32_t index, const char* key, double value) {
    DsMutexHold hold;
    CDS_Map* map = MapAt(index);
    RValue v = Number(value);
    return map && AddKeyed(map, key, &v, 0);
}

bool DsMap_AddInt64(int32_t index, const char* key, int64_t value) {
    DsMutexHold hold;
    CDS_Map* map = MapAt(index);
    RValue v{};
    // Stored as an integer and not through Number, since a double cannot hold every int64: 2^53 +
    // 1 would become 2^53.
    v.i64 = value;
    v.kind = KIND_INT64;
    return map && AddKeyed(map, key, &v, 0);
}

void DsMap_AddValue(int32_t index, const char* key, const RValue* value) {
    DsMutexHold hold;
    CDS_Map* map = ValidatedMap(index);
    if (map) AddKeyed(map, key, value, 0);
}

void DsMap_AddList(int32_t index, const char* key, int32_t listIndex) {
    DsMutexHold hold;
    CDS_Map* map = ValidatedMap(index);
    // Both indices are checked before anything is stored, so a bad list index never ends up in a
    // marked value.
    if (!map || !Ds_ValidateIndex(listIndex, DS_KIND_LIST)) return;
    RValue v = Number(listIndex);
    // List 3 is stored as 3.0 with the mark; CDS_Map::Clear later reads the 3 back and destroys
    // that list. When the key already exists nothing is stored, so the map does not become the
    // list's owner.
    AddKeyed(map, key, &v, DS_MARK_LIST);
}

void DsMap_AddMap(int32_t index, const char* key, int32_t mapIndex) {
    DsMutexHold hold;
    CDS_Map* map = ValidatedMap(index);
    if (!map || !ValidatedMap(mapIndex)) return;
    RValue v = Number(mapIndex);
    AddKeyed(map, key, &v, DS_MARK_MAP);
}

void DsMap_Clear(int32_t index) {
    DsMutexHold hold;
    CDS_Map* map = ValidatedMap(index);
    if (map) map->Clear();
}
