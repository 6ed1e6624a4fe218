#pragma once
// Emitters of a system and particle creation. An emitter operation does nothing when the system or
// emitter does not exist or the emitter is not in use.
#include <cstdint>

#include "runner/particles/particle_records.h"

// The emitter of a system, or null (free and pending emitters included).
CParticleEmitter* ParticleEmitter_Get(int32_t system, int32_t emitter);
// Reuses the first free emitter or appends one; -1 for a missing system.
int32_t ParticleEmitter_Create(int32_t system);
// Stops emitting; the particles live on until they die, then the slot is free again.
void ParticleEmitter_Destroy(int32_t system, int32_t emitter);
void ParticleEmitter_DestroyAll(int32_t system);
void ParticleEmitter_Clear(int32_t system, int32_t emitter);
void ParticleEmitter_Enable(int32_t system, int32_t emitter, bool on);
bool ParticleEmitter_Exists(int32_t system, int32_t emitter);
void ParticleEmitter_SetRegion(int32_t system, int32_t emitter, float xmin, float xmax, float ymin, float ymax,
                               int32_t shape, int32_t distribution);
void ParticleEmitter_SetRelative(int32_t system, int32_t emitter, bool on);
void ParticleEmitter_SetDelay(int32_t system, int32_t emitter, double min, double max, int32_t unit);
void ParticleEmitter_SetInterval(int32_t system, int32_t emitter, double min, double max, int32_t unit);
void ParticleEmitter_ResetDelay(CParticleEmitter* e);
void ParticleEmitter_ResetInterval(CParticleEmitter* e);
void ParticleEmitter_SetStream(int32_t system, int32_t emitter, int32_t type, float number);
// One emission over the emitter's region, when it is in use and enabled.
void ParticleEmitter_Burst(int32_t system, int32_t emitter, int32_t type, float number);
// count particles at once from an enabled emitter that bursts once (mode 1): sequences' particle
// tracks drive their systems' emitters with it.
void ParticleSystem_BurstEmitter(int32_t system, int32_t emitter, int32_t count);
// Emitters in use over all systems.
int32_t ParticleEmitter_GlobalCount();
void ParticleEmitter_AdjustGlobalCount(int32_t by);

// n particles of type at (x, y) in one emitter; with overrideColour they take colour (mode 0).
// Refused with a console line when the emitter would hold more than 2^31 - 1 particles.
void ParticleSystem_CreateParticles(int32_t system, int32_t emitter, float x, float y, int32_t type, int64_t n,
                                    bool overrideColour, int32_t colour);
// In the first enabled emitter in use, made when there is none.
void ParticleSystem_CreateParticlesAt(int32_t system, float x, float y, int32_t type, int32_t n);
void ParticleSystem_CreateParticlesColour(int32_t system, float x, float y, int32_t type, int32_t colour, int32_t n);
// One emission over a region of the emitter's system (number < 0 is a chance of one particle).
void ParticleSystem_EmitInRegion(int32_t system, int32_t emitter, float xmin, float ymin, float width, float height,
                                 int32_t shape, int32_t distribution, int32_t type, float number);
// The colour of a particle at its age (at creation: the drawn one for the range modes).
void Particle_UpdateColour(CParticle* p);
