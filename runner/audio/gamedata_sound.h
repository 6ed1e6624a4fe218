#pragma once
// The audio chunks: "SOND" (sound assets), "AGRP" (audio groups) and "AUDO" (sample data of
// group 0). Each registers with the audio library as it is read; under "-noaudio" they read nothing.
#include "runner/core/gamedata/gamedata_file.h"

bool Audio_LoadSoundChunk(const GameDataFile& file, const GameDataChunk& chunk);
bool Audio_LoadGroupChunk(const GameDataFile& file, const GameDataChunk& chunk);
bool Audio_LoadAudioChunk(const GameDataFile& file, const GameDataChunk& chunk);
