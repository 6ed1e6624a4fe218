#pragma once
// The manifest's `sprites` section (SPRT), documented in tools/gamedata/README.md. Automatic boxes
// and precise masks are computed from the pixels of the texture pages the frames' entries lie on.
#include <cstddef>
#include <filesystem>

class ManifestNode;
class GameDataWriter;

// `tpagEntries`: the entries the file's TPAG holds (the manifest's and those made for fonts), which
// place every entry in it.
void GameData_BuildSpriteChunk(const ManifestNode& root, const std::filesystem::path& base, GameDataWriter& w,
                               size_t tpagEntries);
