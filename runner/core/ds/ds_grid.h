#pragma once
// ds_grid: a width x height array of values; cell (x, y) is cells[x + y * width], so rows are
// contiguous. Every loop over cells runs x outside and y inside (x-major); first-found results and
// ties follow that order. Rectangles are clipped to the grid, disks test each cell of their
// bounding square by squared distance.
#include <cstdint>

#include "runner/core/ds/ds_container.h"

enum DsGridOp : int32_t { DS_GRID_SET = 1, DS_GRID_ADD = 2, DS_GRID_MULTIPLY = 3 };

// Set, add or multiply one cell (any other op does nothing).
void DsGrid_ApplyOp(int op, RValue* cell, const RValue* value);

class CDS_Grid : public CDS_Container {
public:
    CDS_Grid(int32_t width, int32_t height);
    ~CDS_Grid() override;

    void GCMarkValues() const override;

    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    // Cell (x, y), or null outside the grid.
    RValue* Cell(int32_t x, int32_t y) const;

    // Releases every cell; a dimension 0 or less leaves no cells (the dimensions are kept), else
    // every cell holds the number 0.
    void Allocate(int32_t width, int32_t height);
    // Keeps the cells both sizes share; new cells hold 0.
    void Resize(int32_t width, int32_t height);
    // The source's size and cells; copying a grid onto itself changes nothing.
    void Copy(const CDS_Grid* source);
    // Every cell receives a copy of value.
    void Clear(const RValue* value);
    // Stores value into cell (x, y) without reporting; nothing outside the grid.
    void SetCell(int32_t x, int32_t y, const RValue* value);

    // Outside the grid prints "Grid %d, index out of bounds writing [%d,%d] - size is [%d,%d]\n"
    // (id for the message) on the output console and changes nothing.
    void ApplyCell(int32_t id, int op, int32_t x, int32_t y, const RValue* value);
    void ApplyRegion(int op, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value);
    void ApplyDisk(int op, double cx, double cy, double r, const RValue* value);
    // Applies op from source's rectangle to this grid at (dx, dy); source may be this grid.
    void ApplyGridRegion(int op, const CDS_Grid* source, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t dx,
                         int32_t dy);

    // Queries write into result; min and max leave it untouched for an empty area.
    void GetMax(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    void GetMin(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    void GetDiskMax(RValue* result, double cx, double cy, double r) const;
    void GetDiskMin(RValue* result, double cx, double cy, double r) const;
    // Mean of the cells holding reals (other kinds skipped); 0 for none.
    void GetMean(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    void GetDiskMean(RValue* result, double cx, double cy, double r) const;
    // Every cell read as a real argument (numeric strings and integer kinds too; other kinds raise).
    void GetSum(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
    // The cells holding reals only.
    void GetDiskSum(RValue* result, double cx, double cy, double r) const;
    void ValueExists(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value) const;
    void ValueX(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value) const;
    void ValueY(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value) const;
    void ValueDiskExists(RValue* result, double cx, double cy, double r, const RValue* value) const;
    void ValueDiskX(RValue* result, double cx, double cy, double r, const RValue* value) const;
    void ValueDiskY(RValue* result, double cx, double cy, double r, const RValue* value) const;

    // Orders whole rows by the cells of column (direction +1 ascending, -1 descending); a column
    // outside the grid is ignored.
    void SortColumn(int32_t column, int32_t direction);
    // width x height x 8 random swaps.
    void Shuffle();

    // Text form: out receives a new manager block.
    void WriteToString(char** out) const;
    // False for a header that is not a grid text (the grid is then unchanged) or a text whose
    // cells the data cannot hold.
    bool ReadFromString(const char* text, bool legacy);

private:
    void ReleaseCells();

    RValue* m_cells = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
};
