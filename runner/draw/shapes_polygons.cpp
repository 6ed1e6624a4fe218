// Rectangles, triangles, buttons and health bars: 24-byte vertices in the blank texture.
#include "runner/core/draw_state.h"
#include "runner/draw/draw_batch.h"
#include "runner/draw/draw_state.h"
#include "runner/draw/shapes.h"
#include "runner/shell/colour.h"
#include "runner/core/core_state.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
constexpr float ox = kDrawPixelOffsetX, oy = kDrawPixelOffsetY;

// Writes straight into the memory the batch returns, so xy must hold n pairs and colours n
// entries. Callers here use kind 4 for separate triangles, 3 for a connected line and 1 for single
// points; the depth comes from the shared draw state.
void Vertices24(int kind, const float* xy, const uint32_t* colours, int n) {
    DrawVertex24* v = DrawBatch_Shape24(kind, n);
    for (int i = 0; i < n; ++i) v[i] = {0, 0, colours[i], xy[2 * i], xy[2 * i + 1], Core_State().draw.depth};
}

void Rect(float x1, float y1, float x2, float y2, uint32_t colour, bool outline) {
    GR_Draw_RectangleColour(x1, y1, x2, y2, colour, colour, colour, colour, outline);
}
}  // namespace

// Colours of the corners top-left, top-right, bottom-right, bottom-left. The far corner moves out by a
// pixel (and past a whole edge), so the pixels at both corners given are covered.
void GR_Draw_RectangleColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, uint32_t c3,
                             uint32_t c4, bool outline) {
    x2 += ox;
    y2 += oy;
    // Only x is swapped; y is ordered by min and max below. The colours are not swapped, so c1
    // stays top-left whichever way round the points came.
    if (x2 < x1) std::swap(x1, x2);
    const float left = x1, right = Draw_PastWholeEdge(x2);
    const float top = std::min(y1, y2), bottom = Draw_PastWholeEdge(std::max(y1, y2));
    const uint32_t c[4] = {GR_Draw_WithAlpha(c1), GR_Draw_WithAlpha(c2), GR_Draw_WithAlpha(c3), GR_Draw_WithAlpha(c4)};
    if (!outline) {
        // Two triangles that meet on the top-left to bottom-right diagonal; cs has to list its
        // colours in the same order.
        const float xy[12] = {left, top, right, top, right, bottom, right, bottom, left, bottom, left, top};
        const uint32_t cs[6] = {c[0], c[1], c[2], c[2], c[3], c[0]};
        Vertices24(4, xy, cs, 6);
        return;
    }
    // The fifth point repeats the first to close the line; the pass for the corner pixels takes
    // just the first four.
    const float xy[10] = {left, top, right, top, right, bottom, left, bottom, left, top};
    const uint32_t cs[5] = {c[0], c[1], c[2], c[3], c[0]};
    Vertices24(3, xy, cs, 5);
    Vertices24(1, xy, cs, 4);  // the corner pixels
}

void GR_Draw_Rectangle(float x1, float y1, float x2, float y2, bool outline) {
    Rect(x1, y1, x2, y2, Core_State().draw.colour, outline);
}

void GR_Draw_TriangleColour(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t c1, uint32_t c2,
                            uint32_t c3, bool outline) {
    // The fourth point repeats the first to close the outline; the filled case passes 3 and leaves
    // it unread.
    const float xy[8] = {x1 + ox, y1 + oy, x2 + ox, y2 + oy, x3 + ox, y3 + oy, x1 + ox, y1 + oy};
    const uint32_t c[4] = {GR_Draw_WithAlpha(c1), GR_Draw_WithAlpha(c2), GR_Draw_WithAlpha(c3), GR_Draw_WithAlpha(c1)};
    if (outline) Vertices24(3, xy, c, 4);
    else Vertices24(4, xy, c, 3);
}

void GR_Draw_Triangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline) {
    const uint32_t c = Core_State().draw.colour;
    GR_Draw_TriangleColour(x1, y1, x2, y2, x3, y3, c, c, c, outline);
}

// A bevel of two triangles, light over dark (up) or dark over light, then the face in the draw colour.
void GR_Draw_Button(float x1, float y1, float x2, float y2, bool up) {
    const uint32_t light = 0xFFFFFF, dark = 0x808080;
    const uint32_t topLeft = up ? light : dark, bottomRight = up ? dark : light;
    GR_Draw_TriangleColour(x1, y1, x2, y1, x1, y2, topLeft, topLeft, topLeft, false);
    GR_Draw_TriangleColour(x1, y2, x2, y1, x2, y2, bottomRight, bottomRight, bottomRight, false);
    // Drawn last so that it covers the middle of the bevel: for 0, 0 to 100, 30 the face is passed
    // as 2, 2 to 98, 28.
    Rect(x1 + 2, y1 + 2, x2 - 2, y2 - 2, Core_State().draw.colour, false);
}

void GR_Draw_Healthbar(float x1, float y1, float x2, float y2, float amount, uint32_t back, uint32_t min,
                       uint32_t mid, uint32_t max, int direction, bool showBack, bool showBorder) {
    if (showBack) {
        Rect(x1, y1, x2, y2, back, false);
        if (showBorder) Rect(x1, y1, x2, y2, 0, true);
    }
    amount = std::clamp(amount, 0.0f, 100.0f);
    // An empty bar keeps its background but gets no fill; the negated test also holds for NaN.
    if (!(amount > 0)) return;
    const float f = amount / 100;
    switch (direction) {
        // One edge stays put: x2 for 1, y1 for 2, y2 for 3 and x1 otherwise. With x1 = 10, x2 =
        // 110 and amount 25, direction 1 moves x1 to 85.
        case 1: x1 = x2 - f * (x2 - x1); break;
        case 2: y2 = y1 + f * (y2 - y1); break;
        case 3: y1 = y2 - f * (y2 - y1); break;
        default: x2 = x1 + f * (x2 - x1); break;
    }
    // The two ranges meet at mid: 25 is halfway from min to mid, 50 takes the lower range with
    // factor 1, and 75 is halfway from mid to max.
    const uint32_t colour = amount > 50 ? Colour_Lerp(mid, max, (amount - 50) / 50) : Colour_Lerp(min, mid, amount / 50);
    Rect(x1, y1, x2, y2, colour, false);
    // The coordinates have shrunk by now, so this border encloses the filled part, while the one
    // above encloses the whole bar.
    if (showBorder) Rect(x1, y1, x2, y2, 0, true);
}
