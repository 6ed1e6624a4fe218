#pragma once
// The particle-system assets room layers instantiate, registered by the particle area (built on this
// one). Without it no element gets a run-time particle system.
#include <cstdint>

struct ParticleSystemElement;

// A run-time system for asset `asset` bound to the element (its id stored there); -1 when there is
// no such asset or the system could not be made.
using ParticleAssetInstantiate = int32_t (*)(int32_t asset, int32_t layerId, bool persistent,
                                             ParticleSystemElement* element);

void ParticleAssets_Install(ParticleAssetInstantiate instantiate);
// -1 when nothing is installed.
int32_t ParticleAssets_Instantiate(int32_t asset, int32_t layerId, bool persistent, ParticleSystemElement* element);
