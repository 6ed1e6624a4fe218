// The ds_list built-ins.
#include "runner/builtins/ds/ds_builtin_util.h"
#include "runner/core/ds/ds_list.h"
#include "runner/core/ds/ds_mutex.h"
#include "runner/core/builtin_args.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/base/console.h"

namespace {

// Slot 0 is the default because the list comes first in the ds_list calls; F_DsListCopy asks for
// slot 1 as well to get its source. The result can be null, so callers test it before they use it.
CDS_List* ListArg(const RValue* args, int argc, int i = 0) { return Ds_Arg<CDS_List>(args, argc, i, DS_KIND_LIST); }

DS_BUILTIN(F_DsListCreate) {
    // Held across both steps, so that the new list is in the table and its handle is written
    // before another holder of the mutex gets in.
    DsMutexHold hold;
    Ds_MakeHandle(result, DS_KIND_LIST, Ds_AddContainer(DS_KIND_LIST, new CDS_List()));
}

DS_BUILTIN(F_DsListDestroy) {
    int32_t index;
    // Works with the index rather than the pointer, because Ds_DestroyAt finds the structure by
    // kind and index.
    if (Ds_ReadIndex(args, argc, 0, DS_KIND_LIST, true, &index)) Ds_DestroyAt(DS_KIND_LIST, index);
}

DS_BUILTIN(F_DsListClear) {
    DsMutexHold hold;
    if (CDS_List* list = ListArg(args, argc)) list->Clear();
}

DS_BUILTIN(F_DsListCopy) {
    // The destination comes first. If it is missing the call ends here, before the source argument
    // is looked up.
    CDS_List* dst = ListArg(args, argc, 0);
    if (!dst) return;
    if (CDS_List* src = ListArg(args, argc, 1)) dst->Copy(src);
}

DS_BUILTIN(F_DsListSize) {
    // Writes the result only when the list was found; after a failed lookup the result keeps the
    // value it came in with.
    if (CDS_List* list = ListArg(args, argc)) Ds_ResultReal(result, list->Size());
}

DS_BUILTIN(F_DsListEmpty) {
    if (CDS_List* list = ListArg(args, argc)) Ds_ResultReal(result, list->Empty() ? 1 : 0);
}

DS_BUILTIN(F_DsListAdd) {
    CDS_List* list = ListArg(args, argc);
    if (!list) return;
    // Slot 0 holds the list, so the values start at 1: a call with a list and the values 5, 6 and
    // 7 has argc 4 and appends three items in that order. With the list alone the loop does not
    // run.
    for (int i = 1; i < argc; ++i) list->Add(&args[i]);
}

DS_BUILTIN(F_DsListInsert) {
    if (CDS_List* list = ListArg(args, argc)) list->Insert(Arg_GetInt32(args, argc, 1), Ds_Val(args, argc, 2));
}

DS_BUILTIN(F_DsListReplace) {
    if (CDS_List* list = ListArg(args, argc)) list->Replace(Arg_GetInt32(args, argc, 1), Ds_Val(args, argc, 2));
}

DS_BUILTIN(F_DsListDelete) {
    if (CDS_List* list = ListArg(args, argc)) list->Delete(Arg_GetInt32(args, argc, 1));
}

DS_BUILTIN(F_DsListFindIndex) {
    if (CDS_List* list = ListArg(args, argc)) Ds_ResultReal(result, list->FindIndex(Ds_Val(args, argc, 1)));
}

DS_BUILTIN(F_DsListFindValue) {
    CDS_List* list = ListArg(args, argc);
    if (!list) return;
    // When GetItem has no item for the position, the result is left unwritten instead of getting
    // an error value.
    if (RValue* item = list->GetItem(Arg_GetInt32(args, argc, 1))) Ds_ResultCopy(result, item);
}

// Marks are bits kept in the item's kind word next to the kind itself, so one mask test answers
// both the map and the list question. A missing list or item leaves the result unwritten.
void IsMarked(RValue* result, int argc, RValue* args, uint32_t mark) {
    CDS_List* list = ListArg(args, argc);
    if (!list) return;
    if (RValue* item = list->GetItem(Arg_GetInt32(args, argc, 1))) Ds_ResultBool(result, (item->kind & mark) != 0);
}

DS_BUILTIN(F_DsListIsMap) { IsMarked(result, argc, args, DS_MARK_MAP); }
DS_BUILTIN(F_DsListIsList) { IsMarked(result, argc, args, DS_MARK_LIST); }

void Mark(RValue* result, int argc, RValue* args, uint32_t mark) {
    CDS_List* list = ListArg(args, argc);
    if (!list) return;
    RValue* item = list->GetItem(Arg_GetInt32(args, argc, 1));
    if (!item) {
        // A missing item is reported as -1 here, whereas IsMarked writes nothing in that case.
        Ds_ResultReal(result, -1);
        return;
    }
    // Set by OR on the stored slot itself, so the value and its kind stay as they were and later
    // lookups of this position see the mark.
    item->kind |= mark;
    Ds_ResultCopy(result, item);
}

DS_BUILTIN(F_DsListMarkAsList) { Mark(result, argc, args, DS_MARK_LIST); }
DS_BUILTIN(F_DsListMarkAsMap) { Mark(result, argc, args, DS_MARK_MAP); }

DS_BUILTIN(F_DsListSort) {
    // True sorts upwards, false downwards. The merge takes the left item on a tie, so items that
    // compare equal keep their relative order in both directions.
    if (CDS_List* list = ListArg(args, argc)) list->Sort(Arg_GetBool(args, argc, 1));
}

DS_BUILTIN(F_DsListShuffle) {
    // Makes eight random swaps per item, so 40 for a list of five; an empty list makes none and
    // asks for no random number.
    if (CDS_List* list = ListArg(args, argc)) list->Shuffle();
}

DS_BUILTIN(F_DsListWrite) { Ds_ResultWrite(result, ListArg(args, argc)); }

DS_BUILTIN(F_DsListRead) {
    CDS_List* list = ListArg(args, argc);
    if (!list) return;
    const char* text = Arg_GetString(args, argc, 1);
    // The flag needs exactly three arguments and a third above zero: 1 turns it on, while 0, a
    // negative number or a missing argument leaves it off.
    bool legacy = argc == 3 && Arg_GetInt32(args, argc, 2) > 0;
    list->ReadFromString(text, legacy);
}

DS_BUILTIN(F_DsListSet) {
    int32_t index;
    // Reads the index instead of calling ListArg because the message below prints it.
    if (!Ds_ReadIndex(args, argc, 0, DS_KIND_LIST, false, &index)) return;
    int32_t position = Arg_GetInt32(args, argc, 1);
    // A negative position is printed to the console and the call ends without raising an error or
    // changing the list.
    if (position < 0) {
        Console_Printf("LIST %d index is negative (%d)\n", index, position);
        return;
    }
    // The pointer is used without a null test, which relies on Ds_ReadIndex having refused an
    // index that names no list.
    static_cast<CDS_List*>(Ds_Find(DS_KIND_LIST, index))->Set(position, Ds_Val(args, argc, 2), nullptr);
}

DS_BUILTIN(F_DsListSetPost) {
    // Hands result to Set, which the other two set forms call with null there.
    if (CDS_List* list = ListArg(args, argc)) list->Set(Arg_GetInt32(args, argc, 1), Ds_Val(args, argc, 2), result);
}

DS_BUILTIN(F_DsListSetPre) {
    CDS_List* list = ListArg(args, argc);
    if (!list) return;
    list->Set(Arg_GetInt32(args, argc, 1), Ds_Val(args, argc, 2), nullptr);
    // The result is the value passed in, not one read back from the list.
    RValue_CopyInit(result, Ds_Val(args, argc, 2));
}

// The last column is the argument count; ds_list_add has -1 because it takes as many values as it
// is given.
const BuiltinFunctionEntry kRows[] = {
    {"ds_list_create", F_DsListCreate, 0},
    {"ds_list_destroy", F_DsListDestroy, 1},
    {"ds_list_clear", F_DsListClear, 1},
    {"ds_list_copy", F_DsListCopy, 2},
    {"ds_list_size", F_DsListSize, 1},
    {"ds_list_empty", F_DsListEmpty, 1},
    {"ds_list_add", F_DsListAdd, -1},
    {"ds_list_insert", F_DsListInsert, 3},
    {"ds_list_replace", F_DsListReplace, 3},
    {"ds_list_delete", F_DsListDelete, 2},
    {"ds_list_find_index", F_DsListFindIndex, 2},
    {"ds_list_find_value", F_DsListFindValue, 2},
    {"ds_list_is_map", F_DsListIsMap, 2},
    {"ds_list_is_list", F_DsListIsList, 2},
    {"ds_list_mark_as_list", F_DsListMarkAsList, 2},
    {"ds_list_mark_as_map", F_DsListMarkAsMap, 2},
    {"ds_list_sort", F_DsListSort, 2},
    {"ds_list_shuffle", F_DsListShuffle, 1},
    {"ds_list_write", F_DsListWrite, 1},
    {"ds_list_read", F_DsListRead, 2},
    {"ds_list_set", F_DsListSet, 3},
    {"ds_list_set_post", F_DsListSetPost, 3},
    {"ds_list_set_pre", F_DsListSetPre, 3},
};

}  // namespace

// The count comes from the array's size, so a new row needs no other change. kRows has static
// storage, which keeps the returned pointer valid.
DsBuiltinGroup DsList_Builtins() { return {kRows, int(sizeof(kRows) / sizeof(kRows[0]))}; }
