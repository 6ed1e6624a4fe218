/*
 * Keeps a shadow of the render and sampler states and turns it into Direct3D objects only when a
 * draw needs them. Setters write the shared block and mark dirty bits; D3DStateShadow::Apply then
 * reads those bits, rebuilds and binds the marked groups, and clears what it has dealt with.
 * Constant buffers are refilled in place, while blend, depth-stencil and raster objects are
 * replaced. Samplers come from a small cache shared by the stages. Code that writes the block
 * directly must set the dirty bits itself, or the device keeps the old state.
 */
#include "runner/gfx/state_objects.h"

#include "runner/gfx/surface_hooks.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_table.h"
#include "runner/gfx/matrix.h"
#include "runner/gfx/light.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/render_state.h"

#include <cfloat>
#include <cstring>

// The state codes name the device layer's values directly where they exist; an unknown code falls
// back to the harmless value (zero factor, add, always, keep).
GpuBlend D3DBlendFromCode(uint32_t code) {
    // Code 1 also ends at Zero, through the fallback, so the start-up destination factor of 1
    // discards what is already in the target.
    if ((code >= 2 && code <= 11) || code == 14 || code == 15) return static_cast<GpuBlend>(code);
    return GpuBlend::Zero;
}

// Direct3D 11 accepts no colour factors in the alpha slots, so each colour code is folded into the
// alpha factor of the same source: codes 3 and 5 both give SrcAlpha.
GpuBlend D3DAlphaBlendFromCode(uint32_t code) {
    switch (code) {
        case 2: return GpuBlend::One;
        case 3: case 5: return GpuBlend::SrcAlpha;
        case 4: case 6: return GpuBlend::InvSrcAlpha;
        case 7: case 9: return GpuBlend::DestAlpha;
        case 8: case 10: return GpuBlend::InvDestAlpha;
        case 11: case 14: case 15: return static_cast<GpuBlend>(code);
        default: return GpuBlend::Zero;
    }
}

GpuBlendOp D3DBlendOpFromCode(uint32_t code) {
    switch (code) {
        case 1: return GpuBlendOp::RevSubtract;
        case 2: return GpuBlendOp::Subtract;
        case 3: return GpuBlendOp::Min;
        case 4: return GpuBlendOp::Max;
        default: return GpuBlendOp::Add;
    }
}

GpuComparison D3DComparisonFromCode(uint32_t code) {
    // Code 8 reaches Always through the fallback, as does 0.
    return code >= 1 && code <= 7 ? static_cast<GpuComparison>(code) : GpuComparison::Always;
}

GpuStencilOp D3DStencilOpFromCode(uint32_t code) {
    // Code 1 takes the fallback to Keep, as 0 and codes above 8 do.
    return code >= 2 && code <= 8 ? static_cast<GpuStencilOp>(code) : GpuStencilOp::Keep;
}

namespace {

// Stores a state's value; whether it changed, so a set to the value in force marks nothing.
template <class T>
bool Store(T& field, T value) {
    if (field == value) return false;
    field = value;
    return true;
}
// Compares bit patterns rather than numbers, so setting the same NaN twice counts as no change,
// while going from 0.0 to -0.0 counts as one.
bool StoreFloat(float& field, uint32_t bits) {
    if (RenderState_FloatBits(field) == bits) return false;
    field = RenderState_BitsFloat(bits);
    return true;
}

}  // namespace

