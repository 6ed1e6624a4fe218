#pragma once
// The game options: the flag word and fields of the game data's options chunk, the "@@" name/value
// pairs that come with it, and the values "options.ini" and the command line set (options_ini.h).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "runner/core/game_options_state.h"
#include "runner/core/gamedata/gamedata_options.h"

void Options_SetCommandLineSleepMargin(int32_t milliseconds);
void Options_SetCommandLineVertexBufferMethod(int32_t method);
void Options_SetCommandLineManualVSync();

// Sets every option from a decoded options chunk and applies its "@@" pairs; headerVersion is the
// header chunk's format version.
void GameOptions_Apply(const OptionsRecord& record, uint32_t headerVersion);
// The options chunk's loader: decodes it and applies it. False, with nothing set, for a layout this
// runner does not know; a chunk running outside the file throws GameDataError.
bool GameOptions_LoadChunk(const GameDataFile& file, const GameDataChunk& chunk, uint32_t headerVersion);
