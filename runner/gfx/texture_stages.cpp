// Device textures on the device: unload and free, stage binding, the render-target stack, the stage
// default texture and frame render target, the largest texture size, viewport and scissor.
#include "platform/gpu/gpu_heap.h"
#include "runner/gfx/gfx_state.h"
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
TextureStageState& Stages() { return Gfx_State().stages; }
// The render targets drawing goes to now.
TargetLevel& CurrentLevel() { return Stages().levels[Stages().top]; }

void RemoveFromLevels(GRTexture* t) {
    for (int i = 0; i <= Stages().top; ++i) {
        for (auto& c : Stages().levels[i].colour)
            if (c == t) c = nullptr;
        if (Stages().levels[i].depth == t) Stages().levels[i].depth = nullptr;
    }
}

// The stage default texture's view, its objects made first when missing.
GpuView* DefaultView() {
    if (!Stages().stageDefault || !GR_D3D_PrepareTexture(Stages().stageDefault)) return nullptr;
    return Stages().stageDefault->d3d->srv;
}

void BindView(int stage, GpuView* view) {
    if (GpuDevice* device = GR_D3D_Device()) device->SetShaderResources(stage, 1, &view);
    ++Stages().swapCount;
}

void FreeOwned(GRTexture*& t) {
    if (t && GR_D3D_FreeTexture(t)) t = nullptr;
}

void LogLine(GRTexture* t, const char* what) {
    if (!t || t->textureId == -1) return;
    if (const TextureGroup* g = TextureGroup_FindByTexture(t->textureId)) {
        if (Stages().debugLevel > 0)
            Console_Printf("Texture %s - Group: \"%s\", Texture ID: %d, Width: %d, Height %d\n", what, g->name,
                           t->textureId, t->width, t->height);
    } else if (Stages().debugLevel >= 2) {
        Console_Printf("Texture %s - Group: None, Texture ID: %d, Width: %d, Height %d\n", what, t->textureId,
                       t->width, t->height);
    }
}
}  // namespace

int GR_D3D_MaxTextureSize() { return Stages().maxTextureSize; }

void GR_D3D_UpdateMaxTextureSize() {
    switch (GR_D3D_FeatureLevel()) {
        case GpuFeatureLevel::L9_1:
        case GpuFeatureLevel::L9_2:
            Stages().maxTextureSize = 2048;
            break;
        case GpuFeatureLevel::L9_3:
            Stages().maxTextureSize = 4096;
            break;
        case GpuFeatureLevel::L10_0:
        case GpuFeatureLevel::L10_1:
            Stages().maxTextureSize = 8192;
            break;
        case GpuFeatureLevel::L11_0:
        case GpuFeatureLevel::L11_1:
            Stages().maxTextureSize = 16384;
            break;
        default:
            Stages().maxTextureSize = 2048;
            break;
    }
}

void GR_D3D_SetTextureDebugLevel(int level) { Stages().debugLevel = level; }
int GR_D3D_TextureDebugLevel() { return Stages().debugLevel; }
uint32_t GR_D3D_TextureSwapCount() { return Stages().swapCount; }
void GR_D3D_LogTextureFlushed(GRTexture* t) { LogLine(t, "flushed"); }
void GR_D3D_LogTextureUnpacked(GRTexture* t) { LogLine(t, "unpacked"); }
void GR_D3D_PrefetchTexture(GRTexture*) {}
void GR_D3D_SetTexturePriority(GRTexture*, int) {}

void GR_D3D_UnloadTexture(GRTexture* t) {
    if (!t) return;
    VertexBuilder_ForgetTexture(t);
    RemoveFromLevels(t);
    for (int s = 0; s < kGfxTextureStages; ++s)
        if (Stages().bound[s] == t) GR_D3D_SetTextureStage(s, nullptr, true);
    // A flushed page decoded ahead goes too: its next draw decodes it again.
    TexturePredecode_Forget(t);
    const bool made = t->d3d != nullptr;
    GR_D3D_ReleaseTextureObjects(t);
    // The driver's storage just freed would otherwise stay resident in the heap.
    if (made) GpuHeap_GiveBackFree();
}

