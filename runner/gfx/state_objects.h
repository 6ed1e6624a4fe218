#pragma once
// The device state shadow: render and sampler states in the form the device needs, grouped by the
// device object they belong to, rebuilt only for dirty groups right before a draw; the built-in
// constant buffers (matrices, fog, lights, pixel material); and the clear.
#include "platform/gpu/gpu_device.h"

#include <cstdint>

// Dirty bits of the shadow.
enum : uint32_t {
    SHADOW_MATRICES = 1, SHADOW_BLEND = 2, SHADOW_DEPTHSTENCIL = 4, SHADOW_RASTER = 8,
    SHADOW_SAMPLER0 = 16,  // << sampler, samplers 0-7
    SHADOW_PIXELCB = 0x1000, SHADOW_FOGCB = 0x2000, SHADOW_LIGHTSCB = 0x4000,
    SHADOW_ALL_STATES = 0x3FFE, SHADOW_CONSTANTS = 0x7001,
};

struct D3DSamplerBlock {
    uint32_t magfilter, minfilter, mipfilter, addressu, addressv, mipmip, maxmip, mipbias, maxaniso;
};

// Copied whole by GR_D3D_SaveStates / GR_D3D_RestoreStates.
struct D3DStateBlock {
    uint32_t srcblend, destblend, srcblendalpha, destblendalpha, blendop, blendopalpha, colorwriteenable;
    uint8_t blendenable, ztestenable, zwriteenable, lightingenable;
    uint32_t zfunc, cullmode, fillmode;
    D3DSamplerBlock samplers[8];
    uint8_t alphatestenable;
    uint32_t alphatestref;
    uint8_t fogenable;
    uint32_t fogcolor;
    float fogstart, fogend;
    uint8_t stencilenable;
    uint32_t stencilref, stencilreadmask, stencilwritemask, stencilfunc, stencilfail, stencilzfail, stencilpass;
};

class D3DStateShadow {
public:
    uint32_t dirty = 0;
    D3DStateBlock block{};
    D3DStateBlock saved{};
    GpuBlendState* blendState = nullptr;
    GpuRasterizerState* rasterizerState = nullptr;
    GpuDepthStencilState* depthStencilState = nullptr;
    GpuSamplerState* samplerStates[8] = {};
    GpuBuffer* matricesBuffer = nullptr;
    GpuBuffer* fogBuffer = nullptr;
    GpuBuffer* lightsBuffer = nullptr;
    GpuBuffer* pixelBuffer = nullptr;

    void Apply(bool builtinShaders);
    int ApplySamplers();
    void ReleaseObjects();
};

extern D3DStateShadow g_D3DStateShadow;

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
