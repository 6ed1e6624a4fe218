// GR_D3D_Clear: device clears for whole targets, a drawn quad for a smaller viewport.
#include "runner/gfx/surface_hooks.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_table.h"
#include "runner/gfx/matrix.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/render_state.h"
#include "runner/gfx/state_objects.h"

#include <cstring>

namespace {

// A quad over the viewport through the batcher, with the shadow set for the clear.
void ClearByDrawing(GRTexture* const* targets, int count, uint32_t colour, float depth, uint32_t stencil,
                    uint32_t flags) {
    Matrix saved[3];
    for (int i = 0; i < 3; ++i) GR_Matrix_Get(i, &saved[i]);
    for (int i = 0; i < 3; ++i) GR_Matrix_Set(i, Matrix_Identity());
    GR_D3D_SaveStates();
    D3DStateBlock& b = GR_D3D_StateShadow().block;
    b.cullmode = 0;
    b.alphatestenable = 0;
    b.blendenable = 0;
    b.colorwriteenable = (flags & 1) ? 15 : 0;
    b.ztestenable = (flags & 2) ? 1 : 0;
    b.zfunc = 8;
    b.zwriteenable = (flags & 2) ? 1 : 0;
    b.stencilenable = (flags & 4) ? 1 : 0;
    b.stencilfunc = 8;
    b.stencilreadmask = b.stencilwritemask = 0xFFFFFFFF;
    b.stencilpass = 3;
    b.stencilref = stencil;
    GR_D3D_StateShadow().dirty |= SHADOW_ALL_STATES;
    const int shader = Shader_GetCurrent();
    Shader_SetCurrent(-1);
    struct V { float x, y, z; uint32_t colour; };
    const V quad[4] = {{-1, -1, depth, colour}, {-1, 1, depth, colour}, {1, -1, depth, colour}, {1, 1, depth, colour}};
    for (int i = 0; i < (count > 0 ? count : 1); ++i) {
        (void)targets;  // several targets would each be bound alone as target 0 (target levels come later)
        if (void* dst = VertexBuilder_AllocVerts(5, nullptr, 16, 4)) std::memcpy(dst, quad, sizeof quad);
        VertexBuilder_Flush();
    }
    for (int i = 0; i < 3; ++i) GR_Matrix_Set(i, saved[i]);
    GR_D3D_RestoreStates();
    Shader_SetCurrent(shader);
}

}  // namespace

void GR_D3D_Clear(uint32_t colour, float depth, uint32_t stencil, uint32_t flags) {
    D3DDisplay& d = GR_D3D_Display();
    GpuDevice* device = d.device;
    if (!device || flags == 0) return;
    GRTexture* targets[4] = {};
    const int count = GR_D3D_CurrentTargets(targets);
    GpuView* views[4] = {};
    int n = 0, width = d.windowWidth, height = d.windowHeight;
    for (int i = 0; i < count; ++i) {
        if (!targets[i] || !GR_D3D_PrepareTexture(targets[i]) || !targets[i]->d3d->rtv) continue;
        if (n == 0) {
            width = targets[i]->width;
            height = targets[i]->height;
        }
        views[n++] = targets[i]->d3d->rtv;
    }
    if (n == 0 && d.backBufferView) views[n++] = d.backBufferView;
    const bool whole = d.viewport[0] == 0 && d.viewport[1] == 0 && d.viewport[2] == static_cast<float>(width) &&
                       d.viewport[3] == static_cast<float>(height);
    if (!whole) {
        ClearByDrawing(targets, count, colour, depth, stencil, flags);
        return;
    }
    if ((flags & 1) && GR_D3D_FrameRedrawnWhole()) {
        views[0] = d.backBufferView;
        n = 1;
    }
    // The device's clear takes no state from the shadow, so the shadow stays as it is (marking it all
    // changed would rebuild every state object at the next draw).
    if (flags & 1) {
        const float rgba[4] = {(colour & 0xFF) / 255.0f, ((colour >> 8) & 0xFF) / 255.0f,
                               ((colour >> 16) & 0xFF) / 255.0f, ((colour >> 24) & 0xFF) / 255.0f};
        for (int i = 0; i < n; ++i) device->ClearRenderTargetView(views[i], rgba);
    }
    // Depth surfaces belong to the render-target levels, which come later; the window's own depth
    // buffer is cleared with the back buffer's frame.
}
