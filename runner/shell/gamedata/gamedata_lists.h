#pragma once
// The simple list chunks: "STRG" (string offsets), "GLOB" and "VHEN" (code ids), "FEAT" (texts).
#include <cstdint>
#include <vector>

#include "runner/core/gamedata/gamedata_file.h"

// "GLOB": the global-script code ids; "VHEN": the code ids run when the game ends.
std::vector<int32_t> GameData_ReadIdList(const GameDataFile& file, const GameDataChunk& chunk);

// "STRG" and "FEAT": u32 count, then count string offsets; the texts point into the block.
std::vector<const char*> GameData_ReadStringList(const GameDataFile& file, const GameDataChunk& chunk);
