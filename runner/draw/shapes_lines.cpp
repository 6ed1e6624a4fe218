// Points, lines, thick lines and arrows.
#include "runner/core/draw_state.h"
#include "runner/draw/draw_batch.h"
#include "runner/draw/draw_state.h"
#include "runner/draw/shapes.h"
#include "runner/core/core_state.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float ox = kDrawPixelOffsetX, oy = kDrawPixelOffsetY;

// n vertices of a primitive kind (1 points, 2 lines, 4 triangles) at the drawing depth, moved by the
// shape pixel offset.
void Points16(int kind, const float* xy, const uint32_t* colours, int n) {
    DrawVertex16* v = DrawBatch_Shape16(kind, n);
    const float z = Core_State().draw.depth;
    for (int i = 0; i < n; ++i) v[i] = {xy[2 * i] + ox, xy[2 * i + 1] + oy, z, colours[i]};
}

// Two triangles around the segment, width / 2 to each side; the colours run from end to end.
void ThickLine(float x1, float y1, float x2, float y2, float width, uint32_t c1, uint32_t c2) {
    const float length = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
    if (length == 0) return;
    const float h = width / 2, ax = (x2 - x1) * h / length, ay = (y2 - y1) * h / length;
    const float xy[12] = {x1 - ay, y1 + ax, x2 - ay, y2 + ax, x2 + ay, y2 - ax,
                          x2 + ay, y2 - ax, x1 + ay, y1 - ax, x1 - ay, y1 + ax};
    const uint32_t c[6] = {c1, c2, c2, c2, c1, c1};
    Points16(4, xy, c, 6);
}
}  // namespace

void GR_Draw_Point(float x, float y) {
    const float xy[2] = {x, y};
    const uint32_t c = Core_State().draw.colour;
    Points16(1, xy, &c, 1);
}

void GR_Draw_PointColour(float x, float y, uint32_t colour) {
    const float xy[2] = {x, y};
    const uint32_t c = GR_Draw_WithAlpha(colour);
    Points16(1, xy, &c, 1);
}

void GR_Draw_Line(float x1, float y1, float x2, float y2) {
    const float xy[4] = {x1, y1, x2, y2};
    const uint32_t c[2] = {Core_State().draw.colour, Core_State().draw.colour};
    Points16(2, xy, c, 2);
}

void GR_Draw_LineColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2) {
    const float xy[4] = {x1, y1, x2, y2};
    const uint32_t c[2] = {GR_Draw_WithAlpha(c1), GR_Draw_WithAlpha(c2)};
    Points16(2, xy, c, 2);
}

void GR_Draw_LineWidth(float x1, float y1, float x2, float y2, float width) {
    ThickLine(x1, y1, x2, y2, width, Core_State().draw.colour, Core_State().draw.colour);
}

void GR_Draw_LineWidthColour(float x1, float y1, float x2, float y2, float width, uint32_t c1, uint32_t c2) {
    ThickLine(x1, y1, x2, y2, width, GR_Draw_WithAlpha(c1), GR_Draw_WithAlpha(c2));
}

// The head is a triangle of length `size` (at most the line's) and a third of it to each side.
void GR_Draw_Arrow(float x1, float y1, float x2, float y2, float size) {
    const float length = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
    if (length == 0) return;
    GR_Draw_Line(x1, y1, x2, y2);
    const float s = std::min(length, size), hx = (x2 - x1) * s / length, hy = (y2 - y1) * s / length;
    const float xy[6] = {x2 - hx - hy / 3, y2 - hy + hx / 3, x2, y2, x2 - hx + hy / 3, y2 - hy - hx / 3};
    DrawVertex24* v = DrawBatch_Shape24(4, 3);
    for (int i = 0; i < 3; ++i) v[i] = {0, 0, Core_State().draw.colour, xy[2 * i] + ox, xy[2 * i + 1] + oy, Core_State().draw.depth};
}
