/*
 * Keeps one function pointer in the shared layer state and forwards calls through it; a later
 * install replaces the earlier one, and installing null removes it.
 */
#include "runner/layers/particle_asset_hook.h"

#include "runner/layers/layer_state.h"

void ParticleAssets_Install(ParticleAssetInstantiate instantiate) {
    Layer_State().installed.particleAssets = instantiate;
}

int32_t ParticleAssets_Instantiate(int32_t asset, int32_t layerId, bool persistent, ParticleSystemElement* element) {
    const ParticleAssetInstantiate instantiate = Layer_State().installed.particleAssets;
    return instantiate ? instantiate(asset, layerId, persistent, element) : -1;
}
