// Moving cells around a grid: grid-to-grid regions, sorting rows by a column, shuffling.
#include <algorithm>
#include <cstring>
#include <vector>

#include "runner/core/ds/ds_grid.h"
#include "runner/core/ds/ds_gc_proxy.h"
#include "runner/core/ds/ds_merge_sort.h"
#include "runner/core/gc.h"
#include "runner/core/base/random.h"

void CDS_Grid::ApplyGridRegion(int op, const CDS_Grid* source, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                               int32_t dx, int32_t dy) {
    if (!source) return;
    // 64-bit arithmetic: corners anywhere in the int32 range must not overflow.
    int64_t sx0 = std::max<int64_t>(std::min(x1, x2), 0), sx1 = std::min<int64_t>(source->m_width - 1, std::max(x1, x2));
    int64_t sy0 = std::max<int64_t>(std::min(y1, y2), 0), sy1 = std::min<int64_t>(source->m_height - 1, std::max(y1, y2));
    // Source columns that would land left of the target are dropped: with sx0 = 3 and dx = -2,
    // columns 3 and 4 would go to -2 and -1, so the walk covers column 5 onwards, which lands on
    // 0.
    if (dx < 0) sx0 -= dx;
    if (dy < 0) sy0 -= dy;
    int64_t tx = std::max(dx, 0), ty = std::max(dy, 0);
    int64_t ox = tx - sx0, oy = ty - sy0;
    // ox is the fixed step from source to target, so this keeps sx1 + ox inside the target: width
    // 10 and ox = 8 leave source columns up to 1.
    sx1 = std::min<int64_t>(sx1, m_width - 1 - ox);
    sy1 = std::min<int64_t>(sy1, m_height - 1 - oy);
    if (sx0 > sx1 || sy0 > sy1) return;

    if (!Proxy() && source->Proxy()) EnsureProxy();
    // Comes after EnsureProxy so that a proxy just made is the one pushed, and after the early
    // returns so that the single pop below balances it.
    GC_PushContext(Proxy());
    // Reading every source cell before it is overwritten when both are the same grid.
    bool xDown = tx > sx0, yDown = ty > sy0;
    for (int64_t i = 0; i <= sx1 - sx0; ++i) {
        // Columns 0..2 moved right by one go 2 to 3, 1 to 2, 0 to 1; when the columns stay in
        // place, the y direction gives the same protection.
        int64_t sx = xDown ? sx1 - i : sx0 + i;
        for (int64_t j = 0; j <= sy1 - sy0; ++j) {
            int64_t sy = yDown ? sy1 - j : sy0 + j;
            const RValue* from = source->Cell(static_cast<int32_t>(sx), static_cast<int32_t>(sy));
            RValue* to = Cell(static_cast<int32_t>(sx + ox), static_cast<int32_t>(sy + oy));
            if (from && to) DsGrid_ApplyOp(op, to, from);
        }
    }
    GC_PopContext(1);
}

void CDS_Grid::SortColumn(int32_t column, int32_t direction) {
    if (column < 0 || column >= m_width || !m_cells || m_height <= 0) return;
    std::vector<int32_t> rows(static_cast<size_t>(m_height));
    for (int32_t y = 0; y < m_height; ++y) rows[static_cast<size_t>(y)] = y;
    // Sorts row numbers while the cells stay put, so the comparison reads unchanged values
    // throughout.
    Ds_MergeSort(rows.data(), m_height, [&](int32_t a, int32_t b) {
        return Ds_Compare(Cell(column, a), Cell(column, b)) * direction < 0;
    });
    // Whole rows move as raw slots: no reference changes hands.
    size_t rowBytes = sizeof(RValue) * static_cast<size_t>(m_width);
    // A row can be overwritten before it is needed: for the order 2, 0, 1, row 1 takes old row 0,
    // which row 2 has already replaced.
    std::vector<RValue> old(m_cells, m_cells + static_cast<size_t>(m_width) * static_cast<size_t>(m_height));
    for (int32_t y = 0; y < m_height; ++y) {
        int32_t r = rows[static_cast<size_t>(y)];
        if (r != y) std::memcpy(Cell(0, y), &old[static_cast<size_t>(r) * static_cast<size_t>(m_width)], rowBytes);
    }
}

void CDS_Grid::Shuffle() {
    if (!m_cells || m_width <= 0 || m_height <= 0) return;
    // Widened before multiplying: 20000 x 20000 x 8 is 3.2 billion, past the int32 range.
    int64_t swaps = int64_t{m_width} * m_height * 8;
    for (int64_t k = 0; k < swaps; ++k) {
        int32_t xa = static_cast<int32_t>(Random_Int(m_width)), xb = static_cast<int32_t>(Random_Int(m_width));
        int32_t ya = static_cast<int32_t>(Random_Int(m_height)), yb = static_cast<int32_t>(Random_Int(m_height));
        if (xa == xb && ya == yb) continue;
        std::swap(*Cell(xa, ya), *Cell(xb, yb));
    }
}
