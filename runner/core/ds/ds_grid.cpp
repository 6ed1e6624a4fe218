/*
 * Keeps a two-dimensional grid of values in one row-major block that owns a reference for each
 * counted value. Whole-grid operations and SetCell write through the container's StoreSlot, which
 * handles the proxy and GC context per value. The Apply methods instead open one StoreScope and
 * run DsGrid_ApplyOp on each cell inside it. Sizes that are zero or negative leave the grid
 * without a block, so the code tests m_cells as well as the dimensions.
 */
#include "runner/core/ds/ds_grid.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "runner/core/ds/ds_gc_proxy.h"
#include "runner/core/ds/ds_grid_area.h"
#include "runner/core/gc.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/base/console.h"

namespace {
double ReadNumber(const RValue* v) { return RValue_Kind(v) == KIND_NUMBER ? v->real : RValue_ToReal(v); }

// Callers work out d before the call, so it may come from the cell that is released here.
void StoreReal(RValue* cell, double d) {
    RValue_Release(cell);
    cell->real = d;
    cell->flags = 0;
    cell->kind = KIND_NUMBER;
}

// The slot store without the proxy part (the callers hold the grid's store scope). The reference
// is taken before the old value goes, so value may be the cell itself.
void StoreValue(RValue* cell, const RValue* value) {
    RValue copy;
    RValue_CopyInit(&copy, value);
    RValue_Release(cell);
    *cell = copy;
}

// Multiplied in 64 bits, because 70000 x 70000 is 4,900,000,000 and fits no 32-bit integer. A
// dimension of zero or less counts as no cells.
uint64_t CellCount(int32_t width, int32_t height) {
    return width > 0 && height > 0 ? static_cast<uint64_t>(width) * static_cast<uint64_t>(height) : 0;
}

// The grid's proxy is the GC context while collected values are stored into its cells.
class StoreScope {
public:
    // The proxy must exist before it is pushed as context. Numbers and strings need neither, and
    // m_pushed makes the destructor pop only what was pushed.
    StoreScope(CDS_Container* grid, const RValue* value) : m_pushed(Ds_IsCollectedKind(value)) {
        if (!m_pushed) return;
        grid->EnsureProxy();
        GC_PushContext(grid->Proxy());
    }
    ~StoreScope() {
        if (m_pushed) GC_PopContext(1);
    }
    StoreScope(const StoreScope&) = delete;
    StoreScope& operator=(const StoreScope&) = delete;

private:
    bool m_pushed;
};
}  // namespace

// Adding 4 to 3 stores 7, and adding "cd" to "ab" stores "abcd". An operation not listed leaves
// the cell alone.
void DsGrid_ApplyOp(int op, RValue* cell, const RValue* value) {
    switch (op) {
    case DS_GRID_SET:
        StoreValue(cell, value);
        break;
    case DS_GRID_ADD:
        if (cell->kind == KIND_STRING && value->kind == KIND_STRING) {
            // Grown to fit: no length limit on the joined text.
            std::string joined = RValueString_Text(cell->str);
            joined += RValueString_Text(value->str);
            RValue_AssignString(cell, joined.c_str());
        } else if (cell->kind == KIND_STRING || value->kind == KIND_STRING || RValue_Kind(cell) == KIND_OBJECT ||
                   RValue_Kind(value) == KIND_OBJECT) {
            // A string with a non-string, or an object on either side, has no sum: the new value
            // replaces the old.
            StoreValue(cell, value);
        } else {
            StoreReal(cell, ReadNumber(cell) + ReadNumber(value));
        }
        break;
    case DS_GRID_MULTIPLY:
        // Multiplying with a string on either side leaves the cell unchanged.
        if (cell->kind == KIND_STRING || value->kind == KIND_STRING) break;
        StoreReal(cell, ReadNumber(cell) * ReadNumber(value));
        break;
    default:
        break;
    }
}

CDS_Grid::CDS_Grid(int32_t width, int32_t height) : CDS_Container(DS_KIND_GRID) { Allocate(width, height); }

// The cells go first because ReleaseCells takes their count from m_width and m_height. Detaching
// the proxy keeps later marking away from the destroyed grid.
CDS_Grid::~CDS_Grid() {
    ReleaseCells();
    VH_FREE(m_cells);
    m_cells = nullptr;
    m_width = 0;
    DetachProxy();
}

void CDS_Grid::GCMarkValues() const {
    uint64_t n = CellCount(m_width, m_height);
    for (uint64_t i = 0; m_cells && i < n; ++i) GC_PushMarkValue(&m_cells[i]);
}

