// The ds_map built-ins. All but the secure-file ones hold DsMutex from before they read the map
// until the result is written: asynchronous producers create and fill maps on other threads.
#include "runner/builtins/array_storage.h"
#include "runner/builtins/ds/ds_builtin_util.h"
#include "runner/core/ds/ds_map.h"
#include "runner/builtins/ds/ds_map_secure.h"
#include "runner/core/ds/ds_mutex.h"
#include "runner/core/builtin_args.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/rvalue_local.h"

namespace {

// The callers take DsMutexHold before they call this and keep it while they use the pointer, so a
// destroy that waits for the same mutex cannot free the map under them. A null result means that
// there is nothing to work on.
CDS_Map* MapArg(const RValue* args, int argc, int i = 0) { return Ds_Arg<CDS_Map>(args, argc, i, DS_KIND_MAP); }

// Clears bits 28-31 of the argument's kind word and sets mark: the stored copy then owns the
// structure the value names.
void MarkArgument(RValue* arg, uint32_t mark) { arg->kind = (arg->kind & 0x0FFFFFFFu) | mark; }

// index names a live structure of kind.
bool LiveIndex(int kind, int32_t index) { return Ds_Find(kind, index) != nullptr; }

DS_BUILTIN(F_DsMapCreate) {
    DsMutexHold hold;
    // The optional argument is a number of buckets, not of entries; without it the class default
    // is used.
    int32_t buckets = argc >= 1 ? Arg_GetInt32(args, argc, 0) : CDS_Map::kDefaultBuckets;
    Ds_MakeHandle(result, DS_KIND_MAP, Ds_AddContainer(DS_KIND_MAP, new CDS_Map(buckets)));
}

DS_BUILTIN(F_DsMapDestroy) {
    // Taken before the index is checked, so that the map cannot be destroyed by another holder of
    // the mutex between the check and Ds_DestroyAt.
    DsMutexHold hold;
    int32_t index;
    if (Ds_ReadIndex(args, argc, 0, DS_KIND_MAP, true, &index)) Ds_DestroyAt(DS_KIND_MAP, index);
}

DS_BUILTIN(F_DsMapClear) {
    DsMutexHold hold;
    if (CDS_Map* map = MapArg(args, argc)) map->Clear();
}

DS_BUILTIN(F_DsMapCopy) {
    DsMutexHold hold;
    CDS_Map* dst = MapArg(args, argc, 0);
    if (!dst) return;
    // Both lookups and the copy run under the one hold, so neither map changes through another
    // holder while its entries are read or written.
    if (CDS_Map* src = MapArg(args, argc, 1)) dst->Copy(src);
}

DS_BUILTIN(F_DsMapSize) {
    DsMutexHold hold;
    if (CDS_Map* map = MapArg(args, argc)) Ds_ResultReal(result, map->Size());
}

DS_BUILTIN(F_DsMapEmpty) {
    DsMutexHold hold;
    if (CDS_Map* map = MapArg(args, argc)) Ds_ResultReal(result, map->Empty() ? 1 : 0);
}

DS_BUILTIN(F_DsMapAdd) {
    DsMutexHold hold;
    // The result is 1 when Add reports true and 0 when it reports false; F_DsMapSet passes the
    // same two arguments but gives no result.
    if (CDS_Map* map = MapArg(args, argc)) Ds_ResultReal(result, map->Add(Ds_Val(args, argc, 1), Ds_Val(args, argc, 2)) ? 1 : 0);
}

DS_BUILTIN(F_DsMapSet) {
    DsMutexHold hold;
    if (CDS_Map* map = MapArg(args, argc)) map->Set(Ds_Val(args, argc, 1), Ds_Val(args, argc, 2), nullptr);
}

DS_BUILTIN(F_DsMapSetPre) {
    DsMutexHold hold;
    CDS_Map* map = MapArg(args, argc);
    if (!map) return;
    // The result is the value passed in, copied before Set runs, and does not depend on what the
    // map held under the key.
    RValue_CopyInit(result, Ds_Val(args, argc, 2));
    map->Set(Ds_Val(args, argc, 1), Ds_Val(args, argc, 2), nullptr);
}

DS_BUILTIN(F_DsMapSetPost) {
    DsMutexHold hold;
    // Set receives result as its third parameter and fills it itself, while the other two set
    // forms pass null.
    if (CDS_Map* map = MapArg(args, argc)) map->Set(Ds_Val(args, argc, 1), Ds_Val(args, argc, 2), result);
}

// add_list / add_map: the third argument must be a live structure of kind.
void AddNested(RValue* result, int argc, RValue* args, int kind, uint32_t mark) {
    DsMutexHold hold;
    CDS_Map* map = MapArg(args, argc);
    // The order of the tests matters: argc is checked before slot 2 is read, and the nested
    // structure is looked up before anything is marked. A failure here leaves the map, the
    // argument and the result untouched.
    if (!map || argc < 3 || !Ds_GetArg(args, argc, 2, kind)) return;
    // Changes the argument slot itself and has to come before Add, because the stored copy takes
    // its mark from there. Old marks go first: a kind word of 0xC0000005 is cut to 0x00000005
    // before the new mark is put in.
    MarkArgument(&args[2], mark);
    Ds_ResultReal(result, map->Add(Ds_Val(args, argc, 1), Ds_Val(args, argc, 2)) ? 1 : 0);
}

DS_BUILTIN(F_DsMapAddList) { AddNested(result, argc, args, DS_KIND_LIST, DS_MARK_LIST); }
DS_BUILTIN(F_DsMapAddMap) { AddNested(result, argc, args, DS_KIND_MAP, DS_MARK_MAP); }

DS_BUILTIN(F_DsMapReplace) {
    DsMutexHold hold;
    if (CDS_Map* map = MapArg(args, argc)) Ds_ResultReal(result, map->Replace(Ds_Val(args, argc, 1), Ds_Val(args, argc, 2)) ? 1 : 0);
}

DS_BUILTIN(F_DsMapReplaceList) {
    DsMutexHold hold;
    // Written first so that each early return below already reports 0.
    Ds_ResultReal(result, 0);
    CDS_Map* map = MapArg(args, argc);
    if (!map || argc < 3) return;
    // Checked before the argument is marked, since a mark makes the stored value the owner of the
    // list it names. When no list has that index, the error is raised and the map keeps its old
    // value.
    if (!LiveIndex(DS_KIND_LIST, Arg_GetInt32(args, argc, 2))) {
        Error_Raise("Invalid list index for value");
        return;
    }
    MarkArgument(&args[2], DS_MARK_LIST);
    Ds_ResultReal(result, map->Replace(Ds_Val(args, argc, 1), Ds_Val(args, argc, 2)) ? 1 : 0);
}

DS_BUILTIN(F_DsMapReplaceMap) {
    DsMutexHold hold;
    Ds_ResultReal(result, 0);
    int32_t self;
    // The index is needed here, not just the pointer, because the value is compared with it below.
    if (!Ds_ReadIndex(args, argc, 0, DS_KIND_MAP, false, &self) || argc < 3) return;
    int32_t value = Arg_GetInt32(args, argc, 2);
    // A map marked as the owner of itself would form a cycle, so its own index is refused before
    // the test for a live map, which it would pass.
    if (value == self) {
        Error_Raise("Unable to use same map for replace");
        return;
    }
    if (!LiveIndex(DS_KIND_MAP, value)) {
        Error_Raise("Invalid map index for value");
        return;
    }
    MarkArgument(&args[2], DS_MARK_MAP);
    // Not tested for null: Ds_ReadIndex accepted this index above and the mutex has been held
    // since.
    auto* map = static_cast<CDS_Map*>(Ds_Find(DS_KIND_MAP, self));
    Ds_ResultReal(result, map->Replace(Ds_Val(args, argc, 1), Ds_Val(args, argc, 2)) ? 1 : 0);
}

DS_BUILTIN(F_DsMapDelete) {
    DsMutexHold hold;
    if (CDS_Map* map = MapArg(args, argc)) map->Delete(Ds_Val(args, argc, 1));
}

DS_BUILTIN(F_DsMapExists) {
    DsMutexHold hold;
    if (CDS_Map* map = MapArg(args, argc)) Ds_ResultReal(result, map->Exists(Ds_Val(args, argc, 1)) ? 1 : 0);
}

DS_BUILTIN(F_DsMapFindValue) {
    DsMutexHold hold;
    CDS_Map* map = MapArg(args, argc);
    if (!map) return;
    // The copy is made while the mutex is held because entry points into the map. A key that is
    // not there leaves the result unwritten.
    if (DsMapEntry* entry = map->Find(Ds_Val(args, argc, 1))) Ds_ResultCopy(result, &entry->value);
}

// Takes the mutex itself, so the two built-ins below can call it directly. It reads the mark from
// the kind word of the stored value, not of the key, and writes nothing when the key is missing.
void IsMarked(RValue* result, int argc, RValue* args, uint32_t mark) {
    DsMutexHold hold;
    CDS_Map* map = MapArg(args, argc);
    if (!map) return;
    if (DsMapEntry* entry = map->Find(Ds_Val(args, argc, 1))) Ds_ResultBool(result, (entry->value.kind & mark) != 0);
}

DS_BUILTIN(F_DsMapIsMap) { IsMarked(result, argc, args, DS_MARK_MAP); }
DS_BUILTIN(F_DsMapIsList) { IsMarked(result, argc, args, DS_MARK_LIST); }

// Gives the key and not the value, so a script can pass it to the next step or to a lookup. A null
// entry, when there is no key to give, leaves the result unwritten.
void KeyOf(RValue* result, const DsMapEntry* entry) {
    if (entry) Ds_ResultCopy(result, &entry->key);
}

DS_BUILTIN(F_DsMapFindFirst) {
    DsMutexHold hold;
    if (CDS_Map* map = MapArg(args, argc)) KeyOf(result, map->FindFirst());
}

DS_BUILTIN(F_DsMapFindLast) {
    DsMutexHold hold;
    if (CDS_Map* map = MapArg(args, argc)) KeyOf(result, map->FindLast());
}

DS_BUILTIN(F_DsMapFindNext) {
    DsMutexHold hold;
    // The key passed in is the position to step from; no cursor is kept here between calls.
    // F_DsMapFindPrevious works the same way in the other direction.
    if (CDS_Map* map = MapArg(args, argc)) KeyOf(result, map->FindNext(Ds_Val(args, argc, 1)));
}

DS_BUILTIN(F_DsMapFindPrevious) {
    DsMutexHold hold;
    if (CDS_Map* map = MapArg(args, argc)) KeyOf(result, map->FindPrevious(Ds_Val(args, argc, 1)));
}

// Keys or values appended, in bucket order, to the passed array (or a new one).
void ToArray(RValue* result, QBObjectBase* self, int argc, RValue* args, bool keys) {
    DsMutexHold hold;
    CDS_Map* map = MapArg(args, argc);
    if (!map) return;
    int32_t m = 0;
    if (argc >= 2) {
        // Tested before anything is written to the result, so a wrong second argument raises the
        // error and leaves it alone.
        if (RValue_Kind(&args[1]) != KIND_ARRAY) {
            Error_Raise("expected array got %s\n", RValue_KindName(&args[1]));
            return;
        }
        RValue_CopyInit(result, &args[1]);
        // The old length is where the new elements start, so what the array already holds is kept.
        m = result->arr->length;
    } else {
        Array_NewResult(result);
    }
    int32_t n = map->Size();
    // With an empty map the result is already set: the passed array at its old length, or the new
    // one.
    if (n == 0) return;
    // Grows the array once to its final length. With 2 elements present and 3 entries in the map
    // it becomes 5 long, and the loop fills positions 2, 3 and 4.
    Array_Resize(result->arr, m + n);
    const DsHashTable& table = map->Table();
    int32_t i = m;
    // The mask is the last bucket's index, hence the <=: a mask of 7 means eight buckets, 0 to 7.
    // Keys and values take this same walk, so for an unchanged map and equal start lengths the two
    // arrays match position by position.
    for (int32_t b = 0; b <= table.mask; ++b)
        for (DsHashNode* node = table.buckets[b].first; node; node = node->next) {
            // A fresh temporary for each element, filled by Ds_ResultCopy first, so the array is
            // given that copy and not the slot inside the map.
            LocalValue v;
            Ds_ResultCopy(v.get(), keys ? &node->entry->key : &node->entry->value);
            RValue_SetArrayElement(result, v.get(), self, i++);
        }
}

// Spelled out instead of using DS_BUILTIN, with self named because ToArray passes it on to
// RValue_SetArrayElement.
void F_DsMapKeysToArray(RValue* result, QBObjectBase* self, QBObjectBase*, int argc, RValue* args) {
    ToArray(result, self, argc, args, true);
}
void F_DsMapValuesToArray(RValue* result, QBObjectBase* self, QBObjectBase*, int argc, RValue* args) {
    ToArray(result, self, argc, args, false);
}

DS_BUILTIN(F_DsMapWrite) {
    DsMutexHold hold;
    Ds_ResultWrite(result, MapArg(args, argc));
}

DS_BUILTIN(F_DsMapRead) {
    DsMutexHold hold;
    CDS_Map* map = MapArg(args, argc);
    if (!map) return;
    const char* text = Arg_GetString(args, argc, 1);
    if (argc == 3) Arg_GetInt32(args, argc, 2);  // read for its type check only
    map->ReadFromString(text);
}

// The two array built-ins have -1 as their count because the array argument is optional. The
// secure rows point to functions declared in ds_map_secure.h, which share this table with the
// local ones.
const BuiltinFunctionEntry kRows[] = {
    {"ds_map_create", F_DsMapCreate, 0},
    {"ds_map_destroy", F_DsMapDestroy, 1},
    {"ds_map_clear", F_DsMapClear, 1},
    {"ds_map_copy", F_DsMapCopy, 2},
    {"ds_map_size", F_DsMapSize, 1},
    {"ds_map_empty", F_DsMapEmpty, 1},
    {"ds_map_add", F_DsMapAdd, 3},
    {"ds_map_set", F_DsMapSet, 3},
    {"ds_map_set_pre", F_DsMapSetPre, 3},
    {"ds_map_set_post", F_DsMapSetPost, 3},
    {"ds_map_add_list", F_DsMapAddList, 3},
    {"ds_map_add_map", F_DsMapAddMap, 3},
    {"ds_map_replace", F_DsMapReplace, 3},
    {"ds_map_replace_list", F_DsMapReplaceList, 3},
    {"ds_map_replace_map", F_DsMapReplaceMap, 3},
    {"ds_map_delete", F_DsMapDelete, 2},
    {"ds_map_exists", F_DsMapExists, 2},
    {"ds_map_find_value", F_DsMapFindValue, 2},
    {"ds_map_is_map", F_DsMapIsMap, 2},
    {"ds_map_is_list", F_DsMapIsList, 2},
    {"ds_map_find_first", F_DsMapFindFirst, 1},
    {"ds_map_find_last", F_DsMapFindLast, 1},
    {"ds_map_find_next", F_DsMapFindNext, 2},
    {"ds_map_find_previous", F_DsMapFindPrevious, 2},
    {"ds_map_keys_to_array", F_DsMapKeysToArray, -1},
    {"ds_map_values_to_array", F_DsMapValuesToArray, -1},
    {"ds_map_write", F_DsMapWrite, 1},
    {"ds_map_read", F_DsMapRead, 2},
    {"ds_map_secure_save", F_DsMapSecureSave, 2},
    {"ds_map_secure_save_buffer", F_DsMapSecureSaveBuffer, 2},
    {"ds_map_secure_load", F_DsMapSecureLoad, 1},
    {"ds_map_secure_load_buffer", F_DsMapSecureLoadBuffer, 1},
};

}  // namespace

// Returns a pointer to the static table with its length, which follows the number of rows by
// itself.
DsBuiltinGroup DsMap_Builtins() { return {kRows, int(sizeof(kRows) / sizeof(kRows[0]))}; }
