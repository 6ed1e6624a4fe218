// The grid's queries over rectangles and disks: extremes, mean, sum and value searches.
#include "runner/core/ds/ds_grid.h"
#include "runner/core/ds/ds_grid_area.h"
#include "runner/core/builtin_args.h"
#include "runner/core/core_state.h"
#include "runner/core/base/console.h"

namespace {
// Overwrites the fields without releasing what result held, so result must not own anything when
// passed in.
void SetNumber(RValue* result, double d) {
    result->real = d;
    result->flags = 0;
    result->kind = KIND_NUMBER;
}

// The earliest cell (x-major) that beats every later one; warn names the built-in whose mixed-kind
// warning is printed (checks on, exactly one of a compared pair a string).
void Select(const CDS_Grid& g, const DsGridArea& area, bool max, const char* warn, RValue* result) {
    const RValue* best = nullptr;
    bool mixed = false;
    // The walk tracks a pointer into the grid and copies just the winner at the end, so one
    // reference is taken however many cells lead for a while.
    area.ForEach(g, [&](int32_t, int32_t, RValue* cell) {
        if (!best) {
            best = cell;
            return true;
        }
        // Up to the first cell of the other sort, best is of the first cell's sort, so a mix of
        // strings and other kinds is noticed wherever it starts. The flag gives one warning per
        // query instead of one per pair.
        if (Core_State().runner.debugChecks && ((best->kind == KIND_STRING) != (cell->kind == KIND_STRING))) mixed = true;
        int c = Ds_Compare(best, cell);
        // Strict tests keep the earlier cell on a tie: for the maximum of 3, 7, 7 best moves to
        // the first 7 and stays there.
        if (max ? c < 0 : c > 0) best = cell;
        return true;
    });
    if (mixed) Console_Printf("Warning:: %s called on grid with mix of strings and numerical values\n", warn);
    if (best) Ds_CopyOut(best, result);
}

// Integer kinds and strings count in neither sum nor n: reals 2 and 4 beside a string give 6 / 2 =
// 3.
void Mean(const CDS_Grid& g, const DsGridArea& area, RValue* result) {
    double sum = 0;
    int64_t n = 0;
    area.ForEach(g, [&](int32_t, int32_t, RValue* cell) {
        if (cell->kind == KIND_NUMBER) {
            sum += cell->real;
            ++n;
        }
        return true;
    });
    SetNumber(result, n ? sum / static_cast<double>(n) : 0.0);
}

// The first cell equal to value, x-major; false when none.
bool FindValue(const CDS_Grid& g, const DsGridArea& area, const RValue* value, int32_t* fx, int32_t* fy) {
    bool found = false;
    area.ForEach(g, [&](int32_t x, int32_t y, RValue* cell) {
        // Equality is within dsEpsilon, and a pair that cannot be compared gives -2, so it does
        // not match.
        if (Ds_Compare(cell, value) != 0) return true;
        *fx = x;
        *fy = y;
        found = true;
        // Ends the walk at the first match: with the value at (2, 0) and (0, 3), column 0 is
        // finished first and (0, 3) is reported.
        return false;
    });
    return found;
}

enum class Answer { Exists, X, Y };

// Writes result once the walk is over: 1 or 0 for Exists, and -1 on a miss for X and Y, a
// coordinate no cell can have.
void Search(const CDS_Grid& g, const DsGridArea& area, const RValue* value, Answer answer, RValue* result) {
    int32_t x = -1, y = -1;
    bool found = FindValue(g, area, value, &x, &y);
    switch (answer) {
    case Answer::Exists:
        SetNumber(result, found ? 1 : 0);
        break;
    case Answer::X:
        SetNumber(result, found ? x : -1);
        break;
    case Answer::Y:
        SetNumber(result, found ? y : -1);
        break;
    }
}
}  // namespace

// The corners may come in either order and both are included: (3, 3) to (1, 1) covers nine cells
// of a 4 x 4 grid.
void CDS_Grid::GetMax(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    Select(*this, DsGridArea::Rect(*this, x1, y1, x2, y2), true, "ds_grid_get_max", result);
}

void CDS_Grid::GetMin(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    Select(*this, DsGridArea::Rect(*this, x1, y1, x2, y2), false, "ds_grid_get_min", result);
}

void CDS_Grid::GetDiskMax(RValue* result, double cx, double cy, double r) const {
    Select(*this, DsGridArea::Disk(*this, cx, cy, r), true, "ds_grid_get_max", result);
}

void CDS_Grid::GetDiskMin(RValue* result, double cx, double cy, double r) const {
    Select(*this, DsGridArea::Disk(*this, cx, cy, r), false, "ds_grid_get_disk_min", result);
}

void CDS_Grid::GetMean(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    Mean(*this, DsGridArea::Rect(*this, x1, y1, x2, y2), result);
}

// With centre (2, 2) and r = 1 this averages at most five cells, the centre and its four direct
// neighbours; (1, 1) is out because its squared distance 2 exceeds 1.
void CDS_Grid::GetDiskMean(RValue* result, double cx, double cy, double r) const {
    Mean(*this, DsGridArea::Disk(*this, cx, cy, r), result);
}

// Counts numeric strings, which GetMean skips: 2, "3" and 4 sum to 9 here, while their mean is 6 /
// 2 = 3. An empty area gives 0.
void CDS_Grid::GetSum(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const {
    double sum = 0;
    DsGridArea::Rect(*this, x1, y1, x2, y2).ForEach(*this, [&](int32_t, int32_t, RValue* cell) {
        sum += Arg_GetReal(cell, 1, 0);
        return true;
    });
    SetNumber(result, sum);
}

void CDS_Grid::GetDiskSum(RValue* result, double cx, double cy, double r) const {
    double sum = 0;
    DsGridArea::Disk(*this, cx, cy, r).ForEach(*this, [&](int32_t, int32_t, RValue* cell) {
        if (cell->kind == KIND_NUMBER) sum += cell->real;
        return true;
    });
    SetNumber(result, sum);
}

void CDS_Grid::ValueExists(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value) const {
    Search(*this, DsGridArea::Rect(*this, x1, y1, x2, y2), value, Answer::Exists, result);
}

void CDS_Grid::ValueX(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value) const {
    Search(*this, DsGridArea::Rect(*this, x1, y1, x2, y2), value, Answer::X, result);
}

// ValueX and ValueY each search anew in the same order, so they name the same cell as long as the
// grid, area, value and tolerance do not change between the calls.
void CDS_Grid::ValueY(RValue* result, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const RValue* value) const {
    Search(*this, DsGridArea::Rect(*this, x1, y1, x2, y2), value, Answer::Y, result);
}

void CDS_Grid::ValueDiskExists(RValue* result, double cx, double cy, double r, const RValue* value) const {
    Search(*this, DsGridArea::Disk(*this, cx, cy, r), value, Answer::Exists, result);
}

// A disk that covers nothing, such as one with a negative radius, gives -1.
void CDS_Grid::ValueDiskX(RValue* result, double cx, double cy, double r, const RValue* value) const {
    Search(*this, DsGridArea::Disk(*this, cx, cy, r), value, Answer::X, result);
}

void CDS_Grid::ValueDiskY(RValue* result, double cx, double cy, double r, const RValue* value) const {
    Search(*this, DsGridArea::Disk(*this, cx, cy, r), value, Answer::Y, result);
}