// Each state marks only the device object or constant buffer it feeds, and only when its value
// changes, so a draw rebuilds no more than changed (the frame's start sets every state again).
void GR_D3D_SetRenderState(int id, uint32_t v) {
    D3DStateBlock& b = GR_D3D_StateShadow().block;
    // Enable states are reduced to 0 or 1 before the comparison, so setting 2 over a stored 1
    // changes nothing.
    const uint8_t flag = v != 0;
    bool changed = false;
    uint32_t group = 0;
    // The comma expressions set the group even when Store reports no change; the early return
    // after the switch keeps that group from being marked.
    switch (id) {
        case RS::ztestenable: changed = Store(b.ztestenable, flag), group = SHADOW_DEPTHSTENCIL; break;
        case RS::zwriteenable: changed = Store(b.zwriteenable, flag), group = SHADOW_DEPTHSTENCIL; break;
        case RS::zfunc: changed = Store(b.zfunc, v), group = SHADOW_DEPTHSTENCIL; break;
        case RS::stencilenable: changed = Store(b.stencilenable, flag), group = SHADOW_DEPTHSTENCIL; break;
        case RS::stencilfail: changed = Store(b.stencilfail, v), group = SHADOW_DEPTHSTENCIL; break;
        case RS::stencilzfail: changed = Store(b.stencilzfail, v), group = SHADOW_DEPTHSTENCIL; break;
        case RS::stencilpass: changed = Store(b.stencilpass, v), group = SHADOW_DEPTHSTENCIL; break;
        case RS::stencilfunc: changed = Store(b.stencilfunc, v), group = SHADOW_DEPTHSTENCIL; break;
        // The reference is passed when the depth-stencil state is bound rather than held in its
        // description, so it shares that group to get bound again.
        case RS::stencilref: changed = Store(b.stencilref, v), group = SHADOW_DEPTHSTENCIL; break;
        case RS::stencilreadmask: changed = Store(b.stencilreadmask, v), group = SHADOW_DEPTHSTENCIL; break;
        case RS::stencilwritemask: changed = Store(b.stencilwritemask, v), group = SHADOW_DEPTHSTENCIL; break;
        case RS::fillmode: changed = Store(b.fillmode, v), group = SHADOW_RASTER; break;
        case RS::cullmode: changed = Store(b.cullmode, v), group = SHADOW_RASTER; break;
        case RS::srcblend: changed = Store(b.srcblend, v), group = SHADOW_BLEND; break;
        case RS::destblend: changed = Store(b.destblend, v), group = SHADOW_BLEND; break;
        case RS::blendenable: changed = Store(b.blendenable, flag), group = SHADOW_BLEND; break;
        case RS::colorwriteenable: changed = Store(b.colorwriteenable, v), group = SHADOW_BLEND; break;
        case RS::srcblendalpha: changed = Store(b.srcblendalpha, v), group = SHADOW_BLEND; break;
        case RS::destblendalpha: changed = Store(b.destblendalpha, v), group = SHADOW_BLEND; break;
        case RS::blendop: changed = Store(b.blendop, v), group = SHADOW_BLEND; break;
        case RS::blendopalpha: changed = Store(b.blendopalpha, v), group = SHADOW_BLEND; break;
        case RS::alphatestenable: changed = Store(b.alphatestenable, flag), group = SHADOW_PIXELCB; break;
        case RS::alphatestref: changed = Store(b.alphatestref, v), group = SHADOW_PIXELCB; break;
        case RS::fogcolor: changed = Store(b.fogcolor, v), group = SHADOW_PIXELCB; break;
        // Both shader stages read this flag, so the pixel and the vertex fog buffers must be
        // refilled together.
        case RS::fogenable: changed = Store(b.fogenable, flag), group = SHADOW_PIXELCB | SHADOW_FOGCB; break;
        // Fog distances arrive as the bits of a float packed in the integer argument, not as a
        // whole number.
        case RS::fogstart: changed = StoreFloat(b.fogstart, v), group = SHADOW_FOGCB; break;
        case RS::fogend: changed = StoreFloat(b.fogend, v), group = SHADOW_FOGCB; break;
        // Lighting has no buffer of its own: its flag travels in the first field of the fog
        // buffer.
        case RS::lightingenable: changed = Store(b.lightingenable, flag), group = SHADOW_FOGCB; break;
        default: break;  // states the device does not use
    }
    if (!changed) return;
    GR_D3D_StateShadow().dirty |= group;
    ++GR_D3D_StateShadow().changes;
}

// A stage without a texture keeps its sampler as it is: it is built when a texture is bound there.
void GR_D3D_SetSamplerState(int sampler, int state, uint32_t v) {
    // There are eight stages, 0 to 7; anything outside them would index past the sampler array and
    // shift into unrelated dirty bits.
    if (sampler < 0 || sampler >= 8 || state < 0 || state > 8) return;
    D3DSamplerBlock& s = GR_D3D_StateShadow().block.samplers[sampler];
    bool changed = false;
    switch (state) {
        case SS::magfilter: changed = Store(s.magfilter, v); break;
        case SS::minfilter: changed = Store(s.minfilter, v); break;
        case SS::addressu: changed = Store(s.addressu, v); break;
        case SS::addressv: changed = Store(s.addressv, v); break;
        case SS::mipfilter: changed = Store(s.mipfilter, v); break;
        case SS::mipmip: changed = Store(s.mipmip, v); break;
        case SS::maxmip: changed = Store(s.maxmip, v); break;
        // The bias and both mip limits are stored as raw float bits and become floats only in
        // ApplySamplers.
        case SS::mipbias: changed = Store(s.mipbias, v); break;
        case SS::maxaniso: changed = Store(s.maxaniso, v); break;
        default: break;
    }
    if (!changed) return;
    ++GR_D3D_StateShadow().changes;
    // Each stage has its own bit, so stage 3 sets SHADOW_SAMPLER0 << 3. For an empty stage the
    // value is stored but left unmarked, and GR_D3D_MarkSamplerDirty has to set the bit later.
    if (GR_D3D_StageHasTexture(sampler)) GR_D3D_StateShadow().dirty |= SHADOW_SAMPLER0 << sampler;
}

