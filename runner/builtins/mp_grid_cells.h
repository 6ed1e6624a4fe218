#pragma once
// One motion-planning grid's cells: cell (column c, row r) at index c * rows + r; 0 free, -1 blocked,
// positive values only during a search (distances from the start).
#include <cstddef>
#include <cstdint>
#include <vector>

struct CGrid {
    int32_t left = 0, top = 0;
    int32_t cellWidth = 1, cellHeight = 1;
    int32_t columns = 0, rows = 0;
    std::vector<int32_t> cells;

    bool Inside(int32_t c, int32_t r) const { return c >= 0 && c < columns && r >= 0 && r < rows; }
    int32_t& At(int32_t c, int32_t r) { return cells[size_t(c) * size_t(rows) + size_t(r)]; }
    int32_t At(int32_t c, int32_t r) const { return cells[size_t(c) * size_t(rows) + size_t(r)]; }
    // Column and row of a room position (truncated toward zero, as the cell arithmetic is); held to
    // -1 .. INT32_MAX, so a far position never wraps into the grid.
    int32_t ColumnOf(int64_t x) const { return Held((x - left) / cellWidth); }
    int32_t RowOf(int64_t y) const { return Held((y - top) / cellHeight); }
    static int32_t Held(int64_t v) { return v < -1 ? -1 : v > INT32_MAX ? INT32_MAX : int32_t(v); }

    bool FindPath(int32_t path, int32_t xs, int32_t ys, int32_t xg, int32_t yg, bool diagonal);
};

// The grid, or null for an id that names none.
CGrid* MpGrid_Get(int32_t grid);
