/*
 * Declares the handlers written by hand because they touch several states, the scissor rectangle
 * or a whole snapshot, so that one row table can bind them beside the handlers generated from
 * templates. The macro gives them a common signature with a result slot, the arguments and their
 * count.
 */
#pragma once
// Handlers of the gpu_* composites and the state snapshot, shared by the row table.
#include "runner/gfx/gfx3d_builtins_handlers.h"

GFX3D_HANDLER(F_GpuSetBlendMode);
GFX3D_HANDLER(F_GpuSetBlendModeExt);
GFX3D_HANDLER(F_GpuSetBlendModeExtSepAlpha);
GFX3D_HANDLER(F_GpuSetBlendEquation);
GFX3D_HANDLER(F_GpuSetBlendEquationSepAlpha);
GFX3D_HANDLER(F_GpuSetColourWriteEnable);
GFX3D_HANDLER(F_GpuSetFog);
GFX3D_HANDLER(F_GpuSetDepth);
GFX3D_HANDLER(F_GpuSetSpriteCull);
GFX3D_HANDLER(F_GpuSetScissor);
GFX3D_HANDLER(F_GpuGetBlendMode);
GFX3D_HANDLER(F_GpuGetBlendModeExt);
GFX3D_HANDLER(F_GpuGetBlendModeExtSepAlpha);
GFX3D_HANDLER(F_GpuGetBlendEquation);
GFX3D_HANDLER(F_GpuGetBlendEquationSepAlpha);
GFX3D_HANDLER(F_GpuGetColourWriteEnable);
GFX3D_HANDLER(F_GpuGetFog);
GFX3D_HANDLER(F_GpuGetDepth);
GFX3D_HANDLER(F_GpuGetSpriteCull);
GFX3D_HANDLER(F_GpuGetScissor);
GFX3D_HANDLER(F_GpuPushState);
GFX3D_HANDLER(F_GpuPopState);
GFX3D_HANDLER(F_GpuGetState);
GFX3D_HANDLER(F_GpuSetState);
