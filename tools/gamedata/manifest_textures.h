#pragma once
// The manifest's texture sections: texture pages from PNG files, texture-page entries, embedded
// images and texture groups (documented in tools/gamedata/README.md).
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

class ManifestNode;
class GameDataWriter;

// A file written beside the data file: its path relative to the data file's folder and its bytes.
using GameDataExtraFile = std::pair<std::string, std::vector<uint8_t>>;

// Adds TPAG, EMBI, TGIN and TXTR for the sections present. Page files are read relative to `base`;
// the pages of Dynamic groups become extra files named "%s/%s_%d%s" (directory, group name, file
// number, extension), or "%s_%d%s" without a directory.
// Generated pages (the fonts') follow the manifest's pages and entries.
struct GeneratedPages;
void GameData_BuildTextureChunks(const ManifestNode& root, const std::filesystem::path& base, GameDataWriter& w,
                                 std::vector<GameDataExtraFile>& files, const GeneratedPages* generated = nullptr);
