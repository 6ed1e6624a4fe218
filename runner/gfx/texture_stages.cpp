// Device textures on the device: unload and free, stage binding, the render-target stack, the stage
// default texture and frame render target, the largest texture size, viewport and scissor.
#include "platform/gpu/gpu_heap.h"
#include "runner/core/runtime_errors.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/render_state.h"
#include "runner/gfx/state_objects.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_format.h"
#include "runner/gfx/texture_group.h"
#include "runner/gfx/texture_predecode.h"
#include "runner/core/base/console.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int kStages = 8;
constexpr int kMaxLevel = 8;

struct TargetLevel {
    GRTexture* colour[4] = {};
    GRTexture* depth = nullptr;
};

int g_maxTextureSize = 2048;
int g_debugLevel = 0;
uint32_t g_swapCount = 0;
GRTexture* g_bound[kStages] = {};
GRTexture* g_stageDefault = nullptr;
GRTexture* g_frameTarget = nullptr;
TargetLevel g_levels[kMaxLevel + 1];
int g_top = 0;
int g_viewport[4] = {};
int g_scissor[4] = {};

void RemoveFromLevels(GRTexture* t) {
    for (int i = 0; i <= g_top; ++i) {
        for (auto& c : g_levels[i].colour)
            if (c == t) c = nullptr;
        if (g_levels[i].depth == t) g_levels[i].depth = nullptr;
    }
}

// The stage default texture's view, its objects made first when missing.
GpuView* DefaultView() {
    if (!g_stageDefault || !GR_D3D_PrepareTexture(g_stageDefault)) return nullptr;
    return g_stageDefault->d3d->srv;
}

void BindView(int stage, GpuView* view) {
    if (GpuDevice* device = GR_D3D_Device()) device->SetShaderResources(stage, 1, &view);
    ++g_swapCount;
}

void FreeOwned(GRTexture*& t) {
    if (t && GR_D3D_FreeTexture(t)) t = nullptr;
}

void LogLine(GRTexture* t, const char* what) {
    if (!t || t->textureId == -1) return;
    if (const TextureGroup* g = TextureGroup_FindByTexture(t->textureId)) {
        if (g_debugLevel > 0)
            Console_Printf("Texture %s - Group: \"%s\", Texture ID: %d, Width: %d, Height %d\n", what, g->name,
                           t->textureId, t->width, t->height);
    } else if (g_debugLevel >= 2) {
        Console_Printf("Texture %s - Group: None, Texture ID: %d, Width: %d, Height %d\n", what, t->textureId,
                       t->width, t->height);
    }
}
}  // namespace

int GR_D3D_MaxTextureSize() { return g_maxTextureSize; }

void GR_D3D_UpdateMaxTextureSize() {
    switch (GR_D3D_FeatureLevel()) {
        case GpuFeatureLevel::L9_1:
        case GpuFeatureLevel::L9_2: g_maxTextureSize = 2048; break;
        case GpuFeatureLevel::L9_3: g_maxTextureSize = 4096; break;
        case GpuFeatureLevel::L10_0:
        case GpuFeatureLevel::L10_1: g_maxTextureSize = 8192; break;
        case GpuFeatureLevel::L11_0:
        case GpuFeatureLevel::L11_1: g_maxTextureSize = 16384; break;
        default: g_maxTextureSize = 2048; break;
    }
}

void GR_D3D_SetTextureDebugLevel(int level) { g_debugLevel = level; }
int GR_D3D_TextureDebugLevel() { return g_debugLevel; }
uint32_t GR_D3D_TextureSwapCount() { return g_swapCount; }
void GR_D3D_LogTextureFlushed(GRTexture* t) { LogLine(t, "flushed"); }
void GR_D3D_LogTextureUnpacked(GRTexture* t) { LogLine(t, "unpacked"); }
void GR_D3D_PrefetchTexture(GRTexture*) {}
void GR_D3D_SetTexturePriority(GRTexture*, int) {}

void GR_D3D_UnloadTexture(GRTexture* t) {
    if (!t) return;
    VertexBuilder_ForgetTexture(t);
    RemoveFromLevels(t);
    for (int s = 0; s < kStages; ++s)
        if (g_bound[s] == t) GR_D3D_SetTextureStage(s, nullptr, true);
    // A flushed page decoded ahead goes too: its next draw decodes it again.
    TexturePredecode_Forget(t);
    const bool made = t->d3d != nullptr;
    GR_D3D_ReleaseTextureObjects(t);
    // The driver's storage just freed would otherwise stay resident in the heap.
    if (made) GpuHeap_GiveBackFree();
}

