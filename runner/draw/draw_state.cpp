#include "runner/draw/draw_state.h"

#include "runner/core/draw_state.h"
#include "runner/shell/colour.h"
#include "runner/shell/graphics_view.h"
#include "runner/core/core_state.h"

#include <algorithm>
#include <cmath>

namespace {

// In corner-id mode each corner carries its number in the lowest bits of red and blue, for shaders
// that tell the corners of a quad apart.
void CornerIds(uint32_t word, uint32_t out[4]) {
    for (int k = 0; k < 4; ++k) out[k] = Colour_NumberCorner(word, k);
}

// White is by far the most common tint, so its quads are kept for the last alpha asked for.
const uint32_t* MakeQuad(uint32_t colour, float alpha) {
    DrawState& s = g_Core.draw;
    if ((colour & 0xFFFFFFu) == 0xFFFFFFu) {
        if (!(std::fabs(alpha - s.whiteAlpha) <= 0.0001f)) {
            const uint32_t a = Colour_AlphaToByte(alpha);
            s.whiteAlpha = alpha;
            std::fill(s.whiteQuad, s.whiteQuad + 4, a << 24 | 0xFFFFFFu);
            CornerIds(a << 24 | 0xFFFFFFu, s.whiteCornerIdQuad);
        }
        return s.cornerIdMode ? s.whiteCornerIdQuad : s.whiteQuad;
    }
    const uint32_t word = Colour_SetAlpha(colour, Colour_AlphaToByte(alpha));
    if (s.cornerIdMode) CornerIds(word, s.quad);
    else std::fill(s.quad, s.quad + 4, word);
    return s.quad;
}

[[maybe_unused]] const bool g_quadMakerInstalled = DrawState_InstallQuadMaker(MakeQuad);

}  // namespace

void GR_Draw_SetColour(int32_t colour) {
    g_Core.draw.colour = Colour_SetAlpha(uint32_t(colour), g_Core.draw.AlphaByte());
}

void GR_Draw_SetAlpha(float alpha) {
    g_Core.draw.colour = Colour_SetAlpha(g_Core.draw.colour, Colour_AlphaToByte(alpha));
}

uint32_t GR_Draw_GetColour() { return g_Core.draw.colour; }
float GR_Draw_GetAlpha() { return g_Core.draw.Alpha(); }
uint32_t GR_Draw_WithAlpha(uint32_t colour) { return Colour_SetAlpha(colour, g_Core.draw.AlphaByte()); }

void Graphics_SetDepth(float depth) { g_Core.draw.depth = Graphics_ClampDepth(depth); }

void GR_Draw_SetCornerIdMode(bool on) { g_Core.draw.cornerIdMode = on; }
bool GR_Draw_GetCornerIdMode() { return g_Core.draw.cornerIdMode; }
