#pragma once
// A readable listing of a game data file: every chunk with its size, and the records of the chunks
// the runner's reader understands.
#include <string>

#include "runner/core/gamedata/gamedata_file.h"

std::string GameData_DumpText(const GameDataFile& file);
