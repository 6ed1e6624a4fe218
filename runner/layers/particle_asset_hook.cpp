#include "runner/layers/particle_asset_hook.h"

namespace {
ParticleAssetInstantiate g_instantiate = nullptr;
}

void ParticleAssets_Install(ParticleAssetInstantiate instantiate) { g_instantiate = instantiate; }

int32_t ParticleAssets_Instantiate(int32_t asset, int32_t layerId, bool persistent, ParticleSystemElement* element) {
    return g_instantiate ? g_instantiate(asset, layerId, persistent, element) : -1;
}