// Marks the stage without comparing values, which brings in sampler settings stored while the
// stage had no texture. Stages outside 0 to 7 are ignored.
void GR_D3D_MarkSamplerDirty(int stage) {
    if (stage >= 0 && stage < 8) GR_D3D_StateShadow().dirty |= SHADOW_SAMPLER0 << stage;
}

// Start-up states: no blending (source one, destination zero), depth test on, no culling, solid fill,
// lighting on.
void GR_D3D_InitStateShadow() {
    D3DStateBlock& b = GR_D3D_StateShadow().block;
    // The whole block goes back to its defaults first, so states not named below, samplers
    // included, do not survive from an earlier device. The dirty bits are likewise replaced, not
    // added to.
    b = D3DStateBlock{};
    // Factor 2 decodes to One and 1 to Zero.
    b.srcblend = b.srcblendalpha = 2;
    b.destblend = b.destblendalpha = 1;
    b.cullmode = 0;
    b.lightingenable = 1;
    b.blendenable = 0;
    b.ztestenable = 1;
    b.fillmode = 3;
    // A new shadow's matrix buffer is not made yet: the matrices go up at the first draw, changed or not.
    GR_D3D_StateShadow().dirty = SHADOW_ALL_STATES | SHADOW_MATRICES;
    ++GR_D3D_StateShadow().changes;
}

// There is a single save slot: a second save before the restore overwrites the first, so pairs
// cannot be nested. Dirty bits are not saved.
void GR_D3D_SaveStates() { GR_D3D_StateShadow().saved = GR_D3D_StateShadow().block; }

// Every device object is built again from the restored block.
void GR_D3D_RestoreStates() {
    GR_D3D_StateShadow().block = GR_D3D_StateShadow().saved;
    // Nothing records which states changed since the save, and some callers write the block
    // directly, so the states are all marked instead of compared.
    GR_D3D_StateShadow().dirty |= SHADOW_ALL_STATES;
    ++GR_D3D_StateShadow().changes;
}

