/*
 * Gives engine code access to lists by plain table index, where the adding and clearing functions
 * look the list up again on each call and do nothing when there is none.
 */
#include "runner/builtins/ds/ds_list_engine.h"

#include "runner/builtins/ds/ds_list.h"
#include "runner/builtins/ds/ds_mutex.h"
#include "runner/builtins/ds/ds_table.h"
#include "runner/core/runtime_errors.h"

int32_t DsList_AllocIndex() { return DsTable_AllocIndex(Ds_Table(DS_KIND_LIST)); }

int32_t DsList_Create() {
    DsMutexHold hold;
    return Ds_AddContainer(DS_KIND_LIST, new CDS_List());
}

CDS_List* DsList_Lookup(int32_t index) {
    auto* list = static_cast<CDS_List*>(Ds_Find(DS_KIND_LIST, index));
    // If Error_Raise returns, the caller still receives null.
    if (!list) Error_Raise("Data structure with index does not exist.");
    return list;
}

void DsList_AddInt64(int32_t index, int64_t value) {
    auto* list = static_cast<CDS_List*>(Ds_ValidateIndex(index, DS_KIND_LIST));
    if (!list) return;
    RValue v = {};
    v.i64 = value;
    v.kind = KIND_INT64;
    list->Add(&v);
}

void DsList_AddMap(int32_t index, int32_t mapIndex) {
    DsMutexHold hold;
    auto* list = static_cast<CDS_List*>(Ds_ValidateIndex(index, DS_KIND_LIST));
    if (!list) return;
    RValue v = {};
    v.real = mapIndex;
    v.kind = KIND_NUMBER;
    list->Add(&v);
    // Add takes the plain number, then the mark goes on the stored slot, which is the last one;
    // the mutex is held over both steps.
    list->GetItem(list->Size() - 1)->kind |= DS_MARK_MAP;
}

void DsList_Clear(int32_t index) {
    DsMutexHold hold;
    auto* list = static_cast<CDS_List*>(Ds_ValidateIndex(index, DS_KIND_LIST));
    if (list) list->Clear();
}
