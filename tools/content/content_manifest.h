#pragma once
// The game's content folder: one manifest file per kind, every entry with its index and name. It is
// checked whole (no gap, no index or name twice, sane frames and origins) before anything is
// generated, then turned into one manifest the game data writer reads.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/content/content_code.h"

// One asset of a kind, as the content files list it.
struct ContentAsset {
    int32_t index = 0;
    std::string name;
};

// The kinds in the order their files are read; sprites, sounds, fonts, objects and rooms share one
// name space (an index lookup by name searches them all).
struct ContentIndex {
    std::vector<ContentAsset> sprites, sounds, fonts, objects, rooms, textureGroups, audioGroups;
};

// Reads and checks the content folder; throws ManifestError naming the file and the entry.
ContentIndex Content_ReadIndex(const std::filesystem::path& dir);

// Checks the folder, draws the art, packs the pages and writes them with the placeholder sounds
// into `work`; returns the manifest text whose files are found there. The events and creation codes
// are bound to the rows of the compiled-function table (content_code.h).
std::string Content_BuildManifestText(const std::filesystem::path& dir, const std::filesystem::path& work,
                                      const std::optional<CodeTable>& table = std::nullopt);
