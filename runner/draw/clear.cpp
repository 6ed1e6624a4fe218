// Clears of the bound render targets. The batch is drawn first so that shapes queued before a clear
// land under it, not over it.
#include "runner/draw/shapes.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/state_objects.h"
#include "runner/shell/colour.h"

void GR_Draw_ClearExt(bool clearColour, uint32_t colour, bool clearDepth, float depth, bool clearStencil,
                      uint32_t stencil) {
    VertexBuilder_Flush();
    const uint32_t flags = (clearColour ? 1u : 0u) | (clearDepth ? 2u : 0u) | (clearStencil ? 4u : 0u);
    GR_D3D_Clear(colour, depth, stencil, flags);
}

void GR_Draw_Clear(uint32_t colour) { GR_Draw_ClearExt(true, colour, true, 1.0f, true, 0); }

void GR_Draw_ClearAlpha(uint32_t colour, float alpha) { GR_Draw_Clear(colour | Colour_AlphaToByte(alpha) << 24); }

void GR_Draw_ClearDepth(float depth) { GR_Draw_ClearExt(false, 0, true, depth, false, 0); }

void GR_Draw_ClearStencil(uint32_t stencil) { GR_Draw_ClearExt(false, 0, false, 1.0f, true, stencil); }
