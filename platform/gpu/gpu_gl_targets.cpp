// Render targets, the framebuffers behind them, and clears of the GL back end.
#include "platform/gpu/gpu_gl_device.h"

#include <algorithm>

// Only recorded here (no GL call, so no context needed): the next draw binds what changed.
void GlDevice::SetShaderResources(int first, int count, GpuView* const* views) {
    for (int i = 0; i < count && first + i < 16; ++i) {
        GpuView* v = views ? views[i] : nullptr;
        if (first + i >= 0) wantedTextures_[first + i] = v && v->texture ? static_cast<GlTexture*>(v->texture)->name : 0;
    }
}

void GlDevice::BindStageResources() {
    for (int i = 0; i < kTextureUnits; ++i) {
        if (wantedTextures_[i] != boundTextures_[i]) {
            if (activeUnit_ != i) gl.ActiveTexture(GL_TEXTURE0 + i);
            activeUnit_ = i;
            gl.BindTexture(GL_TEXTURE_2D, wantedTextures_[i]);
            boundTextures_[i] = wantedTextures_[i];
        }
        if (wantedSamplers_[i] != boundSamplers_[i]) {
            gl.BindSampler(static_cast<GLuint>(i), wantedSamplers_[i]);
            boundSamplers_[i] = wantedSamplers_[i];
        }
    }
    for (int i = 0; i < kUniformSlots; ++i) {
        if (wantedUniforms_[i] != boundUniforms_[i]) {
            gl.BindBufferBase(GL_UNIFORM_BUFFER, static_cast<GLuint>(i), wantedUniforms_[i]);
            boundUniforms_[i] = wantedUniforms_[i];
        }
    }
}

void GlDevice::NoteUploadUnitUsed() {
    activeUnit_ = -1;
    boundTextures_[15] = kUnknownBinding;
}

void GlDevice::SetRenderTargets(int count, GpuView* const* views, GpuView* depth) {
    MakeCurrent();
    for (int i = 0; i < 4; ++i)
        targets_[i] = (views && i < count && views[i]) ? static_cast<GlTexture*>(views[i]->texture) : nullptr;
    depthView_ = depth ? static_cast<GlTexture*>(depth->texture) : nullptr;
    targetsPending_ = true;
}

void GlDevice::BindDrawFramebuffer(GLuint name) {
    if (name != boundDrawFbo_) gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, name);
    boundDrawFbo_ = name;
}

// Binds the draw framebuffer for targets_ / depthView_. The window framebuffer has its own depth
// and stencil, so a depth view given with the back buffer is not attached anywhere.
void GlDevice::RestoreDrawFramebuffer() {
    targetsPending_ = false;
    bool window = !depthView_;
    for (GpuTexture* t : targets_) {
        if (t) window = t->backBuffer;
        if (t) break;
    }
    if (window) {
        BindDrawFramebuffer(0);
        targetWidth_ = backBufferWidth_;
        targetHeight_ = backBufferHeight_;
    } else {
        BindDrawFramebuffer(drawFbo_);
        GLenum buffers[4];
        bool buffersChanged = false;
        targetWidth_ = targetHeight_ = 0;
        for (int i = 0; i < 4; ++i) {
            auto* t = static_cast<GlTexture*>(targets_[i]);
            const GLuint name = t && !t->backBuffer ? t->name : 0;
            AttachToDrawFbo(i, name);
            buffers[i] = name ? GL_COLOR_ATTACHMENT0 + i : GL_NONE;
            buffersChanged = buffersChanged || buffers[i] != drawBuffers_[i];
            if (name && !targetHeight_) targetWidth_ = t->desc.width, targetHeight_ = t->desc.height;
        }
        auto* d = static_cast<GlTexture*>(depthView_);
        AttachToDrawFbo(4, d ? d->name : 0);
        if (!targetHeight_ && d) targetWidth_ = d->desc.width, targetHeight_ = d->desc.height;
        if (buffersChanged) {
            gl.DrawBuffers(4, buffers);
            std::copy(buffers, buffers + 4, drawBuffers_);
        }
    }
    if (windowTarget_ != window) {
        windowTarget_ = window;
        ApplyOrientation();
    } else {
        ApplyViewportScissor();
    }
}

