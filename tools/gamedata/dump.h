#pragma once
// A readable listing of a game data file: every chunk with its size, and the records of the chunks
// the runner's reader understands.
#include <cstdint>
#include <string>

#include "runner/core/gamedata/gamedata_file.h"

// A chunk that cannot be read gets an "error:" line in place of its records and counts in
// *errorCount (when given), so a caller can fail on a damaged file.
std::string GameData_DumpText(const GameDataFile& file, int* errorCount = nullptr);
// The format version GEN8 gives (the project's own when there is none).
uint32_t GameData_FileVersion(const GameDataFile& file);