void GR_D3D_UnloadAllTextures(bool force) {
    for (GRTexture* t = GR_D3D_TextureListHead(); t; t = t->next)
        if (force || !(t->flags & kTexPersistent)) GR_D3D_UnloadTexture(t);
}

bool GR_D3D_FreeTexture(GRTexture* t) {
    if (!t) return false;
    VertexBuilder_ForgetTexture(t);
    g_RenderStateManager.ForgetTexture(t);
    if (t != g_frameTarget)
        for (int i = 0; i <= g_top; ++i)
            for (GRTexture* c : g_levels[i].colour)
                if (c == t) {
                    Error_Raise("Cannot free this surface - call surface_reset_target before calling surface_free\n");
                    return false;
                }
    RemoveFromLevels(t);
    for (int s = 0; s < kStages; ++s)
        if (g_bound[s] == t) {
            g_RenderStateManager.SetTexture(s, nullptr);
            GR_D3D_SetTextureStage(s, nullptr, false);
            g_bound[s] = nullptr;  // also when no device took the unbind
        }
    delete t;  // releases the objects, the owned source and the CPU copy; unlinks
    return true;
}

void GR_D3D_SetTexture(int stage, GRTexture* t) {
    g_RenderStateManager.SetTexture(stage, t);
    GR_D3D_SetTextureStage(stage, t, false);
}

void GR_D3D_SetTextureStage(int stage, GRTexture* t, bool forced) {
    if (stage < 0 || stage >= kStages) return;
    if (!forced) {
        if (g_bound[stage] == t) return;
        if (g_top > 0 && t) {
            if (g_levels[g_top].depth == t) {
                Console_PrintfDebug("Trying to set texture that is also bound as depth buffer - bailing...\n");
                return;
            }
            for (GRTexture* c : g_levels[g_top].colour)
                if (c == t) {
                    Console_PrintfDebug("Trying to set texture that is also bound as surface - bailing...\n");
                    return;
                }
        }
    }
    if (!GR_D3D_Device()) return;
    if (!t) {
        g_bound[stage] = nullptr;
        BindView(stage, DefaultView());
        return;
    }
    if (!g_bound[stage]) GR_D3D_MarkSamplerDirty(stage);
    g_bound[stage] = t;
    GR_D3D_PrepareTexture(t, true, int(g_RenderStateManager.GetAppliedSamplerState(stage, SS::mipenable)));
    if (t->d3d && t->d3d->srv) {
        BindView(stage, t->d3d->srv);
    } else {
        g_bound[stage] = nullptr;
        BindView(stage, DefaultView());
    }
}

void GR_D3D_ResetTextureStages() {
    if (!GR_D3D_Device()) return;
    GpuView* view = DefaultView();
    for (int s = 0; s < kStages; ++s) {
        g_bound[s] = nullptr;
        BindView(s, view);
    }
}

bool GR_D3D_StageHasTexture(int stage) { return stage >= 0 && stage < kStages && g_bound[stage]; }
GRTexture* GR_D3D_BoundTexture(int stage) { return stage >= 0 && stage < kStages ? g_bound[stage] : nullptr; }

bool GR_D3D_SetRenderTarget(int slot, GRTexture* t, GRTexture* depth) {
    if (slot < 0 || slot > 3) return false;
    VertexBuilder_Flush();
    g_levels[g_top].colour[slot] = t;
    if (slot == 0) g_levels[g_top].depth = depth ? depth : t;
    GR_D3D_ApplyTargets();
    return true;
}

bool GR_D3D_PushTargets() {
    if (g_top == kMaxLevel) return false;
    g_levels[g_top + 1] = g_levels[g_top];
    ++g_top;
    return true;
}

bool GR_D3D_PopTargets() {
    VertexBuilder_Flush();
    if (g_top > 0) --g_top;
    GR_D3D_ApplyTargets();
    return true;
}

void GR_D3D_SetFrameTargets() {
    VertexBuilder_Flush();
    g_levels[g_top] = g_levels[0];
    GR_D3D_ApplyTargets();
}

int GR_D3D_TargetTop() { return g_top; }

int GR_D3D_CurrentTargets(GRTexture* out[4]) {
    for (int i = 0; i < 4; ++i) out[i] = g_levels[g_top].colour[i];
    return 4;
}
GRTexture* GR_D3D_CurrentDepthTarget() { return g_levels[g_top].depth; }

bool GR_D3D_FrameTargetBound() {
    if (!g_frameTarget) return false;
    for (GRTexture* c : g_levels[g_top].colour)
        if (c == g_frameTarget) return true;
    return false;
}

