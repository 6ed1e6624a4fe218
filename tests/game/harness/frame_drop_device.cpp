#include "tests/game/harness/frame_drop_device.h"

#include "runner/draw/app_surface.h"
#include "runner/draw/surface.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_predecode.h"
#include "runner/gfx/texture_table.h"

namespace kitchen {

namespace {

bool Holds(const GRTexture* t, const GpuTexture* texture) {
    return t && t->d3d && texture && (t->d3d->texture == texture || t->d3d->msTexture == texture);
}

// The window's back buffer, the frame render target and the application surface: what a frame is
// drawn into and shown from.
bool IsFrameTarget(const GpuTexture* t) {
    if (!t) return false;
    if (t->backBuffer || Holds(GR_D3D_FrameTarget(), t)) return true;
    const int32_t app = AppSurface_Id();
    if (app == kNoAppSurface || !GR_Surface_Exists(app)) return false;
    return Holds(GR_Texture_GetResident(GR_Surface_GetTexture(app)), t);
}

const GpuTexture* TextureOf(const GpuView* v) { return v ? v->texture : nullptr; }

}  // namespace

bool FrameDropDevice::BackBufferStale() const {
    // The frame is read where it was drawn: the back buffer, or the frame render target.
    const GRTexture* target = GR_D3D_FrameTarget();
    const GpuTexture* frame = GR_D3D_FrameInBackBuffer() ? GR_D3D_Display().backBuffer
                              : target && target->d3d    ? target->d3d->texture
                                                         : nullptr;
    std::lock_guard<std::recursive_mutex> hold(staleLock_);
    return frame && stale_.count(frame) != 0;
}

std::vector<std::string> FrameDropDevice::TakeStaleReads() {
    std::vector<std::string> out;
    out.swap(staleReads_);
    return out;
}

bool FrameDropDevice::DropWrite(const GpuTexture* t) {
    if (!IsFrameTarget(t)) return false;
    std::lock_guard<std::recursive_mutex> hold(staleLock_);
    if (unread_) {
        stale_.insert(t);
        return true;
    }
    stale_.erase(t);
    return false;
}

void FrameDropDevice::CheckRead(const GpuResource* src, const char* what) {
    std::lock_guard<std::recursive_mutex> hold(staleLock_);
    if (!src || !src->isTexture || !stale_.count(static_cast<const GpuTexture*>(src))) return;
    staleReads_.push_back(std::string(what) + " read a frame target that was not drawn");
}

void FrameDropDevice::SetShaderResources(int first, int count, GpuView* const* views) {
    for (int i = 0; i < count; ++i)
        if (first + i >= 0 && first + i < 16) bound_[first + i] = views ? TextureOf(views[i]) : nullptr;
    inner_->SetShaderResources(first, count, views);
}

void FrameDropDevice::SetRenderTargets(int count, GpuView* const* targets, GpuView* depth) {
    for (int i = 0; i < 4; ++i) targets_[i] = targets && i < count ? TextureOf(targets[i]) : nullptr;
    inner_->SetRenderTargets(count, targets, depth);
}

void FrameDropDevice::Draw(uint32_t vertexCount, uint32_t firstVertex) {
    if (KeepsDraw()) inner_->Draw(vertexCount, firstVertex);
}

void FrameDropDevice::DrawIndexed(uint32_t indexCount) {
    if (KeepsDraw()) inner_->DrawIndexed(indexCount);
}

bool FrameDropDevice::KeepsDraw() {
    // Left out only when every target it draws into is the frame's: a draw that also reaches a
    // surface of the game's is kept whole.
    bool any = false, allFrame = true;
    for (const GpuTexture* t : targets_)
        if (t) any = true, allFrame = allFrame && IsFrameTarget(t);
    std::unique_lock<std::recursive_mutex> hold(staleLock_);
    if (unread_ && any && allFrame) {
        for (const GpuTexture* t : targets_)
            if (t) stale_.insert(t);
        return false;
    }
    if (!stale_.empty())
        for (const GpuTexture* t : bound_) CheckRead(t, "a draw");
    for (const GpuTexture* t : targets_)
        if (t) stale_.erase(t);
    return true;
}

void FrameDropDevice::ClearRenderTargetView(GpuView* target, const float rgba[4]) {
    if (DropWrite(TextureOf(target))) return;
    inner_->ClearRenderTargetView(target, rgba);
}

void FrameDropDevice::ClearDepthStencilView(GpuView* depth, uint32_t flags, float z, uint8_t stencil) {
    inner_->ClearDepthStencilView(depth, flags, z, stencil);
}

void FrameDropDevice::CopyResource(GpuResource* dest, GpuResource* src) {
    if (dest && dest->isTexture && DropWrite(static_cast<GpuTexture*>(dest))) return;
    CheckRead(src, "a copy");
    inner_->CopyResource(dest, src);
}

void FrameDropDevice::CopyTextureRegion(GpuTexture* dest, int x, int y, GpuTexture* src, const GpuRect& box) {
    if (DropWrite(dest)) return;
    CheckRead(src, "a copy");
    inner_->CopyTextureRegion(dest, x, y, src, box);
}

FrameDropDevice* FrameDropDevice_Install() {
    if (!GR_D3D_Display().device || GR_D3D_Display().driver != GpuDriver::Hardware) return nullptr;
    if (auto* installed = dynamic_cast<FrameDropDevice*>(GR_D3D_Display().device)) return installed;
    auto* device = new FrameDropDevice(GR_D3D_Display().device);
    GR_D3D_Display().device = device;
    // The page workers make their textures through this layer too: one made past it could take the
    // place of a freed frame target and be read as stale.
    TexturePredecode_UseDevice(device);
    return device;
}

}  // namespace kitchen