namespace {

float Bits(uint32_t v) { return RenderState_BitsFloat(v); }

// Creates the constant buffer on first use and uploads `size` bytes.
void Upload(GpuDevice* device, GpuBuffer** buffer, const void* data, uint32_t size, int line) {
    // The size is fixed by the first upload, so a given buffer must be passed the same size each
    // time. If creation fails the pointer stays null, nothing is uploaded, and the next upload
    // tries again. The line argument makes an error report point at the caller.
    if (!*buffer) {
        GpuBufferDesc d;
        d.byteWidth = size;
        d.usage = GpuUsage::Default;
        d.bind = GPU_BIND_CONSTANT;
        GR_D3D_CheckResult(device->CreateBuffer(d, nullptr, buffer), "GR_D3D_Device->CreateBuffer", __FILE__, line);
        if (!*buffer) return;
    }
    device->UpdateSubresource(*buffer, data, 0);
}

// Fills and binds the constant buffers of the marked groups but leaves their bits set; Apply
// clears them afterwards. Slots are fixed: matrices, fog and lights at vertex slots 0, 1 and 2,
// and the pixel constants at pixel slot 0. Field order and sizes below are the layout the shaders
// read, so neither can change alone.
void UploadConstants(GpuDevice* device, D3DStateShadow& s) {
    const D3DStateBlock& b = s.block;
    if (s.dirty & SHADOW_MATRICES) {
        Matrix m[3];
        // Matrices 2, 3 and 4 are packed in this order into one buffer.
        GR_Matrix_Get(2, &m[0]);
        GR_Matrix_Get(3, &m[1]);
        GR_Matrix_Get(4, &m[2]);
        Upload(device, &s.matricesBuffer, m, sizeof m, __LINE__);
        device->SetConstantBuffers(GpuStage::Vertex, 0, 1, &s.matricesBuffer);
    }
    if (s.dirty & SHADOW_FOGCB) {
        struct { uint32_t lightingenable, fogenable; float fogstart, rcpfogrange; } fog;
        fog.lightingenable = b.lightingenable;
        fog.fogenable = b.fogenable;
        fog.fogstart = b.fogstart;
        const float range = b.fogend - b.fogstart;
        // The reciprocal spares the shader a division: a start of 100 and an end of 300 give 1/200
        // = 0.005. An empty or reversed range would divide by zero or turn negative, so it uses 1.
        fog.rcpfogrange = range > 0 ? 1.0f / range : 1.0f;
        Upload(device, &s.fogBuffer, &fog, sizeof fog, __LINE__);
        device->SetConstantBuffers(GpuStage::Vertex, 1, 1, &s.fogBuffer);
    }
    if (s.dirty & SHADOW_LIGHTSCB) {
        struct { float ambientcol[4]; float m_dirlights[8][8]; float m_pointlights[8][8]; } lights;
        // The first four floats are a light's vector and the last four its colour, so this entry
        // has a zero colour.
        static const float neutral[8] = {0, 1, 0, 1, 0, 0, 0, 0};
        Lights_GetAmbient(lights.ambientcol);
        for (int i = 0; i < 8; ++i) {
            LightForShader l;
            Lights_Get(i, &l);
            // Both arrays get the neutral entry at this index before an enabled light overwrites
            // one of them. An enabled point light 2 fills m_pointlights[2] and leaves
            // m_dirlights[2] neutral, so no stale light remains when one is disabled or changes
            // kind.
            std::memcpy(lights.m_dirlights[i], neutral, sizeof neutral);
            std::memcpy(lights.m_pointlights[i], neutral, sizeof neutral);
            if (l.enabled) {
                float* e = l.point ? lights.m_pointlights[i] : lights.m_dirlights[i];
                std::memcpy(e, l.vector, 16);
                std::memcpy(e + 4, l.colour, 16);
            }
        }
        // 16 bytes of ambient colour plus two arrays of 8 lights at 32 bytes each: 16 + 256 + 256
        // = 528.
        static_assert(sizeof lights == 528);
        Upload(device, &s.lightsBuffer, &lights, sizeof lights, __LINE__);
        device->SetConstantBuffers(GpuStage::Vertex, 2, 1, &s.lightsBuffer);
    }
    if (s.dirty & SHADOW_PIXELCB) {
        // The padding brings 24 bytes of fields up to 32, because Direct3D 11 needs constant
        // buffer sizes in multiples of 16. Zero initialisation keeps stray stack bytes out of the
        // upload.
        struct { uint32_t fogenable; float fogcol[3]; uint32_t alphatestenable; float alpharef; uint8_t pad[8]; } px{};
        px.fogenable = b.fogenable;
        // The lowest byte is the first component, so 0x0000FF gives (1, 0, 0).
        px.fogcol[0] = (b.fogcolor & 0xFF) / 255.0f;
        px.fogcol[1] = ((b.fogcolor >> 8) & 0xFF) / 255.0f;
        px.fogcol[2] = ((b.fogcolor >> 16) & 0xFF) / 255.0f;
        px.alphatestenable = b.alphatestenable;
        // The reference is kept on a 0 to 255 scale: 128 becomes about 0.502.
        px.alpharef = b.alphatestref / 255.0f;
        static_assert(sizeof px == 32);
        Upload(device, &s.pixelBuffer, &px, sizeof px, __LINE__);
        device->SetConstantBuffers(GpuStage::Pixel, 0, 1, &s.pixelBuffer);
    }
}

}  // namespace

