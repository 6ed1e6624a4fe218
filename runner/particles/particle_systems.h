#pragma once
// The particle system table: an index is a system handle. A system owns its emitters and sits on
// one layer element of the current room (between a room's end and the next start it has none).
// Every operation ignores an index that is out of range or names an empty slot.
#include <cstdint>

#include "runner/particles/particle_records.h"

struct ParticleSystemElement;

// A system on element (its id stored in the element, and the index in the element); the depth is
// the layer's when layerId is not -1.
int32_t ParticleSystem_Create(int32_t layerId, bool persistent, ParticleSystemElement* element);
// On a new element of layerId in the target room of layer functions (-1 when it does not exist), or
// at depth 0 of the current room for layer -1.
int32_t ParticleSystem_CreateOnLayer(int32_t layerId, bool persistent);
void ParticleSystem_Destroy(int32_t index);
// Frees particles and emitters and resets every field; with reattach the element moves back to
// depth 0 unless its layer already has depth 0.
void ParticleSystem_Clear(int32_t index, bool reattach);
bool ParticleSystem_Exists(int32_t index);
int32_t ParticleSystem_Count();
CParticleSystem* ParticleSystem_Get(int32_t index);
int32_t ParticleSystem_CountInUse(int32_t* maxIndex, int32_t* slotCount);

void ParticleSystem_SetPosition(int32_t index, float x, float y);
void ParticleSystem_SetAngle(int32_t index, float angle);
void ParticleSystem_SetColour(int32_t index, int32_t colour, float alpha);
void ParticleSystem_SetDrawOrder(int32_t index, bool oldToNew);
void ParticleSystem_SetAutoUpdate(int32_t index, bool on);
void ParticleSystem_SetAutoDraw(int32_t index, bool on);
void ParticleSystem_SetGlobalSpace(int32_t index, bool on);
void ParticleSystem_SetMatrix(int32_t index, const float matrix[16]);

// Stores the depth; the element moves at the next pending-instance pass.
void ParticleSystem_SetDepth(int32_t index, float depth);
// The system leaves its element for a new one at its depth in the current room.
void ParticleSystem_ApplyDepthChange(int32_t index);
// The pending pass: every system whose depth was set moves to a new element at its depth.
void ParticleSystem_ApplyPendingDepths();
bool ParticleSystem_DepthChangesPending();
void ParticleSystem_SetLayer(int32_t index, int32_t layerId);
int32_t ParticleSystem_GetLayer(int32_t index);

// Frees every particle record of every emitter.
void ParticleSystem_ClearParticles(int32_t index);
// Particles of all emitters, disabled and pending ones included.
int32_t ParticleSystem_ParticleCount(int32_t index);

// Frees every system (pre-initialisation and shutdown); their elements are left to their rooms.
void ParticleSystem_FreeAll();
// Calls fn for every live system in index order.
void ParticleSystem_ForEach(void (*fn)(int32_t index, CParticleSystem* system, void* context), void* context);
