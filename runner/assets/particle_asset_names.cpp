#include "runner/assets/particle_asset_names.h"

namespace {
ParticleAssetNames g_names;
}

bool ParticleAssetNames_Install(const ParticleAssetNames& names) {
    g_names = names;
    return true;
}
const ParticleAssetNames& ParticleAssetNames_Get() { return g_names; }
