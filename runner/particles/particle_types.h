#pragma once
// The particle type table: an index is a type handle. A new type takes the first empty slot or
// grows the table by one; every operation ignores an index that names no type.
#include <cstdint>

#include "runner/particles/particle_records.h"

int32_t ParticleType_Create();
// Restores every default, the additive flag included.
void ParticleType_Clear(int32_t index);
// Particles of a destroyed type still age and die but no longer move, change, spawn or draw.
void ParticleType_Destroy(int32_t index);
bool ParticleType_Exists(int32_t index);
// The slot count.
int32_t ParticleType_Count();
// The type of an index, or null.
CParticleType* ParticleType_Get(int32_t index);
// Number of types, with the highest used index and the slot count.
int32_t ParticleType_CountInUse(int32_t* maxIndex, int32_t* slotCount);
// Frees every type (pre-initialisation and shutdown).
void ParticleType_FreeAll();
// How often every type was freed: holders of private types re-make theirs when it changed.
int32_t ParticleType_FreeAllCount();
