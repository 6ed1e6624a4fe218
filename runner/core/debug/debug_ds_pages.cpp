// The data-structure pages and setters of the debugger's reads. A page never reads outside its
// structure: a start beyond the end gives no items, a start column beyond the grid no columns.
#include <algorithm>

#include "runner/core/base/console.h"
#include "runner/core/debug/debug_serialise.h"
#include "runner/core/ds/ds_grid.h"
#include "runner/core/ds/ds_list.h"
#include "runner/core/ds/ds_map.h"
#include "runner/core/ds/ds_mutex.h"
#include "runner/core/ds/ds_priority.h"
#include "runner/core/ds/ds_queue.h"
#include "runner/core/ds/ds_stack.h"
#include "runner/core/ds/ds_table.h"

namespace {

// The cast is unchecked, so T must be the class that belongs to kind. A negative id gives null
// without a lookup.
template <class T>
T* Find(int kind, int32_t id) {
    return static_cast<T*>(id >= 0 ? Ds_Find(kind, id) : nullptr);
}

// The whole reply for a structure that does not exist: this one word stands where the total, or a
// grid's width, would be.
void Missing(DebugReply& out) { out.U32(0xFFFFFFFFu); }

// The old item goes first (left undefined), then the copy is stored.
void Replace(CDS_Container* ds, RValue* slot, const RValue* value) {
    // The slot is reset after the release so that StoreValue does not meet the released value
    // still in it.
    RValue_Release(slot);
    slot->i64 = 0;
    slot->flags = 0;
    slot->kind = KIND_UNDEFINED;
    ds->StoreValue(slot, value);
}

}  // namespace

// Writes the total and the page's item count, and returns the start the caller must use in place
// of its own. A negative start asks for everything: if the total exceeds one page, no items
// follow, but the total still tells the reader how much there is to page through.
int32_t Debug_WritePageHeader(DebugReply& out, int32_t total, int32_t start, int32_t* count) {
    int32_t n;
    if (start < 0) {
        start = 0;
        n = total <= kDebugPageItems ? total : 0;
    } else {
        // With 10 items, start 4 leaves 6, subject to the page limit; start 12 gives -2, clamped
        // to 0.
        n = std::clamp<int64_t>(int64_t(total) - start, 0, kDebugPageItems);
    }
    out.U32(uint32_t(total));
    out.U32(uint32_t(n));
    *count = n;
    return start;
}

void Debug_WriteDsList(DebugReply& out, int32_t id, int32_t start) {
    auto* list = Find<CDS_List>(DS_KIND_LIST, id);
    if (!list) return Missing(out);
    int32_t n;
    start = Debug_WritePageHeader(out, list->Size(), start, &n);
    for (int32_t i = 0; i < n; ++i) Debug_WriteRValue(out, list->GetItem(start + i));
}

// Items go out by ascending ItemAt index, the same index Debug_SetDsQueueItem takes.
void Debug_WriteDsQueue(DebugReply& out, int32_t id, int32_t start) {
    auto* queue = Find<CDS_Queue>(DS_KIND_QUEUE, id);
    if (!queue) return Missing(out);
    int32_t n;
    start = Debug_WritePageHeader(out, queue->Size(), start, &n);
    for (int32_t i = 0; i < n; ++i) Debug_WriteRValue(out, queue->ItemAt(start + i));
}

void Debug_WriteDsStack(DebugReply& out, int32_t id, int32_t start) {
    auto* stack = Find<CDS_Stack>(DS_KIND_STACK, id);
    if (!stack) return Missing(out);
    int32_t n;
    start = Debug_WritePageHeader(out, stack->Size(), start, &n);
    // Pages run from the highest storage index downwards: with 5 items and start 1, the first item
    // written is storage index 3.
    for (int32_t i = 0; i < n; ++i) Debug_WriteRValue(out, stack->ItemAt(stack->Size() - 1 - start - i));
}

// Each item is a value followed by its priority as a double. A priority that is not a plain number
// is sent as 0, so the layout of the reply stays the same.
void Debug_WriteDsPriority(DebugReply& out, int32_t id, int32_t start) {
    auto* priority = Find<CDS_Priority>(DS_KIND_PRIORITY, id);
    if (!priority) return Missing(out);
    int32_t n;
    start = Debug_WritePageHeader(out, priority->Size(), start, &n);
    for (int32_t i = 0; i < n; ++i) {
        Debug_WriteRValue(out, priority->ValueAt(start + i));
        const RValue* p = priority->PriorityAt(start + i);
        out.F64(RValue_Kind(p) == KIND_NUMBER ? p->real : 0);
    }
}

