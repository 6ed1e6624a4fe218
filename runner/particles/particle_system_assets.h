#pragma once
// Particle systems designed ahead: emitter assets ("PSEM", each with its own particle type in the
// global type table) and system assets ("PSYS", a list of emitter assets with a few settings). Both
// tables are filled while the game data is read and live until the runner ends.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runner/particles/particle_records.h"

class GameDataFile;
struct GameDataChunk;
struct ParticleSystemElement;

// An emitter asset: the emitter fields as a system's emitter holds them, with its type's index.
struct ParticleEmitterAsset {
    CParticleEmitter emitter;  // as read; its type is the asset's own entry in the type table
};

class CParticleSystemAsset {
public:
    std::string name;                  // the asset name; ParticleSystemAsset_Find takes the first match
    int32_t xorigin = 0, yorigin = 0;  // pixels; read and shown by part_system_info, not applied to drawing
    int32_t drawOrder = 0;             // 0 oldest first, else newest first
    bool globalSpace = false;          // copied to each system made from it
    int32_t id = -1;                   // the index in the asset table (the handle scripts use)
    std::vector<int32_t> emitters;     // emitter asset indices

    // A run-time system with this asset's emitters, the last one becoming emitter 0. With an element
    // that element is used; else as ParticleSystem_CreateOnLayer places one. -1 when no system is made.
    int32_t CreateInstance(int32_t layerId, bool persistent, ParticleSystemElement* element) const;
};

// "u32 (not read), u32 count, count entry offsets" (0 = no entry); bad entries are reported and
// left empty.
void ParticleEmitterAsset_LoadChunk(const GameDataFile& file, const GameDataChunk& chunk);
void ParticleSystemAsset_LoadChunk(const GameDataFile& file, const GameDataChunk& chunk);
void ParticleAssets_FreeAll();

// The asset of an index, or null.
const CParticleSystemAsset* ParticleSystemAsset_Get(int32_t index);
int32_t ParticleSystemAsset_Count();
const ParticleEmitterAsset* ParticleEmitterAsset_Get(int32_t index);
// The index of the system asset of that name, or -1.
int32_t ParticleSystemAsset_Find(const char* name);

// One emission of every enabled emitter asset of `asset` through the system's emitters, moved by
// (x, y); emitters are added when the system has fewer enabled ones than the asset.
void ParticleSystem_BurstAsset(int32_t system, float x, float y, int32_t asset);
