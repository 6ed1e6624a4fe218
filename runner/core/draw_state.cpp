#include "runner/core/draw_state.h"

#include <algorithm>

namespace {
// Without the drawing area: the colour with the truncated alpha byte on every corner.
const uint32_t* PlainQuad(uint32_t colour, float alpha) {
    const uint32_t a = alpha > 0 ? uint32_t(std::min(alpha, 1.0f) * 255.0f) : 0;
    const uint32_t word = (colour & 0xFFFFFFu) | a << 24;
    std::fill(g_Core.draw.quad, g_Core.draw.quad + 4, word);
    return g_Core.draw.quad;
}
constinit ColourQuadMaker g_maker = PlainQuad;
}  // namespace

bool DrawState_InstallQuadMaker(ColourQuadMaker maker) {
    g_maker = maker ? maker : PlainQuad;
    return true;
}

const uint32_t* GR_Colour_MakeQuad(uint32_t colour, float alpha) { return g_maker(colour, alpha); }
