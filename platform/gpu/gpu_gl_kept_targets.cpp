// Render-target storage kept for reuse. Making a target's storage costs the software rasteriser a
// fill of every page (tens of milliseconds for a window-sized colour and depth pair), and a game
// often makes the same target again right away (a surface resized to its own size at a room's
// start). A released target's storage is kept, a few at a time, and a new target of the same
// description takes it, cleared to zero as new storage reads.
#include "platform/gpu/gpu_gl_device.h"

namespace {
constexpr size_t kKeptTargets = 4;

bool Reusable(const GpuTextureDesc& d) {
    return d.usage != GpuUsage::Staging && d.mipLevels == 1 && d.sampleCount <= 1 &&
           (d.bind & (GPU_BIND_RENDER_TARGET | GPU_BIND_DEPTH_STENCIL));
}

bool Same(const GpuTextureDesc& a, const GpuTextureDesc& b) {
    return a.width == b.width && a.height == b.height && a.format == b.format && a.bind == b.bind &&
           a.mipLevels == b.mipLevels && a.usage == b.usage;
}
}  // namespace

bool GlDevice::KeepTargetStorage(const GpuTextureDesc& d, GLuint name) {
    if (!name || !Reusable(d) || Removed()) return false;
    if (kept_.size() == kKeptTargets) {
        gl.DeleteTextures(1, &kept_.front().name);
        ForgetTextureName(kept_.front().name);
        kept_.erase(kept_.begin());
    }
    kept_.push_back({d, name});
    return true;
}

GLuint GlDevice::TakeTargetStorage(const GpuTextureDesc& d) {
    if (!Reusable(d)) return 0;
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
        if (!Same(it->desc, d)) continue;
        const GLuint name = it->name;
        kept_.erase(it);
        ClearStorage(d, name);
        return name;
    }
    return 0;
}

// Zero in every channel, depth and stencil included, whatever the masks and the scissor.
void GlDevice::ClearStorage(const GpuTextureDesc& d, GLuint name) {
    const bool depth = d.format == GpuFormat::D24S8;
    BindDrawFramebuffer(clearFbo_);
    if (depth) {
        gl.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        gl.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, name, 0);
        const GLenum none = GL_NONE;
        gl.DrawBuffers(1, &none);
    } else {
        BindColourToClearFbo(name);
    }
    SuspendScissorTest();
    if (depth) {
        if (!depth_.depthWriteAll) gl.DepthMask(GL_TRUE);
        if (depth_.stencilWriteMask != 0xFF) gl.StencilMask(0xFF);
        gl.ClearBufferfi(GL_DEPTH_STENCIL, 0, 0.0f, 0);
        if (!depth_.depthWriteAll) gl.DepthMask(GL_FALSE);
        if (depth_.stencilWriteMask != 0xFF) gl.StencilMask(depth_.stencilWriteMask);
        gl.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
    } else {
        const uint8_t mask = blend_.target[0].writeMask;
        if (mask != 15) gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        const float zero[4] = {0, 0, 0, 0};
        gl.ClearBufferfv(GL_COLOR, 0, zero);
        if (mask != 15) gl.ColorMask(mask & 1, (mask >> 1) & 1, (mask >> 2) & 1, (mask >> 3) & 1);
        gl.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    }
    ApplyScissorTest();
    RestoreDrawFramebuffer();
}

void GlDevice::DropKeptTargets() {
    for (const KeptTarget& k : kept_) {
        gl.DeleteTextures(1, &k.name);
        ForgetTextureName(k.name);
    }
    kept_.clear();
}
