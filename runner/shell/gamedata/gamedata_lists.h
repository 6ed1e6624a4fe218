#pragma once
// The simple list chunks: "STRG" (string offsets), "GLOB" and "VHEN" (code ids), "FEAT" (texts), and
// "SCPT" (the script assets).
#include <cstdint>
#include <vector>

#include "runner/core/gamedata/gamedata_file.h"
#include "runner/core/script.h"

// "GLOB": the global-script code ids; "VHEN": the code ids run when the game ends.
std::vector<int32_t> GameData_ReadIdList(const GameDataFile& file, const GameDataChunk& chunk);

// "STRG" and "FEAT": u32 count, then count string offsets; the texts point into the block.
std::vector<const char*> GameData_ReadStringList(const GameDataFile& file, const GameDataChunk& chunk);

// "SCPT": u32 count, then a record offset per script (0 for an empty slot); a record is the name's
// string offset and the i32 code index (a row of the compiled-function table). Names point into the
// block.
std::vector<ScriptChunkEntry> GameData_ReadScripts(const GameDataFile& file, const GameDataChunk& chunk);