void GR_D3D_MoveFrameToBackBuffer() {
    VertexBuilder_Flush();
    for (int level = 0; level <= g_top; ++level) {
        for (GRTexture*& c : g_levels[level].colour)
            if (c == g_frameTarget) c = nullptr;
        if (g_levels[level].depth == g_frameTarget) g_levels[level].depth = nullptr;
    }
    GR_D3D_ApplyTargets();
}

void GR_D3D_ApplyTargets() {
    GpuDevice* device = GR_D3D_Device();
    if (!device) return;
    GpuView* views[4] = {};
    GpuView* depthView = nullptr;
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        GRTexture* c = g_levels[g_top].colour[i];
        if (!c || !GR_D3D_PrepareTexture(c, false, -1) || !c->d3d->rtv) continue;
        if (c->d3d->flags & kD3DMultisampled) c->d3d->flags |= kD3DResolvePending;
        views[i] = c->d3d->rtv;
        any = true;
        for (int s = 0; s < kStages; ++s)
            if (g_bound[s] == c) GR_D3D_SetTextureStage(s, nullptr, true);
    }
    if (GRTexture* d = g_levels[g_top].depth; d && GR_D3D_PrepareTexture(d, false, -1)) depthView = d->d3d->dsv;
    if (!any && !depthView) {
        views[0] = g_Display.backBufferView;
        device->SetRenderTargets(4, views, nullptr);
        return;
    }
    device->SetRenderTargets(4, views, depthView);
}

void GR_D3D_CreateDeviceTextures() {
    FreeOwned(g_stageDefault);
    FreeOwned(g_frameTarget);
    const int size = std::min(GR_D3D_MaxTextureSize(), 16);
    g_stageDefault = GR_D3D_CreateTexture(size, size, 1, 0, 6);
    uint8_t white[16 * 16 * 4];
    std::memset(white, 0xFF, sizeof white);
    Graphics_CopySurface(g_stageDefault, 16, 16, white, sizeof white, 6);
    GR_D3D_RecreateFrameTarget();
}

void GR_D3D_RecreateFrameTarget() {
    // A frame in progress keeps drawing into the new target.
    const bool base = g_frameTarget && g_levels[0].colour[0] == g_frameTarget;
    FreeOwned(g_frameTarget);
    g_frameTarget = GR_D3D_CreateTexture(std::max(g_Display.windowWidth, 1), std::max(g_Display.windowHeight, 1), 0,
                                         kCreateRenderTarget | kCreatePersistent, 6);
    GR_D3D_PrepareTexture(g_frameTarget, false, -1);
    if (base) g_levels[0].colour[0] = g_frameTarget;
}

void GR_D3D_FreeDeviceTextures() {
    FreeOwned(g_frameTarget);
    FreeOwned(g_stageDefault);
    for (auto& b : g_bound) b = nullptr;
}

GRTexture* GR_D3D_FrameTarget() { return g_frameTarget; }
GRTexture* GR_D3D_StageDefaultTexture() { return g_stageDefault; }

bool GR_D3D_IsFormatSupported(uint32_t kind) {
    if (GpuDevice* device = GR_D3D_Device()) return device->FormatSupported(GR_Texture_GpuFormat(kind));
    return kind == 6 || kind == 9 || kind == 10 || (kind >= 12 && kind <= 15);
}

void GR_D3D_SetViewportRect(int x, int y, int width, int height) {
    g_viewport[0] = x;
    g_viewport[1] = y;
    g_viewport[2] = width;
    g_viewport[3] = height;
    std::memcpy(g_scissor, g_viewport, sizeof g_scissor);
    GpuDevice* device = GR_D3D_Device();
    if (!device) return;
    GpuViewport v;
    v.x = float(x);
    v.y = float(y);
    v.width = float(width);
    v.height = float(height);
    device->SetViewport(v);
    device->SetScissorRect(GpuRect{x, y, x + width, y + height});
}

void GR_D3D_SetScissor(int x, int y, int width, int height) {
    g_scissor[0] = x;
    g_scissor[1] = y;
    g_scissor[2] = width;
    g_scissor[3] = height;
    if (GpuDevice* device = GR_D3D_Device()) device->SetScissorRect(GpuRect{x, y, x + width, y + height});
}

// A new device starts with empty viewport and scissor rectangles, which clip every draw away.
void GR_D3D_ReapplyViewportScissor() {
    int scissor[4];
    std::memcpy(scissor, g_scissor, sizeof scissor);
    GR_D3D_SetViewportRect(g_viewport[0], g_viewport[1], g_viewport[2], g_viewport[3]);
    GR_D3D_SetScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
}

void GR_D3D_GetScissor(int out[4]) { std::memcpy(out, g_scissor, sizeof g_scissor); }

void GR_D3D_GetViewportRect(int out[4]) { std::memcpy(out, g_viewport, sizeof g_viewport); }