// Rebuilds the device objects of the dirty groups and binds them. The built-in shaders take the
// constant buffers here; a user shader gets its own uniforms instead, so the constants stay dirty for
// the next built-in draw.
void D3DStateShadow::Apply(bool builtinShaders) {
    if (!dirty) return;
    GpuDevice* device = GR_D3D_Device();
    // Returning before any bit is cleared keeps the pending changes for a later draw, once a
    // device exists.
    if (!device) return;
    const D3DStateBlock& b = block;
    // This must run before the dirty bits are cleared at the end, since it picks its buffers by
    // them.
    if (builtinShaders) UploadConstants(device, *this);
    if (dirty & SHADOW_BLEND) {
        Gpu_SafeRelease(blendState);
        GpuBlendDesc d;
        GpuRenderTargetBlendDesc& t = d.target[0];
        t.blendEnable = b.blendenable != 0;
        t.src = D3DBlendFromCode(b.srcblend);
        t.dest = D3DBlendFromCode(b.destblend);
        t.op = D3DBlendOpFromCode(b.blendop);
        t.srcAlpha = D3DAlphaBlendFromCode(b.srcblendalpha);
        t.destAlpha = D3DAlphaBlendFromCode(b.destblendalpha);
        t.opAlpha = D3DBlendOpFromCode(b.blendopalpha);
        // Only the four channel bits are passed on; 15 writes all of red, green, blue and alpha.
        t.writeMask = static_cast<uint8_t>(b.colorwriteenable & 15);
        // Targets 1 to 7 are described with blending off and a write mask of 0, leaving target 0
        // as the one that takes colour.
        for (int i = 1; i < 8; ++i) d.target[i] = GpuRenderTargetBlendDesc{false, GpuBlend::Zero, GpuBlend::Zero,
                                                                          GpuBlendOp::Add, GpuBlend::Zero,
                                                                          GpuBlend::Zero, GpuBlendOp::Add, 0};
        GR_D3D_CheckResult(device->CreateBlendState(d, &blendState), "GR_D3D_Device->CreateBlendState", __FILE__, __LINE__);
        // With a constant blend factor of zero, code 14 multiplies by 0 and code 15 by 1. The full
        // sample mask leaves every sample enabled.
        const float factor[4] = {0, 0, 0, 0};
        device->SetBlendState(blendState, factor, 0xFFFFFFFF);
    }
    if (dirty & SHADOW_DEPTHSTENCIL) {
        Gpu_SafeRelease(depthStencilState);
        GpuDepthStencilDesc d;
        d.depthEnable = b.ztestenable != 0;
        d.depthWriteAll = b.zwriteenable != 0;
        d.depthFunc = D3DComparisonFromCode(b.zfunc);
        d.stencilEnable = b.stencilenable != 0;
        // Stencil values have eight bits, so a mask of 0xFFFFFFFF is cut to 0xFF.
        d.stencilReadMask = static_cast<uint8_t>(b.stencilreadmask);
        d.stencilWriteMask = static_cast<uint8_t>(b.stencilwritemask);
        d.front = {D3DStencilOpFromCode(b.stencilfail), D3DStencilOpFromCode(b.stencilzfail),
                   D3DStencilOpFromCode(b.stencilpass), D3DComparisonFromCode(b.stencilfunc)};
        // Both faces take the one set of operations: the states have no separate back-face stencil.
        d.back = d.front;
        GR_D3D_CheckResult(device->CreateDepthStencilState(d, &depthStencilState),
                           "GR_D3D_Device->CreateDepthStencilState", __FILE__, __LINE__);
        device->SetDepthStencilState(depthStencilState, b.stencilref);
    }
    if (dirty & SHADOW_RASTER) {
        Gpu_SafeRelease(rasterizerState);
        GpuRasterizerDesc d;
        // Direct3D 11 has just two fill modes, so codes 1 and 2 share wireframe and the rest, such
        // as the start-up 3, are solid.
        d.fill = (b.fillmode == 1 || b.fillmode == 2) ? GpuFill::Wireframe : GpuFill::Solid;
        // Clockwise triangles count as front faces here, so code 1 drops clockwise ones, code 2
        // drops counter-clockwise ones, and other codes drop none.
        d.cull = b.cullmode == 1 ? GpuCull::Front : b.cullmode == 2 ? GpuCull::Back : GpuCull::None;
        d.frontCounterClockwise = false;
        d.depthBias = 0;
        d.depthClip = true;
        // Scissoring stays on for all draws, so output is confined to the scissor rectangle set on
        // the device.
        d.scissor = true;
        d.multisample = d.antialiasedLines = false;
        GR_D3D_CheckResult(device->CreateRasterizerState(d, &rasterizerState), "GR_D3D_Device->CreateRasterizerState",
                           __FILE__, __LINE__);
        device->SetRasterizerState(rasterizerState);
    }
    // The mask covers eight consecutive bits, one for each stage.
    if (dirty & (0xFFu * SHADOW_SAMPLER0)) {
        const int n = ApplySamplers();
        // Binding runs from stage 0 up to the highest rebuilt one. If stages 0 and 3 were dirty, n
        // is 4, and stages 1 and 2 are bound again with the states they already hold.
        if (n > 0) device->SetSamplers(0, n, samplerStates);
    }
    // ApplySamplers has already cleared each sampler bit it handled, so after a built-in draw no
    // bit is left.
    if (builtinShaders) dirty &= 0xFFu * SHADOW_SAMPLER0;
    else dirty &= SHADOW_CONSTANTS;
}

