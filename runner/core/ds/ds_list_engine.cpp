/*
 * Reaches lists by index: creates them in the table for their kind, looks them up, and appends to
 * or clears them once the index has been validated.
 */
#include "runner/core/ds/ds_list_engine.h"

#include "runner/core/ds/ds_list.h"
#include "runner/core/ds/ds_mutex.h"
#include "runner/core/ds/ds_table.h"
#include "runner/core/runtime_errors.h"

int32_t DsList_AllocIndex() { return DsTable_AllocIndex(Ds_Table(DS_KIND_LIST)); }

int32_t DsList_Create() {
    DsMutexHold hold;
    return Ds_AddContainer(DS_KIND_LIST, new CDS_List());
}

CDS_List* DsList_Lookup(int32_t index) {
    auto* list = static_cast<CDS_List*>(Ds_Find(DS_KIND_LIST, index));
    if (!list) Error_Raise("Data structure with index does not exist.");
    return list;
}

namespace {
// Validates index, then appends value (with marks added to its kind word).
void Append(int32_t index, RValue value, uint32_t marks) {
    auto* list = static_cast<CDS_List*>(Ds_ValidateIndex(index, DS_KIND_LIST));
    if (!list) return;
    list->Add(&value);
    // Add can move the storage, so the slot is fetched by position afterwards; the marks make
    // DestroyElements destroy the nested structure along with the element.
    list->GetItem(list->Size() - 1)->kind |= marks;
}
}  // namespace

void DsList_AddInt64(int32_t index, int64_t value) {
    RValue v = {};
    v.i64 = value;
    v.kind = KIND_INT64;
    Append(index, v, 0);
}

// The map's index is stored as a plain number; the mark alone tells it from an ordinary value.
void DsList_AddMap(int32_t index, int32_t mapIndex) {
    DsMutexHold hold;
    RValue v = {};
    v.real = mapIndex;
    v.kind = KIND_NUMBER;
    Append(index, v, DS_MARK_MAP);
}

void DsList_Clear(int32_t index) {
    // CDS_List::Clear takes DsMutex again underneath, so the lock has to be re-entrant.
    DsMutexHold hold;
    auto* list = static_cast<CDS_List*>(Ds_ValidateIndex(index, DS_KIND_LIST));
    if (list) list->Clear();
}
