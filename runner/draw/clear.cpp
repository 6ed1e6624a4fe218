// Clears of the bound render targets. The batch is drawn first so that shapes queued before a clear
// land under it, not over it.
#include "runner/draw/shapes.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/state_objects.h"
#include "runner/shell/colour.h"

void GR_Draw_ClearExt(const DrawClear& clear) {
    VertexBuilder_Flush();
    const uint32_t flags =
        (clear.clearColour ? 1u : 0u) | (clear.clearDepth ? 2u : 0u) | (clear.clearStencil ? 4u : 0u);
    GR_D3D_Clear(clear.colour, clear.depth, clear.stencil, flags);
}

void GR_Draw_Clear(uint32_t colour) {
    GR_Draw_ClearExt({.clearColour = true, .colour = colour, .clearDepth = true, .clearStencil = true});
}

void GR_Draw_ClearAlpha(uint32_t colour, float alpha) { GR_Draw_Clear(colour | Colour_AlphaToByte(alpha) << 24); }

void GR_Draw_ClearDepth(float depth) { GR_Draw_ClearExt({.clearDepth = true, .depth = depth}); }

void GR_Draw_ClearStencil(uint32_t stencil) { GR_Draw_ClearExt({.clearStencil = true, .stencil = stencil}); }