// Rebuilds the sampler of each marked stage and returns the highest such stage plus one, or 0 when
// none is marked.
int D3DStateShadow::ApplySamplers() {
    int highest = 0;
    for (int i = 0; i < 8; ++i) {
        if (!(dirty & (SHADOW_SAMPLER0 << i))) continue;
        // The stage gives up its own reference before taking a new one; the cache may still hold
        // the same object.
        Gpu_SafeRelease(samplerStates[i]);
        const D3DSamplerBlock& s = block.samplers[i];
        GpuSamplerDesc d;
        d.anisotropic = s.mipfilter == 2;
        d.minLinear = s.minfilter == 1;
        d.magLinear = s.magfilter == 1;
        d.mipLinear = s.mipfilter == 1;
        // Only code 0 wraps; any other address code clamps.
        d.u = s.addressu == 0 ? GpuAddress::Wrap : GpuAddress::Clamp;
        d.v = s.addressv == 0 ? GpuAddress::Wrap : GpuAddress::Clamp;
        d.w = GpuAddress::Clamp;
        d.mipBias = Bits(s.mipbias);
        d.maxAnisotropy = s.maxaniso;
        d.comparison = GpuComparison::Never;
        d.minLod = Bits(s.mipmip);
        // Direct3D feature levels 9_x accept no upper mip limit other than FLT_MAX, so the stored
        // limit is used only on higher levels.
        d.maxLod = static_cast<uint32_t>(GR_D3D_FeatureLevel()) <= static_cast<uint32_t>(GpuFeatureLevel::L9_3)
                       ? FLT_MAX
                       : Bits(s.maxmip);
        samplerStates[i] = Sampler(d);
        dirty &= ~(SHADOW_SAMPLER0 << i);
        highest = i + 1;
    }
    return highest;
}

// Finds or creates a sampler for this description and returns it with a reference the caller must
// release, or null when there is no device or creation fails. Failures are not cached, so a later
// call tries again.
GpuSamplerState* D3DStateShadow::Sampler(const GpuSamplerDesc& d) {
    for (KeptSampler& k : keptSamplers) {
        if (k.desc == d) {
            // This reference is for the stage; the cache keeps its own.
            k.state->AddRef();
            return k.state;
        }
    }
    GpuDevice* device = GR_D3D_Device();
    GpuSamplerState* s = nullptr;
    if (!device) return nullptr;
    GR_D3D_CheckResult(device->CreateSamplerState(d, &s), "", "", 0);
    if (!s) return nullptr;
    // Past the bound the oldest description goes; a stage still using it keeps its own reference.
    if (keptSamplers.size() >= kKeptSamplers) {
        // New entries are appended, so the front is the one created first, even if it was used
        // recently.
        keptSamplers.front().state->Release();
        keptSamplers.erase(keptSamplers.begin());
    }
    // Creation gives one reference, which goes to the caller, and this adds the cache's. When the
    // stage later releases its own, the count falls from 2 to 1 and the object stays available for
    // reuse.
    s->AddRef();
    keptSamplers.push_back({d, s});
    return s;
}

// Drops every device object held here, stage and cache references alike. The block and dirty bits
// are untouched, so drawing again needs the groups marked anew, as GR_D3D_InitStateShadow does for
// states and matrices.
void D3DStateShadow::ReleaseObjects() {
    Gpu_SafeRelease(blendState);
    Gpu_SafeRelease(rasterizerState);
    Gpu_SafeRelease(depthStencilState);
    for (auto& s : samplerStates) Gpu_SafeRelease(s);
    for (KeptSampler& k : keptSamplers) k.state->Release();
    keptSamplers.clear();
    // Upload recreates a constant buffer when it finds its pointer null.
    Gpu_SafeRelease(matricesBuffer);
    Gpu_SafeRelease(fogBuffer);
    Gpu_SafeRelease(lightsBuffer);
    Gpu_SafeRelease(pixelBuffer);
}
