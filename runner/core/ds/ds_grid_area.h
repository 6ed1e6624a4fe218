#pragma once
// The cells a rectangle or a disk covers, clipped to a grid, visited x-major.
#include <cmath>
#include <cstdint>

#include "runner/core/ds/ds_grid.h"

struct DsGridArea {
    int32_t x0 = 0, x1 = -1, y0 = 0, y1 = -1;  // inclusive; empty when x1 < x0 or y1 < y0
    bool disk = false;
    double cx = 0, cy = 0, r2 = 0;

    static DsGridArea Rect(const CDS_Grid& g, int32_t ax, int32_t ay, int32_t bx, int32_t by);
    static DsGridArea Disk(const CDS_Grid& g, double cx, double cy, double r);

    bool Contains(int32_t x, int32_t y) const {
        if (!disk) return true;
        double dx = x - cx, dy = y - cy;
        return dx * dx + dy * dy <= r2;
    }

    // f(x, y, cell) returns false to stop the walk.
    template <class F>
    void ForEach(const CDS_Grid& g, F f) const {
        for (int32_t x = x0; x <= x1; ++x)
            for (int32_t y = y0; y <= y1; ++y)
                if (Contains(x, y) && !f(x, y, g.Cell(x, y))) return;
    }
};
