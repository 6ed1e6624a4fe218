#pragma once
// Texture format kinds: the format word of a device texture and the surface formats. Kinds 1-5 and
// 16 are block-compressed (rows of 4 x 4 blocks), 7 and 8 are depth kinds.
#include <cstdint>

#include "platform/gpu/gpu_types.h"

// The platform format number of a kind (0 for kinds without one).
uint32_t GR_D3D_FormatToDXGI(uint32_t kind);
// The device-layer format of a kind (depth kinds give the depth-stencil format).
GpuFormat GR_Texture_GpuFormat(uint32_t kind);
// Bytes per pixel of a kind (1 for the block-compressed kinds and unknown kinds).
int GR_Texture_BytesPerPixel(uint32_t kind);
bool GR_Texture_IsBlockCompressed(uint32_t kind);
// The name surfaces report for a kind, or null.
const char* GR_Texture_FormatName(uint32_t kind);
