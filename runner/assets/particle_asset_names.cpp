/*
 * Stores the lookup functions installed for particle assets in the shared assets state, a later
 * install replacing an earlier one.
 */
#include "runner/assets/particle_asset_names.h"

#include "runner/assets/assets_state.h"

bool ParticleAssetNames_Install(const ParticleAssetNames& names) {
    Assets_State().lookups.particleNames = names;
    return true;
}
const ParticleAssetNames& ParticleAssetNames_Get() { return Assets_State().lookups.particleNames; }