// A persistent texture (the frame target) survives unless forced: its contents exist only on the
// device.
void GR_D3D_UnloadAllTextures(bool force) {
    for (GRTexture* t = GR_D3D_TextureListHead(); t; t = t->next)
        if (force || !(t->flags & kTexPersistent)) GR_D3D_UnloadTexture(t);
}

// A surface still set as a target is refused with the runtime error, the way game code learns to reset
// the target first; the frame target is exempt (it is freed while bound when the window changes).
bool GR_D3D_FreeTexture(GRTexture* t) {
    if (!t) return false;
    VertexBuilder_ForgetTexture(t);
    GR_RenderStates().ForgetTexture(t);
    if (t != Stages().frameTarget)
        for (int i = 0; i <= Stages().top; ++i)
            for (GRTexture* c : Stages().levels[i].colour)
                if (c == t) {
                    Error_Raise("Cannot free this surface - call surface_reset_target before calling surface_free\n");
                    return false;
                }
    RemoveFromLevels(t);
    for (int s = 0; s < kGfxTextureStages; ++s)
        if (Stages().bound[s] == t) {
            GR_RenderStates().SetTexture(s, nullptr);
            GR_D3D_SetTextureStage(s, nullptr, false);
            Stages().bound[s] = nullptr;  // also when no device took the unbind
        }
    delete t;  // releases the objects, the owned source and the CPU copy; unlinks
    return true;
}

void GR_D3D_SetTexture(int stage, GRTexture* t) {
    GR_RenderStates().SetTexture(stage, t);
    GR_D3D_SetTextureStage(stage, t, false);
}

// Binding a texture that is also a current target would read what is being drawn: refused unless
// forced. A texture that cannot be made binds the stage default in its place.
void GR_D3D_SetTextureStage(int stage, GRTexture* t, bool forced) {
    if (stage < 0 || stage >= kGfxTextureStages) return;
    if (!forced) {
        if (Stages().bound[stage] == t) return;
        if (Stages().top > 0 && t) {
            if (CurrentLevel().depth == t) {
                Console_PrintfDebug("Trying to set texture that is also bound as depth buffer - bailing...\n");
                return;
            }
            for (GRTexture* c : CurrentLevel().colour)
                if (c == t) {
                    Console_PrintfDebug("Trying to set texture that is also bound as surface - bailing...\n");
                    return;
                }
        }
    }
    if (!GR_D3D_Device()) return;
    if (!t) {
        Stages().bound[stage] = nullptr;
        BindView(stage, DefaultView());
        return;
    }
    if (!Stages().bound[stage]) GR_D3D_MarkSamplerDirty(stage);
    Stages().bound[stage] = t;
    GR_D3D_PrepareTexture(t, true, int(GR_RenderStates().GetAppliedSamplerState(stage, SS::mipenable)));
    if (t->d3d && t->d3d->srv) {
        BindView(stage, t->d3d->srv);
    } else {
        Stages().bound[stage] = nullptr;
        BindView(stage, DefaultView());
    }
}

void GR_D3D_ResetTextureStages() {
    if (!GR_D3D_Device()) return;
    GpuView* view = DefaultView();
    for (int s = 0; s < kGfxTextureStages; ++s) {
        Stages().bound[s] = nullptr;
        BindView(s, view);
    }
}

bool GR_D3D_StageHasTexture(int stage) { return stage >= 0 && stage < kGfxTextureStages && Stages().bound[stage]; }
GRTexture* GR_D3D_BoundTexture(int stage) {
    return stage >= 0 && stage < kGfxTextureStages ? Stages().bound[stage] : nullptr;
}

