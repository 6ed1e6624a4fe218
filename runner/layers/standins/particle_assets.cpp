// Null particle-system assets: the table is empty.
#include "runner/layers/standins/particle_assets.h"

CParticleSystemAsset* ParticleSystemAsset_Get(int32_t) { return nullptr; }
int32_t CParticleSystemAsset::CreateInstance(int32_t, bool, ParticleSystemElement*) { return -1; }
