#pragma once
// The manifest's `particle_emitters` ("PSEM") and `particle_systems` ("PSYS") sections, documented
// in tools/gamedata/README.md.
class ManifestNode;
class GameDataWriter;

void GameData_BuildParticleChunks(const ManifestNode& root, GameDataWriter& w);