// Slot 0's depth target defaults to the colour target itself (its own depth storage).
bool GR_D3D_SetRenderTarget(int slot, GRTexture* t, GRTexture* depth) {
    if (slot < 0 || slot > 3) return false;
    VertexBuilder_Flush();
    CurrentLevel().colour[slot] = t;
    if (slot == 0) CurrentLevel().depth = depth ? depth : t;
    GR_D3D_ApplyTargets();
    return true;
}

// The new level starts as a copy of the one below, so a surface set on it replaces only its slot.
bool GR_D3D_PushTargets() {
    TextureStageState& stages = Stages();
    if (stages.top == kGfxMaxTargetLevel) return false;
    stages.levels[stages.top + 1] = stages.levels[stages.top];
    ++stages.top;
    return true;
}

bool GR_D3D_PopTargets() {
    VertexBuilder_Flush();
    if (Stages().top > 0) --Stages().top;
    GR_D3D_ApplyTargets();
    return true;
}

// The current level draws to the frame again without popping: pushed levels stay to be popped.
void GR_D3D_SetFrameTargets() {
    VertexBuilder_Flush();
    CurrentLevel() = Stages().levels[0];
    GR_D3D_ApplyTargets();
}

int GR_D3D_TargetTop() { return Stages().top; }

int GR_D3D_CurrentTargets(GRTexture* out[4]) {
    for (int i = 0; i < 4; ++i) out[i] = CurrentLevel().colour[i];
    return 4;
}
GRTexture* GR_D3D_CurrentDepthTarget() { return CurrentLevel().depth; }

bool GR_D3D_FrameTargetBound() {
    if (!Stages().frameTarget) return false;
    for (GRTexture* c : CurrentLevel().colour)
        if (c == Stages().frameTarget) return true;
    return false;
}

// Every level that drew into the frame target draws into the back buffer instead (a null slot).
void GR_D3D_MoveFrameToBackBuffer() {
    VertexBuilder_Flush();
    for (int level = 0; level <= Stages().top; ++level) {
        for (GRTexture*& c : Stages().levels[level].colour)
            if (c == Stages().frameTarget) c = nullptr;
        if (Stages().levels[level].depth == Stages().frameTarget) Stages().levels[level].depth = nullptr;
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
        GRTexture* c = CurrentLevel().colour[i];
        if (!c || !GR_D3D_PrepareTexture(c, false, -1) || !c->d3d->rtv) continue;
        if (c->d3d->flags & kD3DMultisampled) c->d3d->flags |= kD3DResolvePending;
        views[i] = c->d3d->rtv;
        any = true;
        for (int s = 0; s < kGfxTextureStages; ++s)
            if (Stages().bound[s] == c) GR_D3D_SetTextureStage(s, nullptr, true);
    }
    if (GRTexture* d = CurrentLevel().depth; d && GR_D3D_PrepareTexture(d, false, -1))
        depthView = d->d3d->dsv;
    if (!any && !depthView) {
        views[0] = GR_D3D_Display().backBufferView;
        device->SetRenderTargets(4, views, nullptr);
        return;
    }
    device->SetRenderTargets(4, views, depthView);
}

void GR_D3D_CreateDeviceTextures() {
    FreeOwned(Stages().stageDefault);
    FreeOwned(Stages().frameTarget);
    const int size = std::min(GR_D3D_MaxTextureSize(), 16);
    Stages().stageDefault = GR_D3D_CreateTexture(size, size, 1, 0, 6);
    uint8_t white[16 * 16 * 4];
    std::memset(white, 0xFF, sizeof white);
    Graphics_CopySurface(Stages().stageDefault, 16, 16, white, sizeof white, 6);
    GR_D3D_RecreateFrameTarget();
}

