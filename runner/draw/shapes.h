#pragma once
// The 2D shape routines: vertices for the batcher at the current drawing depth, with the pixel
// offsets added. Routines without colour arguments draw in the draw colour word; colour arguments
// take the current alpha byte ("with alpha").
#include <cmath>
#include <cstdint>

// A whole right or bottom edge moves out by 0.01 so that the rasteriser covers its last pixel.
inline float Draw_PastWholeEdge(float edge) { return edge == std::floor(edge) ? edge + 0.01f : edge; }

void GR_Draw_Point(float x, float y);
void GR_Draw_PointColour(float x, float y, uint32_t colour);
void GR_Draw_Line(float x1, float y1, float x2, float y2);
void GR_Draw_LineColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2);
// A quad of two triangles; a line of length 0 draws nothing.
void GR_Draw_LineWidth(float x1, float y1, float x2, float y2, float width);
void GR_Draw_LineWidthColour(float x1, float y1, float x2, float y2, float width, uint32_t c1, uint32_t c2);
// A line and a head of at most size along it; length 0 draws nothing.
void GR_Draw_Arrow(float x1, float y1, float x2, float y2, float size);

// Only x2 and y2 get the pixel offsets; a whole right or bottom edge gets + 0.01. The outline is a
// line strip and the four corner points.
void GR_Draw_Rectangle(float x1, float y1, float x2, float y2, bool outline);
void GR_Draw_RectangleColour(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, uint32_t c3,
                             uint32_t c4, bool outline);
void GR_Draw_Triangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline);
void GR_Draw_TriangleColour(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t c1, uint32_t c2,
                            uint32_t c3, bool outline);
void GR_Draw_Button(float x1, float y1, float x2, float y2, bool up);
// Direction 1 grows from the right, 2 downwards, 3 upwards, others to the right.
void GR_Draw_Healthbar(float x1, float y1, float x2, float y2, float amount, uint32_t back, uint32_t min,
                       uint32_t mid, uint32_t max, int direction, bool showBack, bool showBorder);

void GR_Draw_EllipseCore(float x1, float y1, float x2, float y2, uint32_t centre, uint32_t edge, bool outline);
void GR_Draw_Circle(float x, float y, float r, bool outline);
void GR_Draw_CircleColour(float x, float y, float r, uint32_t centre, uint32_t edge, bool outline);
void GR_Draw_Ellipse(float x1, float y1, float x2, float y2, bool outline);
void GR_Draw_EllipseColour(float x1, float y1, float x2, float y2, uint32_t centre, uint32_t edge, bool outline);
void GR_Draw_RoundRect(float x1, float y1, float x2, float y2, float rx, float ry, bool outline);
void GR_Draw_RoundRectColour(float x1, float y1, float x2, float y2, float rx, float ry, uint32_t centre,
                             uint32_t edge, bool outline);

// Clears of the bound render targets (the batch is drawn first).
void GR_Draw_Clear(uint32_t colour);
void GR_Draw_ClearAlpha(uint32_t colour, float alpha);
void GR_Draw_ClearDepth(float depth);
void GR_Draw_ClearStencil(uint32_t stencil);
// The planes a clear writes, and the value each takes.
struct DrawClear {
    bool clearColour = false;  // the colour targets
    uint32_t colour = 0;  // alpha in the top byte
    bool clearDepth = false;   // the depth buffer
    float depth = 1.0f;        // 0 near .. 1 far
    bool clearStencil = false;  // the stencil buffer
    uint32_t stencil = 0;       // 0..255
};
void GR_Draw_ClearExt(const DrawClear& clear);
