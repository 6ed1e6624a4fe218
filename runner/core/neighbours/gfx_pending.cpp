#include "runner/core/neighbours/gfx_pending.h"

#include "platform/gpu/gpu_device.h"
#include "runner/core/memory_manager.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/render_state.h"
#include "runner/gfx/state_objects.h"

#include <cstring>
#include <vector>

// ---- device textures ----------------------------------------------------------------------------
namespace {
GRTexture* g_frameTarget = nullptr;
GRTexture* g_stages[8] = {};
GRTexture* g_levels[2] = {};  // colour target 0 of level 0 and of the pushed level (null = back buffer)
int g_top = 0;

void ReleaseObjects(GRTexture* t) {
    if (!t) return;
    Gpu_SafeRelease(t->srv);
    Gpu_SafeRelease(t->rtv);
    Gpu_SafeRelease(t->texture);
}

void FreeTexture(GRTexture*& t) {
    if (!t) return;
    g_RenderStateManager.ForgetTexture(t);
    for (auto& s : g_stages)
        if (s == t) s = nullptr;
    for (auto& l : g_levels)
        if (l == t) l = nullptr;
    ReleaseObjects(t);
    VH_FREE(t->pixels);
    delete t;
    t = nullptr;
}

std::vector<GRTexture*> g_table;
}  // namespace

bool GR_D3D_PrepareTexture(GRTexture* t) {
    GpuDevice* device = GR_D3D_Device();
    if (!t || !device) return false;
    if (t->texture) return true;
    GpuTextureDesc d;
    d.width = t->width;
    d.height = t->height;
    d.bind = GPU_BIND_SHADER_RESOURCE | (t->renderTarget ? uint32_t(GPU_BIND_RENDER_TARGET) : 0u);
    GR_D3D_CheckResult(device->CreateTexture2D(d, t->pixels, uint32_t(t->width) * 4, &t->texture),
                       "GR_D3D_Device->CreateTexture2D", __FILE__, __LINE__);
    if (!t->texture) return false;
    device->CreateView(GpuViewKind::ShaderResource, t->texture, &t->srv);
    if (t->renderTarget) device->CreateView(GpuViewKind::RenderTarget, t->texture, &t->rtv);
    return true;
}

void GR_D3D_CreateDeviceTextures() { GR_D3D_RecreateFrameTarget(); }
void GR_D3D_FreeDeviceTextures() { FreeTexture(g_frameTarget); }

void GR_D3D_RecreateFrameTarget() {
    const bool base = g_levels[0] == g_frameTarget && g_frameTarget;
    FreeTexture(g_frameTarget);
    g_frameTarget = new GRTexture;
    g_frameTarget->width = g_Display.windowWidth > 1 ? g_Display.windowWidth : 1;
    g_frameTarget->height = g_Display.windowHeight > 1 ? g_Display.windowHeight : 1;
    g_frameTarget->renderTarget = true;
    GR_D3D_PrepareTexture(g_frameTarget);
    if (base) g_levels[0] = g_frameTarget;
}

GRTexture* GR_D3D_FrameTarget() { return g_frameTarget; }

void GR_D3D_ResetStages() {
    for (int i = 0; i < 8; ++i) GR_D3D_SetTexture(i, nullptr);
}

void GR_D3D_SetTexture(int stage, GRTexture* t) {
    if (stage < 0 || stage >= 8) return;
    g_RenderStateManager.SetTexture(stage, t);
    GpuDevice* device = GR_D3D_Device();
    if (t && !GR_D3D_PrepareTexture(t)) t = nullptr;
    if (t && !g_stages[stage]) GR_D3D_MarkSamplerDirty(stage);
    g_stages[stage] = t;
    if (device) {
        GpuView* v = t ? t->srv : nullptr;
        device->SetShaderResources(stage, 1, &v);
    }
}

bool GR_D3D_StageHasTexture(int stage) { return stage >= 0 && stage < 8 && g_stages[stage]; }

void GR_D3D_SetBaseTarget(GRTexture* t) {
    g_top = 0;
    g_levels[0] = t;
}
void GR_D3D_PushBackBufferLevel() {
    g_top = 1;
    g_levels[1] = nullptr;
    GR_D3D_ApplyTargets();
}
void GR_D3D_PopTargetLevel() {
    g_top = 0;
    GR_D3D_ApplyTargets();
}
int GR_D3D_CurrentTargets(GRTexture* out[4]) {
    out[0] = g_levels[g_top];
    return out[0] ? 1 : 0;
}
void GR_D3D_ApplyTargets() {
    GpuDevice* device = GR_D3D_Device();
    if (!device) return;
    GRTexture* t = g_levels[g_top];
    GpuView* view = t && GR_D3D_PrepareTexture(t) ? t->rtv : g_Display.backBufferView;
    device->SetRenderTargets(1, &view, nullptr);
}

void GR_D3D_SetViewportRect(int x, int y, int width, int height) {
    GpuDevice* device = GR_D3D_Device();
    if (!device) return;
    GpuViewport v;
    v.x = static_cast<float>(x);
    v.y = static_cast<float>(y);
    v.width = static_cast<float>(width);
    v.height = static_cast<float>(height);
    device->SetViewport(v);
    device->SetScissorRect(GpuRect{x, y, x + width, y + height});
}

// ---- texture table -------------------------------------------------------------------------------
int GR_Texture_CreateFromPixels(int width, int height, const void* pixels, int length, int) {
    if (width <= 0 || height <= 0 || !pixels || length != width * height * 4) return -1;
    auto* t = new GRTexture;
    t->width = width;
    t->height = height;
    t->pixels = static_cast<uint32_t*>(VH_ALLOC(size_t(length)));
    std::memcpy(t->pixels, pixels, size_t(length));
    g_table.push_back(t);
    return static_cast<int>(g_table.size()) - 1;
}
GRTexture* GR_Texture_GetResident(int id) {
    if (id < 0 || id >= static_cast<int>(g_table.size())) return nullptr;
    GR_D3D_PrepareTexture(g_table[id]);
    return g_table[id];
}
void GR_Texture_ResetTable() {
    for (auto*& t : g_table) FreeTexture(t);
    g_table.clear();
}
void GR_Texture_ReleaseDeviceObjects() {
    for (GRTexture* t : g_table) ReleaseObjects(t);
}
void GR_Texture_FreeAll() { GR_Texture_ResetTable(); }

// ---- shaders, surfaces, rooms, vertex buffers ---------------------------------------------------
namespace {
int g_currentShader = -1;
}
int Shader_GetCurrent() { return g_currentShader; }
void Shader_SetCurrent(int shader) { g_currentShader = shader; }
void Shader_ReleaseDeviceObjects() {}
void Shader_RecreateDeviceObjects() {}
void Surface_FreeAll() {}
int Surface_CurrentTarget() { return -1; }
float Surface_RenderTargetSign() { return 1.0f; }
void Room_GetCurrentSize(int* width, int* height) {
    *width = 1;
    *height = 1;
}
void VertexBuffer_ReleaseDeviceBuffers() {}
