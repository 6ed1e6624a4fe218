#pragma once
// The particle area's mutable state in one record, reached through Particle_State(): the type and
// system tables, the designed assets, the ready-made effects' private types and systems, the shape
// textures and what a room change keeps. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runner/particles/particle_records.h"
#include "runner/particles/particle_shapes.h"
#include "runner/particles/particle_system_assets.h"
#include "runner/particles/particle_table.h"

// The ready-made effects' own systems and types (indices into the tables; -1 before they are made).
struct ParticleEffectState {
    int32_t below = -1;  // the system drawn below the instances (depth 50)
    int32_t above = -1;  // the system drawn above them (depth -15000)
    // Kind 0: two types per size (the first 0..2, the second 3..5).
    int32_t kind0[6] = {};
    int32_t sized[9][3] = {};      // kinds 1..9, one per size
    int32_t rain = -1, snow = -1;  // kinds 10 and 11, one type whatever the size
    // ParticleState::typesFreed when the types were made; -1 before. Freeing every type makes it stale.
    int32_t typesMade = -1;
};

struct ParticleState {
    ParticleTable<CParticleType> types;  // index = the handle scripts hold; freed slots null
    int32_t typesFreed = 0;              // times every type was freed at once (a game reset)
    ParticleTable<CParticleSystem> systems;  // index = the handle scripts hold; freed slots null
    // Systems whose depth was set: moved to an element at that depth by the next pending pass.
    std::vector<int32_t> pendingDepths;
    // Per system slot: the room layer a persistent system left at room end, to join again by name.
    std::vector<std::optional<std::string>> rememberedLayers;
    int32_t emittersInUse = 0;  // over every system
    // The designed assets: emitters by their "PSEM" index (empty slots null), systems in "PSYS" order.
    std::vector<std::unique_ptr<ParticleEmitterAsset>> emitterAssets;
    std::vector<std::unique_ptr<CParticleSystemAsset>> systemAssets;  // index = the asset's id
    ParticleEffectState effects;  // the ready-made effects' private systems and types
    ParticleShapeState shapes;  // the built-in shapes' textures and their game-data replacements
};
// Made on first use and never destroyed, so records freed at exit still find it.
ParticleState& Particle_State();
