/*
 * Keeps depth, draw alpha and corner-id mode as plain shared values, and builds quad colours that
 * GR_Colour_TagCorner marks while the mode is on.
 */
#include "runner/gfx/standins/draw_state.h"

#include <cmath>

namespace {
float g_depth = 0.0f;
float g_alpha = 1.0f;
bool g_cornerId = false;
}  // namespace

uint32_t GR_Colour_TagCorner(uint32_t colour, int corner) {
    if (!g_cornerId) return colour;
    // Both bits are cleared first so old colour bits cannot alter the number: corner 3 turns
    // 0xFF804020 into 0xFF814021.
    colour &= ~0x00010001u;
    if (corner & 1) colour |= 1u;
    if (corner & 2) colour |= 0x10000u;
    return colour;
}

void GR_Colour_MakeQuad(uint32_t colour, float alpha, uint32_t out[4]) {
    float a = std::round(alpha * 255.0f);
    // Clamping comes before the integer conversion, which is undefined for negative floats.
    a = a < 0 ? 0 : (a > 255 ? 255 : a);
    const uint32_t c = (colour & 0xFFFFFFu) | uint32_t(a) << 24;
    // Corners TL, TR, BR, BL carry the numbers 0, 1, 2, 3.
    for (int i = 0; i < 4; ++i) out[i] = GR_Colour_TagCorner(c, i);
}

float Graphics_GetDepth() { return g_depth; }
void Graphics_SetDepth(float depth) { g_depth = depth; }
float Draw_GetAlpha() { return g_alpha; }
void Draw_SetAlpha(float alpha) { g_alpha = alpha; }
bool Draw_CornerIdMode() { return g_cornerId; }
void Draw_SetCornerIdMode(bool on) { g_cornerId = on; }
bool Camera_ActiveIsPerspective() { return false; }
