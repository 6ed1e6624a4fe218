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
#include <utility>
#include <vector>

namespace {

bool WarmsUp() {
    const D3DDisplay& d = GR_D3D_Display();
    if (!d.device || d.driver != GpuDriver::Hardware || !d.device->Adapter().software) return false;
    const char* v = std::getenv("VH_GL_WARM_UP");
    return !v || std::strcmp(v, "0") != 0;
}

// Warm-ups registered from above, in the order they were: each runs on every device.
struct WarmUp {
    int present;
    void (*draws)();
    bool (*depth)();
};
std::vector<WarmUp>& Registered() {
    static std::vector<WarmUp> registered;
    return registered;
}

}  // namespace

void GR_D3D_DrawIntoWarmUpTarget(void (*draws)(), bool withDepth) {
    if (!WarmsUp()) return;
    GRTexture* target = GR_D3D_CreateTexture(4, 4, 0, kCreateRenderTarget, 6);
    GRTexture* depth = withDepth ? GR_D3D_CreateTexture(4, 4, 0, kCreateDepth, 6) : nullptr;
    GR_D3D_PrepareTexture(target, false, -1);
    GR_D3D_PushTargets();
    GR_D3D_SetRenderTarget(0, target, depth);
    draws();
    VertexBuilder_Flush();
    GR_D3D_PopTargets();
    if (depth) GR_D3D_FreeTexture(depth);
    GR_D3D_FreeTexture(target);
}

void GR_D3D_WarmUpTexturedQuads(const int (*shapes)[2], int count, const uint32_t colours[4]) {
    const uint32_t pixels[9] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu,
                                0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    for (int i = 0; i < count; ++i) {
        GRTexture* t = GR_D3D_CreateTextureFromPixels(pixels, sizeof pixels, shapes[i][0], shapes[i][1], nullptr, nullptr, 6);
        if (!t) continue;
        GR_Texture_DrawQuad(t, 0, 0, 4, 0, 4, 4, 0, 4, 0, 0, 1, 1, colours);
        VertexBuilder_Flush();
        GR_D3D_FreeTexture(t);
    }
}

void GR_D3D_DeviceWarmUpDraws(int part) {
    // Opaque white vertices and tinted ones draw with different pixel stages.
    const uint32_t white[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    const uint32_t tinted[4] = {0xFFFFFFFEu, 0xFFFFFFFEu, 0xFFFFFFFEu, 0xFFFFFFFEu};
    const int shapes[][2] = {{2, 2}, {3, 2}, {2, 3}, {3, 3}};
    if (part < 0 || part == 0) GR_D3D_WarmUpTexturedQuads(shapes, 4, white);
    if (part < 0 || part == 1) {
        struct V { float x, y, z; uint32_t colour; };
        const V quad[4] = {{0, 0, 0, white[0]}, {4, 0, 0, white[0]}, {0, 4, 0, white[0]}, {4, 4, 0, white[0]}};
        if (void* dst = VertexBuilder_AllocVerts(5, nullptr, 16, 4)) std::memcpy(dst, quad, sizeof quad);
    }
    if (part < 0 || part == 2) GR_D3D_WarmUpTexturedQuads(shapes, 4, tinted);
}

void GR_D3D_WarmUpDraws() {
    GR_D3D_DrawIntoWarmUpTarget([] { GR_D3D_DeviceWarmUpDraws(-1); });
}

void GR_D3D_WarmUpAfterPresent(int present, void (*draws)(), bool (*depth)()) {
    Registered().push_back({present, draws, depth});
}

void GR_D3D_RunWarmUpsDue(int64_t presented) {
    for (const WarmUp& w : Registered())
        if (w.present == presented) GR_D3D_DrawIntoWarmUpTarget(w.draws, !w.depth || w.depth());
}
