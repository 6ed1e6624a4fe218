// The ds_priority built-ins.
#include "runner/builtins/ds/ds_builtin_util.h"
#include "runner/core/ds/ds_priority.h"
#include "runner/core/builtin_args.h"

namespace {

// The kind and the class in the template have to belong together. Callers test the result for null
// and otherwise do nothing.
CDS_Priority* PriorityArg(const RValue* args, int argc, int i = 0) {
    return Ds_Arg<CDS_Priority>(args, argc, i, DS_KIND_PRIORITY);
}

// Shared by the find built-ins, whose lookups return a pointer to a slot or null. For null the
// result is left unwritten, so no error value is made up here.
void CopyOf(RValue* result, const RValue* slot) {
    if (slot) Ds_ResultCopy(result, slot);
}

DS_BUILTIN(F_DsPriorityCreate) {
    // The queue is put in the table first, because the handle is made from the index which that
    // gives.
    Ds_MakeHandle(result, DS_KIND_PRIORITY, Ds_AddContainer(DS_KIND_PRIORITY, new CDS_Priority()));
}
DS_BUILTIN(F_DsPriorityClear) {
    if (CDS_Priority* p = PriorityArg(args, argc)) p->Clear();
}
DS_BUILTIN(F_DsPriorityCopy) {
    CDS_Priority* dst = PriorityArg(args, argc);
    if (!dst) return;
    // Reached once the destination in slot 0 is known; the source comes from slot 1.
    if (CDS_Priority* src = PriorityArg(args, argc, 1)) dst->Copy(src);
}
DS_BUILTIN(F_DsPrioritySize) {
    if (CDS_Priority* p = PriorityArg(args, argc)) Ds_ResultReal(result, p->Size());
}
DS_BUILTIN(F_DsPriorityEmpty) {
    if (CDS_Priority* p = PriorityArg(args, argc)) Ds_ResultReal(result, p->Empty() ? 1 : 0);
}
DS_BUILTIN(F_DsPriorityAdd) {
    // The value is in slot 1 and its priority in slot 2, the same order that
    // F_DsPriorityChangePriority uses.
    if (CDS_Priority* p = PriorityArg(args, argc)) p->Add(Ds_Val(args, argc, 1), Ds_Val(args, argc, 2));
}
DS_BUILTIN(F_DsPriorityChangePriority) {
    if (CDS_Priority* p = PriorityArg(args, argc)) p->ChangePriority(Ds_Val(args, argc, 1), Ds_Val(args, argc, 2));
}
DS_BUILTIN(F_DsPriorityFindPriority) {
    if (CDS_Priority* p = PriorityArg(args, argc)) CopyOf(result, p->FindPriority(Ds_Val(args, argc, 1)));
}
DS_BUILTIN(F_DsPriorityDeleteValue) {
    if (CDS_Priority* p = PriorityArg(args, argc)) p->DeleteValue(Ds_Val(args, argc, 1));
}
DS_BUILTIN(F_DsPriorityDeleteMin) {
    // DeleteMin fills the result itself, since the item is leaving the queue; F_DsPriorityFindMin
    // gets a slot that stays and copies from it. The two max built-ins follow the same split.
    if (CDS_Priority* p = PriorityArg(args, argc)) p->DeleteMin(result);
}
DS_BUILTIN(F_DsPriorityFindMin) {
    if (CDS_Priority* p = PriorityArg(args, argc)) CopyOf(result, p->FindMin());
}
DS_BUILTIN(F_DsPriorityDeleteMax) {
    if (CDS_Priority* p = PriorityArg(args, argc)) p->DeleteMax(result);
}
DS_BUILTIN(F_DsPriorityFindMax) {
    if (CDS_Priority* p = PriorityArg(args, argc)) CopyOf(result, p->FindMax());
}
DS_BUILTIN(F_DsPriorityWrite) { Ds_ResultWrite(result, PriorityArg(args, argc)); }
DS_BUILTIN(F_DsPriorityRead) {
    CDS_Priority* p = PriorityArg(args, argc);
    if (!p) return;
    const char* text = Arg_GetString(args, argc, 1);
    // The count is tested first, so slot 2 is read only when there are exactly three arguments;
    // otherwise the flag is false.
    p->ReadFromString(text, argc == 3 && Arg_GetBool(args, argc, 2));
}

// Destroying has no function of its own here: the row uses the shared F_DsDestroyChecked template
// with the kind filled in.
const BuiltinFunctionEntry kRows[] = {
    {"ds_priority_create", F_DsPriorityCreate, 0},
    {"ds_priority_destroy", F_DsDestroyChecked<DS_KIND_PRIORITY>, 1},
    {"ds_priority_clear", F_DsPriorityClear, 1},
    {"ds_priority_copy", F_DsPriorityCopy, 2},
    {"ds_priority_size", F_DsPrioritySize, 1},
    {"ds_priority_empty", F_DsPriorityEmpty, 1},
    {"ds_priority_add", F_DsPriorityAdd, 3},
    {"ds_priority_change_priority", F_DsPriorityChangePriority, 3},
    {"ds_priority_find_priority", F_DsPriorityFindPriority, 2},
    {"ds_priority_delete_value", F_DsPriorityDeleteValue, 2},
    {"ds_priority_delete_min", F_DsPriorityDeleteMin, 1},
    {"ds_priority_find_min", F_DsPriorityFindMin, 1},
    {"ds_priority_delete_max", F_DsPriorityDeleteMax, 1},
    {"ds_priority_find_max", F_DsPriorityFindMax, 1},
    {"ds_priority_write", F_DsPriorityWrite, 1},
    {"ds_priority_read", F_DsPriorityRead, 2},
};

}  // namespace

// The row count is worked out from the table, so a built-in added above is included without
// another edit.
DsBuiltinGroup DsPriority_Builtins() { return {kRows, int(sizeof(kRows) / sizeof(kRows[0]))}; }
