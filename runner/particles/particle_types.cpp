/*
 * Keeps particle types in an indexed table inside the shared particle state; clearing, destroying
 * and testing go through one lookup, whose null result makes an unknown index harmless.
 */
#include "runner/particles/particle_types.h"

#include "runner/particles/particle_state.h"
#include "runner/particles/particle_table.h"

namespace {
ParticleTable<CParticleType>& Table() { return Particle_State().types; }
}  // namespace

int32_t ParticleType_Create() { return ParticleTable_Take(Table()); }
CParticleType* ParticleType_Get(int32_t index) { return ParticleTable_Get(Table(), index); }

void ParticleType_Clear(int32_t index) {
    if (CParticleType* t = ParticleType_Get(index)) *t = CParticleType{};
}

void ParticleType_Destroy(int32_t index) {
    // The slot is emptied but not erased, so higher indexes keep naming their types and
    // ParticleType_Create can fill it again.
    if (ParticleType_Get(index)) Table()[size_t(index)].reset();
}

bool ParticleType_Exists(int32_t index) { return ParticleType_Get(index) != nullptr; }
int32_t ParticleType_Count() { return int32_t(Table().size()); }
int32_t ParticleType_CountInUse(int32_t* maxIndex, int32_t* slotCount) {
    return ParticleTable_CountInUse(Table(), maxIndex, slotCount);
}

void ParticleType_FreeAll() {
    Table().clear();
    ++Particle_State().typesFreed;
}
int32_t ParticleType_FreeAllCount() { return Particle_State().typesFreed; }
