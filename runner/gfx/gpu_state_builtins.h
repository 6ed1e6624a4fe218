#pragma once
// The gpu_* built-ins of the "3D.." category: per-state getters and setters over the render-state
// manager, blend / colour-write / fog composites, depth, sprite culling, scissor and the whole-state
// snapshot as a ds_map. Registered in their fixed order by Graphics3DFunctions_Init.
#include <cstdint>

#include "runner/core/builtin_table.h"

// Registers the rows in their fixed order (gpu_set_sprite_cull .. gpu_get_scissor).
void GpuState_RegisterRows();

// The sprite-culling-off flag that sprite drawing reads (0 at start: culling on).
uint8_t GR_SpriteCullOff();
void GR_SetSpriteCullOff(uint8_t off);
