#pragma once
// The device state shadow: render and sampler states in the form the device needs, grouped by the
// device object they belong to, rebuilt only for dirty groups right before a draw; the built-in
// constant buffers (matrices, fog, lights, pixel material); and the clear.
#include "platform/gpu/gpu_device.h"

#include <cstdint>
#include <vector>

// Dirty bits of the shadow.
enum : uint32_t {
    SHADOW_MATRICES = 1, SHADOW_BLEND = 2, SHADOW_DEPTHSTENCIL = 4, SHADOW_RASTER = 8,
    SHADOW_SAMPLER0 = 16,  // << sampler, samplers 0-7
    SHADOW_PIXELCB = 0x1000, SHADOW_FOGCB = 0x2000, SHADOW_LIGHTSCB = 0x4000,
    SHADOW_ALL_STATES = 0x3FFE, SHADOW_CONSTANTS = 0x7001,
};

// One sampler's states as the device layer takes them.
struct D3DSamplerBlock {
    // Filters: 0 point, 1 linear; mipfilter 2 is anisotropic.
    uint32_t magfilter, minfilter, mipfilter;
    uint32_t addressu, addressv;  // 0 wrap, otherwise clamp
    // The lowest and highest mip level and the level bias, each a float's bits; the highest is
    // ignored below feature level 10 (no limit there); the anisotropy, 1..16.
    uint32_t mipmip, maxmip, mipbias, maxaniso;
};

// Copied whole by GR_D3D_SaveStates / GR_D3D_RestoreStates.
// The render states the device objects are built from, in the codes of the render-state ids: blend
// factors 1..15 (1 zero, 2 one, 5 source alpha, 6 its inverse, ...), comparisons 1 never .. 8 always,
// stencil operations 1 keep .. 8 decrement.
struct D3DStateBlock {
    // Colour and alpha factors; the operations 0 add, 1 reverse subtract, 2 subtract, 3 min, 4 max;
    // the colour write mask, a bit per channel (1 red .. 8 alpha).
    uint32_t srcblend, destblend, srcblendalpha, destblendalpha, blendop, blendopalpha, colorwriteenable;
    // Switches, 0 or 1: lighting picks the lit built-in shader.
    uint8_t blendenable, ztestenable, zwriteenable, lightingenable;
    // The depth comparison; culling 0 none, 1 front, 2 back; filling 1 or 2 wireframe, 3 solid.
    uint32_t zfunc, cullmode, fillmode;
    D3DSamplerBlock samplers[8];  // per texture stage
    uint8_t alphatestenable;      // the pixel stage tests alpha against alphatestref
    uint32_t alphatestref;        // 0..255 (the stage takes it over 255)
    uint8_t fogenable;            // the built-in shaders blend toward fogcolor
    uint32_t fogcolor;            // 0xBBGGRR
    float fogstart, fogend;       // view distances where the fog begins and is whole
    uint8_t stencilenable;        // the stencil test and its operations apply
    // The reference, the read and write masks, the comparison and the operations on a failed
    // stencil test, a failed depth test and a pass.
    uint32_t stencilref, stencilreadmask, stencilwritemask, stencilfunc, stencilfail, stencilzfail, stencilpass;
};

class D3DStateShadow {
public:
    uint32_t dirty = 0;  // SHADOW_* bits of the groups the next draw rebuilds or uploads
    // Counts the changes to the block (a set that changed a value, a restore, a reset): the state
    // manager sees from it whether anyone but itself changed a state since it last set them all.
    uint32_t changes = 0;
    D3DStateBlock block{};  // the states in force
    D3DStateBlock saved{};  // the copy GR_D3D_SaveStates took
    // The device objects built from the block (owned), each made again when its group is dirty;
    // null before the first draw and after a release.
    GpuBlendState* blendState = nullptr;
    GpuRasterizerState* rasterizerState = nullptr;      // culling and fill
    GpuDepthStencilState* depthStencilState = nullptr;  // depth and stencil tests
    GpuSamplerState* samplerStates[8] = {};             // per texture stage
    // Each sampler description made so far holds a reference here, oldest first, so a stage that
    // goes back and forth between two descriptions (a text pass turning the filter linear and back)
    // gets the same device sampler again rather than the device deleting it and making it anew.
    struct KeptSampler {
        GpuSamplerDesc desc;
        GpuSamplerState* state;
    };
    static constexpr size_t kKeptSamplers = 32;
    std::vector<KeptSampler> keptSamplers;
    // The built-in shaders' constant buffers (owned), uploaded when their group is dirty: world,
    // world-view and world-view-projection matrices first.
    GpuBuffer* matricesBuffer = nullptr;
    GpuBuffer* fogBuffer = nullptr;     // the lighting and fog switches, fog start and 1 / range
    GpuBuffer* lightsBuffer = nullptr;  // the device light block
    GpuBuffer* pixelBuffer = nullptr;   // the fog switch and colour, the alpha test and its reference

    void Apply(bool builtinShaders);
    int ApplySamplers();
    // A referenced sampler of the description (kept for the next request), null when the device refuses it.
    GpuSamplerState* Sampler(const GpuSamplerDesc& d);
    void ReleaseObjects();
};

D3DStateShadow& GR_D3D_StateShadow();

void GR_D3D_SetRenderState(int id, uint32_t value);
void GR_D3D_SetSamplerState(int sampler, int state, uint32_t value);
void GR_D3D_InitStateShadow();
void GR_D3D_SaveStates();
void GR_D3D_RestoreStates();
// Called by device-texture binding when a texture lands on an empty stage.
void GR_D3D_MarkSamplerDirty(int stage);
// flags: bit 0 colour, bit 1 depth, bit 2 stencil; colour word with red in the low byte.
void GR_D3D_Clear(uint32_t colour, float depth, uint32_t stencil, uint32_t flags);

// Value maps from the render states' codes to the device's.
GpuBlend D3DBlendFromCode(uint32_t code);
GpuBlend D3DAlphaBlendFromCode(uint32_t code);
GpuBlendOp D3DBlendOpFromCode(uint32_t code);
GpuComparison D3DComparisonFromCode(uint32_t code);
GpuStencilOp D3DStencilOpFromCode(uint32_t code);
