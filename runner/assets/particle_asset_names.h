#pragma once
// The particle system assets' names for asset lookup (kind 11), registered by the particle area
// (built on this one). Without it there are none.
#include <cstdint>

struct ParticleAssetNames {
    int32_t (*find)(const char* name) = nullptr;    // index or -1
    const char* (*nameOf)(int32_t index) = nullptr;  // null for no asset
    int32_t (*count)() = nullptr;                    // assets in the table
};

bool ParticleAssetNames_Install(const ParticleAssetNames& names);
const ParticleAssetNames& ParticleAssetNames_Get();