// drawFbo_ must be bound.
void GlDevice::AttachToDrawFbo(int slot, GLuint name) {
    if (attached_[slot] == name) return;
    const GLenum point = slot == 4 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_COLOR_ATTACHMENT0 + slot;
    gl.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, point, GL_TEXTURE_2D, name, 0);
    attached_[slot] = name;
}

// The draw-buffer index under which t is bound for drawing now, or -1.
int GlDevice::BoundColourSlot(const GpuTexture* t) const {
    if (windowTarget_) return t->backBuffer && windowDrawBufferSet_ ? 0 : -1;
    const GLuint name = static_cast<const GlTexture*>(t)->name;
    for (int i = 0; i < 4; ++i)
        if (name && targets_[i] == t && attached_[i] == name && drawBuffers_[i] == GLenum(GL_COLOR_ATTACHMENT0 + i))
            return i;
    return -1;
}

// Binds clearFbo_ for drawing into one colour texture alone (detached again by the caller).
void GlDevice::BindColourToClearFbo(GLuint name) {
    BindDrawFramebuffer(clearFbo_);
    gl.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
    gl.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    const GLenum c0 = GL_COLOR_ATTACHMENT0;
    gl.DrawBuffers(1, &c0);
}

// Clears ignore the scissor rectangle and the write masks, as the engine expects. A target that is
// bound already is cleared where it is: switching framebuffers would end the renderer's pass.
void GlDevice::ClearRenderTargetView(GpuView* view, const float rgba[4]) {
    if (!view || !view->texture || view->kind != GpuViewKind::RenderTarget) return;
    MakeCurrent();
    BindPendingTargets();
    auto* t = static_cast<GlTexture*>(view->texture);
    int slot = BoundColourSlot(t);
    const bool inPlace = slot >= 0;
    if (inPlace) {
    } else if (t->backBuffer) {
        BindDrawFramebuffer(0);
        // glDrawBuffers takes only single buffers: GL_BACK is refused (Mesa raises an error and
        // keeps whatever draw buffer was set), so the window's back buffer is named exactly.
        const GLenum back = GL_BACK_LEFT;
        gl.DrawBuffers(1, &back);
        windowDrawBufferSet_ = true;
        slot = 0;
    } else {
        BindColourToClearFbo(t->name);
        slot = 0;
    }
    SuspendScissorTest();
    const uint8_t mask = blend_.target[0].writeMask;
    if (mask != 15) gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.ClearBufferfv(GL_COLOR, slot, rgba);
    if (mask != 15) gl.ColorMask(mask & 1, (mask >> 1) & 1, (mask >> 2) & 1, (mask >> 3) & 1);
    ApplyScissorTest();
    if (inPlace) return;
    if (!t->backBuffer) gl.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    RestoreDrawFramebuffer();
}

void GlDevice::ClearDepthStencilView(GpuView* view, uint32_t flags, float z, uint8_t stencil) {
    if (!view || !view->texture || view->kind != GpuViewKind::DepthStencil) return;
    if (!(flags & (GPU_CLEAR_DEPTH | GPU_CLEAR_STENCIL))) return;
    MakeCurrent();
    BindPendingTargets();
    auto* t = static_cast<GlTexture*>(view->texture);
    const bool inPlace = !windowTarget_ && depthView_ == t && t->name && attached_[4] == t->name;
    if (!inPlace) {
        BindDrawFramebuffer(clearFbo_);
        gl.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
        gl.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, t->name, 0);
        const GLenum none = GL_NONE;
        gl.DrawBuffers(1, &none);
    }
    SuspendScissorTest();
    if (!depth_.depthWriteAll) gl.DepthMask(GL_TRUE);
    if (depth_.stencilWriteMask != 0xFF) gl.StencilMask(0xFF);
    const GLint s = stencil;
    if ((flags & GPU_CLEAR_DEPTH) && (flags & GPU_CLEAR_STENCIL)) gl.ClearBufferfi(GL_DEPTH_STENCIL, 0, z, s);
    else if (flags & GPU_CLEAR_DEPTH) gl.ClearBufferfv(GL_DEPTH, 0, &z);
    else gl.ClearBufferiv(GL_STENCIL, 0, &s);
    if (!depth_.depthWriteAll) gl.DepthMask(GL_FALSE);
    if (depth_.stencilWriteMask != 0xFF) gl.StencilMask(depth_.stencilWriteMask);
    ApplyScissorTest();
    if (inPlace) return;
    gl.FramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
    RestoreDrawFramebuffer();
}