// A map has no positional index, so entries are numbered by walking the buckets in order and
// following each chain. The hold lasts for the whole function, covering both the size read and the
// walk. The count in the header is of key and value pairs.
void Debug_WriteDsMap(DebugReply& out, int32_t id, int32_t start) {
    DsMutexHold hold;
    auto* map = Find<CDS_Map>(DS_KIND_MAP, id);
    if (!map) return Missing(out);
    const int32_t size = map->Size();
    int32_t n;
    start = Debug_WritePageHeader(out, size, start, &n);
    const DsHashTable& table = map->Table();
    int32_t skipped = 0, written = 0;
    // The mask is also the last bucket's index, hence the inclusive bound; a table without buckets
    // is skipped.
    for (int32_t b = 0; table.buckets && b <= table.mask && written < n; ++b) {
        for (DsHashNode* node = table.buckets[b].first; node && written < n; node = node->next) {
            // Entries before the page still have to be walked, so a later page costs more steps.
            if (skipped < start) {
                ++skipped;
                continue;
            }
            Debug_WriteRValue(out, &node->entry->key);
            Debug_WriteRValue(out, &node->entry->value);
            ++written;
        }
    }
    // The header has already promised n pairs, so a walk that finds fewer is reported on the
    // console.
    if (written < n) Console_Printf("GetDSMap ERROR: mapSize=%d startIndex=%d count=%d\n", size, start, n);
}

// Grids are paged by column, with their own three-word header of width, height and columns sent. A
// negative start sends the whole grid if its cells fit the limit, otherwise no columns. Any other
// start sends that single column, so start 7 in a grid 20 wide sends column 7 alone.
void Debug_WriteDsGrid(DebugReply& out, int32_t id, int32_t start) {
    auto* grid = Find<CDS_Grid>(DS_KIND_GRID, id);
    if (!grid) return Missing(out);
    const int32_t width = grid->Width(), height = grid->Height();
    int32_t columns;
    if (start < 0) {
        start = 0;
        // The product is taken in 64 bits so that large dimensions cannot overflow before the
        // comparison.
        columns = int64_t(width) * height <= kDebugGridCells ? width : 0;
    } else {
        columns = start < width ? 1 : 0;
    }
    out.U32(uint32_t(width));
    out.U32(uint32_t(height));
    out.U32(uint32_t(columns));
    // Cells go out column by column, top row first within each.
    for (int32_t x = start; x < start + columns; ++x)
        for (int32_t y = 0; y < height; ++y) Debug_WriteRValue(out, grid->Cell(x, y));
}

// Returns false, changing nothing, when the grid or the cell is not found.
bool Debug_SetDsGridCell(int32_t id, int32_t column, int32_t row, const RValue* value) {
    auto* grid = Find<CDS_Grid>(DS_KIND_GRID, id);
    RValue* cell = grid ? grid->Cell(column, row) : nullptr;
    if (!cell) return false;
    grid->StoreValue(cell, value);
    return true;
}

bool Debug_SetDsListItem(int32_t id, int32_t index, const RValue* value) {
    auto* list = Find<CDS_List>(DS_KIND_LIST, id);
    RValue* slot = list ? list->GetItem(index) : nullptr;
    if (!slot) return false;
    Replace(list, slot, value);
    return true;
}

// The ordinal counts entries in the walk order of Debug_WriteDsMap, so a position read from a page
// names the same entry as long as the map has not changed in between. Only the value is replaced;
// the key stays.
bool Debug_SetDsMapValue(int32_t id, int32_t ordinal, const RValue* value) {
    DsMutexHold hold;
    auto* map = Find<CDS_Map>(DS_KIND_MAP, id);
    if (!map || ordinal < 0 || ordinal >= map->Size()) return false;
    const DsHashTable& table = map->Table();
    int32_t i = 0;
    for (int32_t b = 0; table.buckets && b <= table.mask; ++b)
        for (DsHashNode* node = table.buckets[b].first; node; node = node->next, ++i)
            if (i == ordinal) {
                map->StoreValue(&node->entry->value, value);
                return true;
            }
    return false;
}

// Changes the value at an index and leaves its priority as it was.
bool Debug_SetDsPriorityValue(int32_t id, int32_t index, const RValue* value) {
    auto* priority = Find<CDS_Priority>(DS_KIND_PRIORITY, id);
    RValue* slot = priority ? priority->ValueAt(index) : nullptr;
    if (!slot) return false;
    Replace(priority, slot, value);
    return true;
}

bool Debug_SetDsQueueItem(int32_t id, int32_t index, const RValue* value) {
    auto* queue = Find<CDS_Queue>(DS_KIND_QUEUE, id);
    RValue* slot = queue ? queue->ItemAt(index) : nullptr;
    if (!slot) return false;
    Replace(queue, slot, value);
    return true;
}

bool Debug_SetDsStackItem(int32_t id, int32_t index, const RValue* value) {
    auto* stack = Find<CDS_Stack>(DS_KIND_STACK, id);
    // The index counts from the same end as Debug_WriteDsStack. A negative one is refused first
    // because it would map past the last item: with 5 items, -1 becomes 5.
    RValue* slot = stack && index >= 0 ? stack->ItemAt(stack->Size() - 1 - index) : nullptr;
    if (!slot) return false;
    Replace(stack, slot, value);
    return true;
}
