// State objects of the GL back end: descriptors, applied as differences against what GL holds.
#include "platform/gpu/gpu_gl_device.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

GLenum GlBlend(GpuBlend b) {
    switch (b) {
        case GpuBlend::Zero: return GL_ZERO;
        case GpuBlend::One: return GL_ONE;
        case GpuBlend::SrcColor: return GL_SRC_COLOR;
        case GpuBlend::InvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
        case GpuBlend::SrcAlpha: return GL_SRC_ALPHA;
        case GpuBlend::InvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
        case GpuBlend::DestAlpha: return GL_DST_ALPHA;
        case GpuBlend::InvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
        case GpuBlend::DestColor: return GL_DST_COLOR;
        case GpuBlend::InvDestColor: return GL_ONE_MINUS_DST_COLOR;
        case GpuBlend::SrcAlphaSat: return GL_SRC_ALPHA_SATURATE;
        case GpuBlend::BlendFactor: return GL_CONSTANT_COLOR;
        case GpuBlend::InvBlendFactor: return GL_ONE_MINUS_CONSTANT_COLOR;
    }
    return GL_ZERO;
}

GLenum GlBlendOp(GpuBlendOp op) {
    switch (op) {
        case GpuBlendOp::Subtract: return GL_FUNC_SUBTRACT;
        case GpuBlendOp::RevSubtract: return GL_FUNC_REVERSE_SUBTRACT;
        case GpuBlendOp::Min: return GL_MIN;
        case GpuBlendOp::Max: return GL_MAX;
        default: return GL_FUNC_ADD;
    }
}

