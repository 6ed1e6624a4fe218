#pragma once
// Particle-system assets for particle-system elements, until the particle subsystem lands. The null
// table holds no asset, so no element gets a run-time particle system.
#include <cstdint>

struct ParticleSystemElement;

class CParticleSystemAsset {
public:
    // A run-time system bound to the element (its id stored there); -1 on failure.
    int32_t CreateInstance(int32_t layerId, bool newLayer, ParticleSystemElement* element);
};

// The asset of a valid index with an asset in its slot, else null (always null here).
CParticleSystemAsset* ParticleSystemAsset_Get(int32_t index);
