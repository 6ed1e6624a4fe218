/*
 * Turns a rectangle or a disk into inclusive cell bounds clipped to a grid, for ForEach to walk;
 * an area that misses the grid ends up with x1 < x0 or y1 < y0, so the walk visits nothing.
 */
#include "runner/core/ds/ds_grid_area.h"

#include <algorithm>

namespace {
bool HasCells(const CDS_Grid& g) { return g.Width() > 0 && g.Height() > 0; }

// floor / ceil of a double clamped into [-1, limit] before it becomes an integer.
int32_t Clamp(double d, int32_t limit) {
    // The negated test also sends not-a-number, as from infinity minus infinity, to -1.
    if (!(d > -1)) return -1;
    if (d > limit) return limit;
    return static_cast<int32_t>(d);
}
}  // namespace

DsGridArea DsGridArea::Rect(const CDS_Grid& g, int32_t ax, int32_t ay, int32_t bx, int32_t by) {
    DsGridArea a;
    if (!HasCells(g)) return a;
    a.x0 = std::max(0, std::min(ax, bx));
    a.x1 = std::min(g.Width() - 1, std::max(ax, bx));
    a.y0 = std::max(0, std::min(ay, by));
    a.y1 = std::min(g.Height() - 1, std::max(ay, by));
    return a;
}

DsGridArea DsGridArea::Disk(const CDS_Grid& g, double cx, double cy, double r) {
    DsGridArea a;
    // A negative or not-a-number radius or centre covers nothing.
    if (!HasCells(g) || !(r >= 0) || std::isnan(cx) || std::isnan(cy)) return a;
    a.disk = true;
    a.cx = cx;
    a.cy = cy;
    a.r2 = r * r;
    // A disk beyond the right edge, such as width 10, cx 20, r 3, gets x0 = 10 and x1 = 9: empty.
    a.x0 = std::max(0, Clamp(std::floor(cx - r), g.Width()));
    a.x1 = std::min(g.Width() - 1, Clamp(std::ceil(cx + r), g.Width()));
    a.y0 = std::max(0, Clamp(std::floor(cy - r), g.Height()));
    a.y1 = std::min(g.Height() - 1, Clamp(std::ceil(cy + r), g.Height()));
    return a;
}
