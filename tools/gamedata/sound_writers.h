#pragma once
// Writers of the audio chunks (SOND, AGRP, AUDO) and of audio group files.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class ChunkBuilder;

struct SoundRecord {
    std::string name;
    int32_t kind = 0;
    std::string file;  // kind 100: the external file's name
    float gain = 1.0f;
    int32_t groupId = 0;
    int32_t groupIndex = 0;
    float duration = -1.0f;
};

// Sounds in index order; an empty optional writes offset 0 (an unused slot).
void GameData_WriteSounds(ChunkBuilder& c, const std::vector<std::optional<SoundRecord>>& sounds);
void GameData_WriteAudioGroups(ChunkBuilder& c, const std::vector<std::string>& names);
// Entries of the sample data of one group (the file images), by group index.
void GameData_WriteAudioData(ChunkBuilder& c, const std::vector<std::vector<uint8_t>>& images);
// A whole "audiogroup%d.dat" file holding an AUDO chunk with those entries.
std::vector<uint8_t> GameData_AudioGroupFile(const std::vector<std::vector<uint8_t>>& images);