// Indexed by the enum's numeric value, so the order of entries must follow the enum. Value 0 and
// anything past 8 give GL_ALWAYS.
GLenum GlCompare(GpuComparison c) {
    static const GLenum map[] = {GL_ALWAYS, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL,
                                 GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    const unsigned i = static_cast<unsigned>(c);
    return i < 9 ? map[i] : GL_ALWAYS;
}

// Indexed like GlCompare, with 0, 1 and out-of-range values keeping the stored stencil. GL_INCR
// and GL_DECR stop at the limits, while the two wrapping entries run round.
GLenum GlStencilOp(GpuStencilOp op) {
    static const GLenum map[] = {GL_KEEP, GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR,
                                 GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    const unsigned i = static_cast<unsigned>(op);
    return i < 9 ? map[i] : GL_KEEP;
}

// Modes other than wrap and mirror all become clamping to the edge.
GLenum GlAddress(GpuAddress a) {
    switch (a) {
        case GpuAddress::Wrap: return GL_REPEAT;
        case GpuAddress::Mirror: return GL_MIRRORED_REPEAT;
        default: return GL_CLAMP_TO_EDGE;
    }
}

void Toggle(GlFunctions& gl, GLenum cap, bool on) {
    if (on) gl.Enable(cap);
    else gl.Disable(cap);
}

constexpr GLenum kMaxAnisotropy = 0x84FE;  // core in GL 4.6, an extension before

}  // namespace

GlSampler::~GlSampler() {
    // ForgetSampler compares GL names, so it runs while name is still valid. The device reference
    // taken in CreateSamplerState is given back last, since it may be the final one.
    device->ForgetSampler(this);
    device->MakeCurrent();
    device->gl.DeleteSamplers(1, &name);
    device->Release();
}

// GL unbinds a deleted sampler from every unit of the current context.
void GlDevice::ForgetSampler(GlSampler* s) {
    // samplers_ holds no references, so a dying sampler must leave it or CreateSamplerState would
    // hand out a dead object. The wanted names go too, because GL can reuse a name for a different
    // sampler.
    samplers_.erase(std::remove(samplers_.begin(), samplers_.end(), s), samplers_.end());
    for (int i = 0; i < kTextureUnits; ++i) {
        if (wantedSamplers_[i] == s->name) wantedSamplers_[i] = 0;
        if (boundSamplers_[i] == s->name) boundSamplers_[i] = 0;
    }
}

// Makes no GL call and takes no device reference: the description is copied, and translated to GL
// values only when SetBlendState applies it. The depth-stencil and rasterizer states below work
// the same way.
GpuResult GlDevice::CreateBlendState(const GpuBlendDesc& d, GpuBlendState** out) {
    if (!out) return GPU_E_INVALIDARG;
    auto* s = new GpuBlendState;
    s->desc = d;
    *out = s;
    return GPU_OK;
}

GpuResult GlDevice::CreateDepthStencilState(const GpuDepthStencilDesc& d, GpuDepthStencilState** out) {
    if (!out) return GPU_E_INVALIDARG;
    auto* s = new GpuDepthStencilState;
    s->desc = d;
    *out = s;
    return GPU_OK;
}

GpuResult GlDevice::CreateRasterizerState(const GpuRasterizerDesc& d, GpuRasterizerState** out) {
    if (!out) return GPU_E_INVALIDARG;
    auto* s = new GpuRasterizerState;
    s->desc = d;
    *out = s;
    return GPU_OK;
}

// As the platform's device does, a description that has a live sampler gets that sampler again:
// callers that remake their samplers every frame do not make GL objects every frame.
GpuResult GlDevice::CreateSamplerState(const GpuSamplerDesc& d, GpuSamplerState** out) {
    if (!out || std::isnan(d.minLod) || std::isnan(d.maxLod)) return GPU_E_INVALIDARG;
    // A match adds a reference, so each successful call needs its own Release, whether the sampler
    // is new or shared.
    for (GlSampler* live : samplers_) {
        if (live->desc == d) {
            live->AddRef();
            *out = live;
            return GPU_OK;
        }
    }
    MakeCurrent();
    auto* s = new GlSampler;
    samplers_.push_back(s);
    s->device = this;
    // The sampler keeps the device alive until its destructor, which uses the device to delete the
    // GL object.
    AddRef();
    s->desc = d;
    gl.GenSamplers(1, &s->name);
    const bool aniso = d.anisotropic;
    // The anisotropic flag overrides the three linear flags. Without it, minLinear on and
    // mipLinear off, for example, give GL_LINEAR_MIPMAP_NEAREST: smooth within a level, with only
    // the nearest level read.
    const bool minL = aniso || d.minLinear, magL = aniso || d.magLinear, mipL = aniso || d.mipLinear;
    const GLenum minFilter = minL ? (mipL ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                                  : (mipL ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
    gl.SamplerParameteri(s->name, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
    gl.SamplerParameteri(s->name, GL_TEXTURE_MAG_FILTER, magL ? GL_LINEAR : GL_NEAREST);
    gl.SamplerParameteri(s->name, GL_TEXTURE_WRAP_S, static_cast<GLint>(GlAddress(d.u)));
    gl.SamplerParameteri(s->name, GL_TEXTURE_WRAP_T, static_cast<GLint>(GlAddress(d.v)));
    gl.SamplerParameteri(s->name, GL_TEXTURE_WRAP_R, static_cast<GLint>(GlAddress(d.w)));
    gl.SamplerParameterf(s->name, GL_TEXTURE_LOD_BIAS, d.mipBias);
    gl.SamplerParameterf(s->name, GL_TEXTURE_MIN_LOD, d.minLod);
    gl.SamplerParameterf(s->name, GL_TEXTURE_MAX_LOD, d.maxLod);
    gl.SamplerParameterfv(s->name, GL_TEXTURE_BORDER_COLOR, d.border);
    if (aniso) {
        // GL rejects an anisotropy below 1, so smaller values are raised to 1.
        gl.SamplerParameterf(s->name, kMaxAnisotropy, static_cast<float>(d.maxAnisotropy < 1 ? 1 : d.maxAnisotropy));
        // Left in place, the error would be returned by the next GetError, such as the one in
        // GlStream::Make, and hide that call's own result.
        gl.GetError();  // drivers without anisotropic filtering refuse the parameter; filtering stays linear
    }
    *out = s;
    return GPU_OK;
}

void GlDevice::SetBlendState(GpuBlendState* s, const float factor[4], uint32_t) {
    MakeCurrent();
    ApplyBlend(s ? s->desc : GpuBlendDesc{});
    const float zero[4] = {0, 0, 0, 0};
    const float* f = factor ? factor : zero;
    if (f[0] != blendFactor_[0] || f[1] != blendFactor_[1] || f[2] != blendFactor_[2] || f[3] != blendFactor_[3]) {
        gl.BlendColor(f[0], f[1], f[2], f[3]);
        for (int i = 0; i < 4; ++i) blendFactor_[i] = f[i];
    }
}

void GlDevice::ApplyBlend(const GpuBlendDesc& d) {
    const GpuRenderTargetBlendDesc& n = d.target[0];
    // This refers to blend_ itself, so blend_ may be overwritten only after the last comparison.
    // Skipping calls works only while blend_ matches what GL holds; code that changes blending by
    // other means must keep it in step.
    GpuRenderTargetBlendDesc& o = blend_.target[0];
    if (n.blendEnable != o.blendEnable) Toggle(gl, GL_BLEND, n.blendEnable);
    // GL takes the four factors in one call, so a single changed factor resends them all.
    if (n.src != o.src || n.dest != o.dest || n.srcAlpha != o.srcAlpha || n.destAlpha != o.destAlpha)
        gl.BlendFuncSeparate(GlBlend(n.src), GlBlend(n.dest), GlBlend(n.srcAlpha), GlBlend(n.destAlpha));
    if (n.op != o.op || n.opAlpha != o.opAlpha) gl.BlendEquationSeparate(GlBlendOp(n.op), GlBlendOp(n.opAlpha));
    // Bits 0 to 3 are red, green, blue and alpha: a mask of 7 writes colour and leaves alpha
    // alone.
    if (n.writeMask != o.writeMask)
        gl.ColorMask(n.writeMask & 1, (n.writeMask >> 1) & 1, (n.writeMask >> 2) & 1, (n.writeMask >> 3) & 1);
    blend_ = d;
}

void GlDevice::SetDepthStencilState(GpuDepthStencilState* s, uint32_t ref) {
    MakeCurrent();
    ApplyDepthStencil(s ? s->desc : GpuDepthStencilDesc{}, ref);
}

void GlDevice::ApplyDepthStencil(const GpuDepthStencilDesc& n, uint32_t ref) {
    // Refers to the stored state, which is why depth_ and stencilRef_ are assigned only at the
    // end.
    const GpuDepthStencilDesc& o = depth_;
    if (n.depthEnable != o.depthEnable) Toggle(gl, GL_DEPTH_TEST, n.depthEnable);
    if (n.depthWriteAll != o.depthWriteAll) gl.DepthMask(n.depthWriteAll ? GL_TRUE : GL_FALSE);
    if (n.depthFunc != o.depthFunc) gl.DepthFunc(GlCompare(n.depthFunc));
    if (n.stencilEnable != o.stencilEnable) Toggle(gl, GL_STENCIL_TEST, n.stencilEnable);
    if (n.stencilWriteMask != o.stencilWriteMask) gl.StencilMask(n.stencilWriteMask);
    // GL takes function, reference and read mask together, so a change in one resends all three.
    // Moving ref from 1 to 2 makes this call for both faces and leaves the stencil operations
    // alone.
    if (n.front.func != o.front.func || n.stencilReadMask != o.stencilReadMask || ref != stencilRef_)
        gl.StencilFuncSeparate(GL_FRONT, GlCompare(n.front.func), static_cast<GLint>(ref), n.stencilReadMask);
    if (n.back.func != o.back.func || n.stencilReadMask != o.stencilReadMask || ref != stencilRef_)
        gl.StencilFuncSeparate(GL_BACK, GlCompare(n.back.func), static_cast<GLint>(ref), n.stencilReadMask);
    if (!(n.front == o.front))
        gl.StencilOpSeparate(GL_FRONT, GlStencilOp(n.front.fail), GlStencilOp(n.front.depthFail),
                             GlStencilOp(n.front.pass));
    if (!(n.back == o.back))
        gl.StencilOpSeparate(GL_BACK, GlStencilOp(n.back.fail), GlStencilOp(n.back.depthFail),
                             GlStencilOp(n.back.pass));
    depth_ = n;
    stencilRef_ = ref;
}

void GlDevice::SetRasterizerState(GpuRasterizerState* s) {
    MakeCurrent();
    ApplyRasterizer(s ? s->desc : GpuRasterizerDesc{});
}

void GlDevice::ApplyRasterizer(const GpuRasterizerDesc& n) {
    const GpuRasterizerDesc& o = raster_;
    if (n.fill != o.fill) gl.PolygonMode(GL_FRONT_AND_BACK, n.fill == GpuFill::Wireframe ? GL_LINE : GL_FILL);
    if ((n.cull == GpuCull::None) != (o.cull == GpuCull::None)) Toggle(gl, GL_CULL_FACE, n.cull != GpuCull::None);
    // The face is not sent while culling is off. A later change from None to Back still sends it,
    // because the stored None differs from Back.
    if (n.cull != GpuCull::None && n.cull != o.cull) gl.CullFace(n.cull == GpuCull::Front ? GL_FRONT : GL_BACK);
    if (n.depthClip != o.depthClip) Toggle(gl, GL_DEPTH_CLAMP, !n.depthClip);
    // Worked out before raster_ is overwritten, because o refers to raster_ and would equal n
    // afterwards. ApplyScissorTest and ApplyOrientation read raster_, so both must follow the
    // assignment.
    const bool winding = n.frontCounterClockwise != o.frontCounterClockwise;
    raster_ = n;
    ApplyScissorTest();
    if (winding) {
        // -1 matches neither target kind, so ApplyOrientation cannot return early and sets the
        // front face anew.
        orientation_ = -1;
        ApplyOrientation();
    }
}

// Clip origin, depth range and winding for the bound target kind.
void GlDevice::ApplyOrientation() {
    // orientation_ holds the target kind last set up, 0 for a texture and 1 for the window, so
    // repeated calls for one kind do nothing.
    if (orientation_ == static_cast<int>(windowTarget_)) return;
    orientation_ = windowTarget_;
    // Texture targets store row 0 as the top: with clip control the origin moves to the upper left,
    // without it the vertex epilogue flips y. Either way window-space winding is mirrored there.
    const bool mirrored = !windowTarget_ && !clipControl_;
    if (clipControl_) gl.ClipControl(windowTarget_ ? GL_LOWER_LEFT : GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    // With frontCounterClockwise off, a window target gets GL_CW, and a texture target without
    // clip control gets GL_CCW. Turning frontCounterClockwise on swaps the two.
    const bool clockwise = raster_.frontCounterClockwise ? mirrored : !mirrored;
    gl.FrontFace(clockwise ? GL_CW : GL_CCW);
    // The rectangles are flipped according to windowTarget_, so they are worked out again when the
    // target kind changes.
    ApplyViewportScissor();
}

// Recorded like the textures: bound by the next draw.
void GlDevice::SetSamplers(int first, int count, GpuSamplerState* const* samplers) {
    // A null array clears the range, and slots outside the texture units are ignored. Only the GL
    // name is kept, which is why ForgetSampler has to clear it.
    for (int i = 0; i < count; ++i) {
        auto* s = samplers ? static_cast<GlSampler*>(samplers[i]) : nullptr;
        if (first + i >= 0 && first + i < kTextureUnits) wantedSamplers_[first + i] = s ? s->name : 0;
    }
}

// The rectangles in force need nothing: a change of target or size applies them itself.
void GlDevice::SetViewport(const GpuViewport& v) {
    if (std::memcmp(&v, &viewport_, sizeof v) == 0) return;
    MakeCurrent();
    // Stored even while targets are pending, so that the new rectangle is there when they are
    // bound.
    viewport_ = v;
    ApplyViewportScissor();
}

void GlDevice::SetScissorRect(const GpuRect& r) {
    if (std::memcmp(&r, &scissor_, sizeof r) == 0) return;
    MakeCurrent();
    scissor_ = r;
    ApplyViewportScissor();
}

// Rectangles come top-left based; only the window framebuffer counts rows from the bottom.
void GlDevice::ApplyViewportScissor() {
    if (targetsPending_) return;  // binding the targets applies the rectangles
    const GpuViewport& v = viewport_;
    const int x = static_cast<int>(std::lround(v.x)), w = static_cast<int>(std::lround(v.width));
    const int y = static_cast<int>(std::lround(v.y)), h = static_cast<int>(std::lround(v.height));
    const GpuRect& r = scissor_;
    const int sw = r.right - r.left, sh = r.bottom - r.top;
    // On a window 600 high, y = 10 and h = 100 give 600 - 110 = 490, the lower edge counted from
    // the bottom; the scissor does the same with r.bottom. Negative scissor sizes become 0, since
    // GL rejects them.
    const WindowRects now = {{x, windowTarget_ ? targetHeight_ - (y + h) : y, w, h},
                             {v.minDepth, v.maxDepth},
                             {r.left, windowTarget_ ? targetHeight_ - r.bottom : r.top, sw < 0 ? 0 : sw, sh < 0 ? 0 : sh}};
    const WindowRects& was = appliedRects_;
    if (std::memcmp(now.viewport, was.viewport, sizeof now.viewport) != 0)
        gl.Viewport(now.viewport[0], now.viewport[1], now.viewport[2], now.viewport[3]);
    if (now.depth[0] != was.depth[0] || now.depth[1] != was.depth[1]) gl.DepthRange(now.depth[0], now.depth[1]);
    if (std::memcmp(now.scissor, was.scissor, sizeof now.scissor) != 0)
        gl.Scissor(now.scissor[0], now.scissor[1], now.scissor[2], now.scissor[3]);
    appliedRects_ = now;
    // The test is decided from appliedRects_, so this has to follow the assignment.
    ApplyScissorTest();
}

void GlDevice::ApplyScissorTest() {
    const int* s = appliedRects_.scissor;
    // A rectangle over the whole target cuts nothing off, so the test stays off: 0, 0, 800, 600 on
    // an 800 by 600 target, for example. A target size of 0 never counts as covered.
    const bool coversTarget = targetWidth_ > 0 && targetHeight_ > 0 && s[0] <= 0 && s[1] <= 0 &&
                              s[0] + s[2] >= targetWidth_ && s[1] + s[3] >= targetHeight_;
    const bool on = raster_.scissor && !coversTarget;
    if (on != scissorTestOn_) Toggle(gl, GL_SCISSOR_TEST, on);
    scissorTestOn_ = on;
}

void GlDevice::SuspendScissorTest() {
    if (scissorTestOn_) gl.Disable(GL_SCISSOR_TEST);
    // Clearing the flag along with the GL state lets the next ApplyScissorTest see a difference
    // and turn the test on again if it is still wanted.
    scissorTestOn_ = false;
}
