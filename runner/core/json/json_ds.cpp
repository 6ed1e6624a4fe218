/*
 * Turns JSON text into ds maps and lists and writes such maps back as text. Decoding parses with
 * json-c, then NewMapFrom and NewListFrom recurse through each other by way of ToDsValue;
 * MapToJson, ListToJson and ValueToJson do the reverse. A nested structure is stored as its index
 * with mark bits in the kind word, and the encoder follows the index when it sees a mark. Both
 * entry points hold the ds mutex around this work, and the helpers lock nothing themselves.
 */
#include "runner/core/json/json_ds.h"

#include <string>

#include "runner/core/ds/ds_kind.h"
#include "runner/core/ds/ds_list.h"
#include "runner/core/ds/ds_list_engine.h"
#include "runner/core/ds/ds_map.h"
#include "runner/core/ds/ds_map_engine.h"
#include "runner/core/ds/ds_mutex.h"
#include "runner/core/ds/ds_nested.h"
#include "runner/core/ds/ds_table.h"
#include "runner/core/memory_manager.h"
#include "runner/core/number_text.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/rvalue_text.h"
#include "runner/core/json/json_bridge.h"
#include "runner/core/json/json_markers.h"

namespace {
// --- decoding ---
int32_t NewMapFrom(json_object* object);
int32_t NewListFrom(json_object* array);

// The ds value of a JSON value: nested objects and arrays become new structures, their index
// marked in the kind word.
void ToDsValue(RValue* out, json_object* value) {
    RValue_InitUnset(out);
    out->flags = 0;
    json_type type = json_object_get_type(value);
    if (type == json_type_object || type == json_type_array) {
        // The index is kept as a real: a nested map created with index 4 becomes the number 4 with
        // DS_MARK_MAP in its kind.
        out->real = type == json_type_object ? NewMapFrom(value) : NewListFrom(value);
        out->kind = KIND_NUMBER | (type == json_type_object ? DS_MARK_MAP : DS_MARK_LIST);
        return;
    }
    Json_ToRValue(out, value);
}

int32_t NewMapFrom(json_object* object) {
    int32_t index = DsMap_Create();
    CDS_Map* map = DsMap_Lookup(index);
    json_object_object_foreach(object, key, member) {
        LocalValue k;
        RValue_InitString(k.get(), key);
        k->flags = 0;
        RValue v;
        ToDsValue(&v, member);
        // The marks are taken off so that Add and RValue_Destroy see an ordinary kind, then set on
        // the stored entry, which is found again by its key.
        uint32_t marks = v.kind & DS_MARKS;
        v.kind &= ~DS_MARKS;
        map->Add(k.get(), &v);
        if (DsMapEntry* entry = map->Find(k.get())) entry->value.kind |= marks;
        RValue_Destroy(&v);
    }
    return index;
}

int32_t NewListFrom(json_object* array) {
    int32_t index = DsList_Create();
    auto* list = static_cast<CDS_List*>(Ds_Find(DS_KIND_LIST, index));
    size_t n = json_object_array_length(array);
    for (size_t i = 0; i < n; ++i) {
        RValue v;
        ToDsValue(&v, json_object_array_get_idx(array, i));
        uint32_t marks = v.kind & DS_MARKS;
        v.kind &= ~DS_MARKS;
        list->Add(&v);
        // The value just added is the last item, so the marks belong at Size() - 1.
        list->GetItem(list->Size() - 1)->kind |= marks;
        RValue_Destroy(&v);
    }
    return index;
}

// --- encoding ---
json_object* MapToJson(const CDS_Map* map);

json_object* ListToJson(const CDS_List* list);

// A stored value: marked ones name the nested structure, which is written in place (a structure
// already being written, or one that does not exist, is null).
json_object* ValueToJson(const RValue* stored) {
    uint32_t marks = stored->kind & DS_MARKS;
    // A bitwise copy without a new reference, used only to read the value with its marks removed;
    // it must not be destroyed.
    RValue plain = *stored;
    plain.kind &= ~DS_MARKS;
    if (!marks) return Json_FromRValue(nullptr, &plain);
    int32_t id = 0;
    if (!Ds_NestedId(&plain, &id)) return nullptr;
    CDS_Container* nested = Ds_Find((marks & DS_MARK_MAP) ? DS_KIND_MAP : DS_KIND_LIST, id);
    if (!nested || VisitedSet_Contains(nested)) return nullptr;
    // The structure is in the set only while its contents are written. A cycle therefore ends in
    // null, while one list stored under two keys of a map is written twice.
    VisitedSet_Insert(nested);
    json_object* result = (marks & DS_MARK_MAP) ? MapToJson(static_cast<CDS_Map*>(nested))
                                                : ListToJson(static_cast<CDS_List*>(nested));
    VisitedSet_Remove(nested);
    return result;
}

// JSON keys are text, so a key of another kind is written as ValueText renders it, and a null
// string becomes the empty key.
std::string KeyText(const RValue* key) {
    if (RValue_Kind(key) == KIND_STRING) return key->str ? RValueString_Text(key->str) : "";
    ValueText text;
    text.Append(key);
    return text.Text();
}

json_object* MapToJson(const CDS_Map* map) {
    json_object* object = json_object_new_object();
    const DsHashTable& table = map->Table();
    // mask is the number of the last bucket, so the bound is inclusive: mask 7 means eight
    // buckets. Members come out in bucket order.
    for (int32_t b = 0; b <= table.mask; ++b)
        for (DsHashNode* node = table.buckets[b].first; node; node = node->next)
            json_object_object_add(object, KeyText(&node->entry->key).c_str(), ValueToJson(&node->entry->value));
    return object;
}

json_object* ListToJson(const CDS_List* list) {
    json_object* array = json_object_new_array();
    for (int32_t i = 0; i < list->Size(); ++i) json_object_array_add(array, ValueToJson(list->GetItem(i)));
    return array;
}
}  // namespace

int32_t Json_DecodeToDsMap(const char* text, int32_t into) {
    if (!text || into != -1) return -1;
    json_tokener* tokener = json_tokener_new();
    if (!tokener) return -1;
    json_tokener_set_flags(tokener, JSON_TOKENER_STRICT);
    json_object* parsed = json_tokener_parse_ex(tokener, text, -1);
    // The error has to be read before the tokener is freed. A top-level array or null is valid
    // JSON but fails the type test.
    bool ok = json_tokener_get_error(tokener) == json_tokener_success && json_object_is_type(parsed, json_type_object);
    json_tokener_free(tokener);
    int32_t index = -1;
    if (ok) {
        DsMutexHold hold;
        index = NewMapFrom(parsed);
    }
    json_object_put(parsed);
    return index;
}

char* DsMap_ToJsonText(int32_t index, char** text) {
    DsMutexHold hold;
    auto* map = static_cast<CDS_Map*>(Ds_Find(DS_KIND_MAP, index));
    if (!map || !text) return nullptr;
    // ValueToJson enters only nested structures, so the outermost map is entered here. Otherwise a
    // map containing itself would be written one level deeper before the null.
    VisitedSet_Insert(map);
    json_object* object = MapToJson(map);
    VisitedSet_Remove(map);
    const char* json = json_object_to_json_string_ext(object, JSON_C_TO_STRING_PLAIN | JSON_C_TO_STRING_NOSLASHESCAPE);
    // json-c owns the returned text and frees it with the object, so it is duplicated before
    // json_object_put.
    char* block = MemoryManager::StrDup(json);
    json_object_put(object);
    VH_FREE(*text);
    *text = block;
    return block;
}