RValue* CDS_Grid::Cell(int32_t x, int32_t y) const {
    if (!m_cells || x < 0 || y < 0 || x >= m_width || y >= m_height) return nullptr;
    // In a grid 4 wide, cell (1, 2) is at index 1 + 2 * 4 = 9.
    return &m_cells[static_cast<uint64_t>(x) + static_cast<uint64_t>(y) * static_cast<uint64_t>(m_width)];
}

void CDS_Grid::ReleaseCells() {
    if (!m_cells) return;
    uint64_t n = CellCount(m_width, m_height);
    for (uint64_t i = 0; i < n; ++i) {
        RValue_Release(&m_cells[i]);
        // Zeroed at once so that no cell still names a reference already given up, and another
        // pass finds only numbers.
        Ds_SetZero(&m_cells[i]);
    }
}

void CDS_Grid::Allocate(int32_t width, int32_t height) {
    // Must run before the dimensions change, since it counts the old block with them.
    ReleaseCells();
    uint64_t n = CellCount(width, height);
    m_width = width;
    m_height = height;
    if (n == 0) {
        VH_FREE(m_cells);
        m_cells = nullptr;
        return;
    }
    // A fresh zero-filled block: every cell is the number 0.
    VH_FREE(m_cells);
    // Cleared before the allocation, so m_cells never points at the freed block while VH_ALLOC
    // runs.
    m_cells = nullptr;
    m_cells = static_cast<RValue*>(VH_ALLOC(sizeof(RValue) * n));
}

// Going from 3 x 2 to 2 x 4 keeps the shared 2 x 2 corner at the same coordinates; the other new
// cells are 0. The old block keeps its references until the copies have taken their own.
void CDS_Grid::Resize(int32_t width, int32_t height) {
    uint64_t n = CellCount(width, height);
    auto* cells = n ? static_cast<RValue*>(VH_ALLOC(sizeof(RValue) * n)) : nullptr;
    int32_t w = std::min(width, m_width), h = std::min(height, m_height);
    for (int32_t x = 0; cells && m_cells && x < w; ++x)
        for (int32_t y = 0; y < h; ++y)
            StoreSlot(&cells[static_cast<uint64_t>(x) + static_cast<uint64_t>(y) * static_cast<uint64_t>(width)], Cell(x, y), true);
    ReleaseCells();
    VH_FREE(m_cells);
    m_cells = cells;
    m_width = width;
    m_height = height;
}

void CDS_Grid::Copy(const CDS_Grid* source) {
    // Copying a grid onto itself has to stop here: Allocate would release the very cells to be
    // read.
    if (!source || source == this) return;
    Allocate(source->m_width, source->m_height);
    if (!Proxy() && source->Proxy()) EnsureProxy();
    uint64_t n = m_cells && source->m_cells ? CellCount(m_width, m_height) : 0;
    for (uint64_t i = 0; i < n; ++i) StoreSlot(&m_cells[i], &source->m_cells[i], true);
}

void CDS_Grid::Clear(const RValue* value) {
    // The snapshot holds its own reference through the loop, so value may be one of the cells
    // being overwritten.
    RValue snap;
    RValue_CopyInit(&snap, value);
    for (int32_t x = 0; x < m_width; ++x)
        for (int32_t y = 0; m_cells && y < m_height; ++y) StoreSlot(Cell(x, y), &snap);
    RValue_Release(&snap);
}

// Coordinates outside the grid are ignored silently, while ApplyCell reports them.
void CDS_Grid::SetCell(int32_t x, int32_t y, const RValue* value) {
    if (RValue* cell = Cell(x, y)) StoreSlot(cell, value);
}

void CDS_Grid::ApplyCell(int32_t id, int op, int32_t x, int32_t y, const RValue* value) {
    RValue* cell = Cell(x, y);
    if (!cell) {
        Console_Printf("Grid %d, index out of bounds writing [%d,%d] - size is [%d,%d]\n", id, x, y, m_width, m_height);
        return;
    }
    // Opened after the bounds check, so a rejected write creates no proxy.
    StoreScope scope(this, value);
    DsGrid_ApplyOp(op, cell, value);
}

void CDS_Grid::ApplyRegion(int op, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value) {
    // One scope serves the whole region, as value is the same for every cell; DsGrid_ApplyOp
    // itself sets up no proxy or context.
    StoreScope scope(this, value);
    DsGridArea::Rect(*this, x1, y1, x2, y2).ForEach(*this, [&](int32_t, int32_t, RValue* cell) {
        DsGrid_ApplyOp(op, cell, value);
        return true;
    });
}

void CDS_Grid::ApplyDisk(int op, double cx, double cy, double r, const RValue* value) {
    // Must outlive the ForEach call, because the cells are written inside its callback.
    StoreScope scope(this, value);
    DsGridArea::Disk(*this, cx, cy, r).ForEach(*this, [&](int32_t, int32_t, RValue* cell) {
        DsGrid_ApplyOp(op, cell, value);
        return true;
    });
}
