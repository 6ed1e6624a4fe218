// Circles, ellipses and rounded rectangles, stepped by the circle table.
#include "runner/core/draw_state.h"
#include "runner/draw/circle_table.h"
#include "runner/draw/draw_batch.h"
#include "runner/draw/draw_state.h"
#include "runner/draw/shapes.h"
#include "runner/core/core_state.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
constexpr float ox = kDrawPixelOffsetX, oy = kDrawPixelOffsetY;

struct Point {
    float x, y;  // room units, the pixel offset applied
};

}  // namespace

// The bounding box's corners in either order. An outline is a strip through the table's precision + 1
// rim points; a filled one is a fan of triangles from the centre, coloured centre to edge.
void GR_Draw_EllipseCore(float x1, float y1, float x2, float y2, uint32_t centre, uint32_t edge, bool outline) {
    // Both corners shift by the same offset, so the centre moves and the radii do not change.
    x1 += ox, x2 += ox, y1 += oy, y2 += oy;
    const float rx = std::fabs(x1 - x2) / 2, ry = std::fabs(y1 - y2) / 2;
    const float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, z = Core_State().draw.depth;
    const CircleTable t = GR_Draw_GetCircleTable();
    // Read for k from 0 to precision inclusive, so the table needs precision + 1 entries, the last
    // one closing the curve. The edge colour is used as given; callers apply the alpha beforehand
    // where it is wanted.
    const auto rim = [&](int k) { return DrawVertex16{cx + rx * t.cos[k], cy + ry * t.sin[k], z, edge}; };
    if (outline) {
        DrawVertex16* v = DrawBatch_Shape16(3, t.precision + 1);
        for (int k = 0; k <= t.precision; ++k) v[k] = rim(k);
        return;
    }
    // Separate triangles, so the centre is written again for each one and neighbours repeat a rim
    // point: a precision of 24 takes 72 vertices, where the outline takes 25.
    DrawVertex16* v = DrawBatch_Shape16(4, 3 * t.precision);
    for (int k = 0; k < t.precision; ++k) {
        v[3 * k] = {cx, cy, z, centre};
        v[3 * k + 1] = rim(k);
        v[3 * k + 2] = rim(k + 1);
    }
}

// Turns centre and radius into a bounding box. A negative radius only exchanges the corners, which
// the core accepts in either order.
void GR_Draw_Circle(float x, float y, float r, bool outline) {
    GR_Draw_EllipseCore(x - r, y - r, x + r, y + r, Core_State().draw.colour, Core_State().draw.colour, outline);
}

void GR_Draw_CircleColour(float x, float y, float r, uint32_t centre, uint32_t edge, bool outline) {
    GR_Draw_EllipseCore(x - r, y - r, x + r, y + r, GR_Draw_WithAlpha(centre), GR_Draw_WithAlpha(edge), outline);
}

void GR_Draw_Ellipse(float x1, float y1, float x2, float y2, bool outline) {
    GR_Draw_EllipseCore(x1, y1, x2, y2, Core_State().draw.colour, Core_State().draw.colour, outline);
}

void GR_Draw_EllipseColour(float x1, float y1, float x2, float y2, uint32_t centre, uint32_t edge, bool outline) {
    GR_Draw_EllipseCore(x1, y1, x2, y2, GR_Draw_WithAlpha(centre), GR_Draw_WithAlpha(edge), outline);
}

namespace {
// The centre, the rim in four quarter arcs around the inner corners (n + 4 points, the quarters
// share none), and the first rim point again.
void RoundRectCore(float left, float top, float right, float bottom, float radiusX, float radiusY, uint32_t centre,
                   uint32_t edge, bool outline) {
    const CircleTable t = GR_Draw_GetCircleTable();
    const int n = t.precision;
    const float w = std::fabs(right - left), h = std::fabs(bottom - top);
    // The radii act as full corner widths and heights, since the arcs below use half of them. With
    // w = 100 and radiusX = 20 the arc radius is 10 and dx is 40, so the arc ends 50 from the
    // centre, on the edge. Capping at w keeps dx from going negative; at the cap the corners meet
    // in the middle.
    const float rx = std::min(w, radiusX), ry = std::min(h, radiusY);
    // The pixel offset enters once, through the centre; the corner centres and rim points are all
    // derived from it.
    const float cx = (left + right) / 2 + ox, cy = (top + bottom) / 2 + oy;
    const float dx = w / 2 - rx / 2, dy = h / 2 - ry / 2;
    std::vector<Point> p;
    // One centre, n + 4 rim points and the repeated first rim point.
    p.reserve(size_t(n) + 6);
    p.push_back({cx, cy});
    // The order follows the signs of cosine and sine over a full turn, so quarter q of the table
    // bends outwards at corner q.
    const Point corners[4] = {{cx + dx, cy + dy}, {cx - dx, cy + dy}, {cx - dx, cy - dy}, {cx + dx, cy - dy}};
    // Both ends are included, so a boundary entry is used by two corners and the gap between those
    // points becomes a straight side. With n = 24 the runs are 0-6, 6-12, 12-18 and 18-24, 28
    // points in all.
    for (int q = 0; q < 4; ++q)
        for (int k = q * n / 4; k <= (q + 1) * n / 4; ++k)
            p.push_back({corners[q].x + rx / 2 * t.cos[k], corners[q].y + ry / 2 * t.sin[k]});
    // Closes the outline, and gives the last triangle of the fan its p[i + 2].
    p.push_back(p[1]);
    const float z = Core_State().draw.depth;
    if (outline) {
        // Starts at p[1] to leave out the centre, which only the filled shape uses.
        DrawVertex24* v = DrawBatch_Shape24(3, n + 5);
        for (int i = 0; i < n + 5; ++i) v[i] = {0, 0, edge, p[size_t(i) + 1].x, p[size_t(i) + 1].y, z};
        return;
    }
    DrawVertex24* v = DrawBatch_Shape24(4, 3 * (n + 4));
    for (int i = 0; i < n + 4; ++i) {
        v[3 * i] = {0, 0, centre, cx, cy, z};
        v[3 * i + 1] = {0, 0, edge, p[size_t(i) + 1].x, p[size_t(i) + 1].y, z};
        v[3 * i + 2] = {0, 0, edge, p[size_t(i) + 2].x, p[size_t(i) + 2].y, z};
    }
}

void RoundRect(float x1, float y1, float x2, float y2, float rx, float ry, uint32_t centre, uint32_t edge,
               bool outline) {
    // Puts the corners in order first, so the whole-edge adjustment is applied to the larger x and
    // y.
    const float left = std::min(x1, x2), top = std::min(y1, y2);
    const float right = Draw_PastWholeEdge(std::max(x1, x2)), bottom = Draw_PastWholeEdge(std::max(y1, y2));
    RoundRectCore(left, top, right, bottom, rx, ry, centre, edge, outline);
}
}  // namespace

void GR_Draw_RoundRect(float x1, float y1, float x2, float y2, float rx, float ry, bool outline) {
    RoundRect(x1, y1, x2, y2, rx, ry, Core_State().draw.colour, Core_State().draw.colour, outline);
}

void GR_Draw_RoundRectColour(float x1, float y1, float x2, float y2, float rx, float ry, uint32_t centre,
                             uint32_t edge, bool outline) {
    RoundRect(x1, y1, x2, y2, rx, ry, GR_Draw_WithAlpha(centre), GR_Draw_WithAlpha(edge), outline);
}
