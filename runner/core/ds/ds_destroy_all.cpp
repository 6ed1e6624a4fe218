#include "runner/core/ds/ds_destroy_all.h"

#include "runner/core/ds/ds_mutex.h"
#include "runner/core/ds/ds_table.h"
#include "runner/core/memory_manager.h"
#include "runner/core/async/async_load.h"

void Ds_DestroyAll() {
    DsMutexHold hold;
    // Maps and lists first, so their marked values destroy what they own; the count is read
    // again after every destruction.
    constexpr int kOrder[] = {DS_KIND_MAP, DS_KIND_LIST, DS_KIND_STACK, DS_KIND_QUEUE, DS_KIND_GRID, DS_KIND_PRIORITY};
    for (int kind : kOrder) {
        DsTable* t = Ds_Table(kind);
        for (int32_t i = 0; i < t->count; ++i) Ds_DestroyAt(kind, i);
    }
    AsyncLoad_SetMapId(-1);
}

void Ds_FreeTables() {
    DsMutexHold hold;
    Ds_DestroyAll();
    for (int kind = DS_KIND_FIRST; kind <= DS_KIND_LAST; ++kind) {
        DsTable* t = Ds_Table(kind);
        VH_FREE(t->slots);
        *t = DsTable{};
    }
}
