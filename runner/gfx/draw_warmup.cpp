// Draws that make a software GL driver compile its pixel-pipeline variants at start-up. A driver such as
// llvmpipe compiles one per combination of program, blend, sampler, target formats and the texture's
// shape (power-of-two width and height or not), at the first draw that needs it: tens of
// milliseconds each, which would land in the first frames of a room. The runner's own draw path, in
// the state a frame draws with (the game's texture filter), paints small textures of each shape and
// plain colour into a throwaway target with depth, like the frame target. VH_GL_WARM_UP=0 in the
// environment leaves it out (for measuring the difference).
#include "runner/gfx/d3d_display.h"

#include "runner/gfx/batcher.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_draw.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

void GR_D3D_WarmUpDraws() {
    D3DDisplay& d = g_Display;
    if (!d.device || d.driver != GpuDriver::Hardware || !d.device->Adapter().software) return;
    if (const char* v = std::getenv("VH_GL_WARM_UP"); v && std::strcmp(v, "0") == 0) return;
    GRTexture* target = GR_D3D_CreateTexture(4, 4, 0, kCreateRenderTarget, 6);
    GRTexture* depth = GR_D3D_CreateTexture(4, 4, 0, kCreateDepth, 6);
    GR_D3D_PrepareTexture(target, false, -1);
    GR_D3D_PushTargets();
    GR_D3D_SetRenderTarget(0, target, depth);
    const uint32_t pixels[9] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
                                0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    // Opaque white vertices and tinted ones draw with different pixel stages.
    const uint32_t white[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    const uint32_t tinted[4] = {0xFFFFFFFEu, 0xFFFFFFFEu, 0xFFFFFFFEu, 0xFFFFFFFEu};
    const int shapes[][2] = {{2, 2}, {3, 2}, {2, 3}, {3, 3}};
    for (const auto& shape : shapes) {
        GRTexture* t = GR_D3D_CreateTextureFromPixels(pixels, sizeof pixels, shape[0], shape[1], nullptr, nullptr, 6);
        if (!t) continue;
        for (const uint32_t* colours : {white, tinted}) {
            GR_Texture_DrawQuad(t, 0, 0, 4, 0, 4, 4, 0, 4, 0, 0, 1, 1, colours);
            VertexBuilder_Flush();
        }
        GR_D3D_FreeTexture(t);
    }
    struct V { float x, y, z; uint32_t colour; };
    const V quad[4] = {{0, 0, 0, white[0]}, {4, 0, 0, white[0]}, {0, 4, 0, white[0]}, {4, 4, 0, white[0]}};
    if (void* dst = VertexBuilder_AllocVerts(5, nullptr, 16, 4)) std::memcpy(dst, quad, sizeof quad);
    VertexBuilder_Flush();
    GR_D3D_PopTargets();
    GR_D3D_FreeTexture(depth);
    GR_D3D_FreeTexture(target);
}
