#pragma once
// The asset chunks' lines of `gamedata dump`: sprites, sounds, audio groups and texture groups by
// index and name (sprites with frames, size and origin).
#include <string>

#include "runner/core/gamedata/gamedata_file.h"

// Appends the chunk's asset lines to `out`; false when the chunk is not an asset chunk.
bool GameData_DumpAssetChunk(const GameDataFile& file, const GameDataChunk& chunk, std::string& out);