void GR_D3D_RecreateFrameTarget() {
    // A frame in progress keeps drawing into the new target.
    const bool base = Stages().frameTarget && Stages().levels[0].colour[0] == Stages().frameTarget;
    FreeOwned(Stages().frameTarget);
    Stages().frameTarget =
        GR_D3D_CreateTexture(std::max(GR_D3D_Display().windowWidth, 1), std::max(GR_D3D_Display().windowHeight, 1), 0,
                             kCreateRenderTarget | kCreatePersistent, 6);
    GR_D3D_PrepareTexture(Stages().frameTarget, false, -1);
    if (base) Stages().levels[0].colour[0] = Stages().frameTarget;
}

void GR_D3D_FreeDeviceTextures() {
    FreeOwned(Stages().frameTarget);
    FreeOwned(Stages().stageDefault);
    for (auto& b : Stages().bound) b = nullptr;
}

GRTexture* GR_D3D_FrameTarget() { return Stages().frameTarget; }

void GR_D3D_DropFrameTargetStorage() {
    GRTexture* frame = Stages().frameTarget;
    if (!frame || !frame->d3d) return;
    for (int level = 0; level <= Stages().top; ++level) {
        for (GRTexture* c : Stages().levels[level].colour)
            if (c == frame) return;
        if (Stages().levels[level].depth == frame) return;
    }
    for (GRTexture* b : Stages().bound)
        if (b == frame) return;
    // Not kept for the next target of its size either: it would stay resident all the same.
    if (frame->d3d->texture) frame->d3d->texture->reuseStorage = false;
    GR_D3D_ReleaseTextureObjects(frame);
}
GRTexture* GR_D3D_StageDefaultTexture() { return Stages().stageDefault; }

bool GR_D3D_IsFormatSupported(uint32_t kind) {
    if (GpuDevice* device = GR_D3D_Device()) return device->FormatSupported(GR_Texture_GpuFormat(kind));
    return kind == 6 || kind == 9 || kind == 10 || (kind >= 12 && kind <= 15);
}

bool GR_D3D_ViewportRectHeld(const GpuDevice* device, int x, int y, int width, int height) {
    const TextureStageState& s = Stages();
    return device && s.rectsHeldBy == device && s.viewport[0] == x && s.viewport[1] == y &&
           s.viewport[2] == width && s.viewport[3] == height && s.scissor[0] == x && s.scissor[1] == y &&
           s.scissor[2] == width && s.scissor[3] == height;
}

void GR_D3D_SetViewportRect(int x, int y, int width, int height) {
    if (GR_D3D_ViewportRectHeld(GR_D3D_Device(), x, y, width, height)) return;
    TextureStageState& s = Stages();
    GpuDevice* device = GR_D3D_Device();
    const int rect[4] = {x, y, width, height};
    std::memcpy(s.viewport, rect, sizeof rect);
    std::memcpy(s.scissor, rect, sizeof rect);
    s.rectsHeldBy = device;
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
    TextureStageState& s = Stages();
    s.scissor[0] = x;
    s.scissor[1] = y;
    s.scissor[2] = width;
    s.scissor[3] = height;
    GpuDevice* device = GR_D3D_Device();
    if (device) device->SetScissorRect(GpuRect{x, y, x + width, y + height});
    if (!device || s.rectsHeldBy != device) s.rectsHeldBy = nullptr;
}

void GR_D3D_ForgetDeviceRects() { Stages().rectsHeldBy = nullptr; }

// A new device starts with empty viewport and scissor rectangles, which clip every draw away.
void GR_D3D_ReapplyViewportScissor() {
    int scissor[4];
    std::memcpy(scissor, Stages().scissor, sizeof scissor);
    GR_D3D_ForgetDeviceRects();
    GR_D3D_SetViewportRect(Stages().viewport[0], Stages().viewport[1], Stages().viewport[2], Stages().viewport[3]);
    GR_D3D_SetScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
}

void GR_D3D_GetScissor(int out[4]) { std::memcpy(out, Stages().scissor, sizeof Stages().scissor); }

void GR_D3D_GetViewportRect(int out[4]) { std::memcpy(out, Stages().viewport, sizeof Stages().viewport); }
