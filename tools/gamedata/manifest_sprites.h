#pragma once
// The manifest's `sprites` section (SPRT), documented in tools/gamedata/README.md. Automatic boxes
// and precise masks are computed from the pixels of the texture pages the frames' entries lie on.
#include <filesystem>

class ManifestNode;
class GameDataWriter;

void GameData_BuildSpriteChunk(const ManifestNode& root, const std::filesystem::path& base, GameDataWriter& w);
