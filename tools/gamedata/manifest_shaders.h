#pragma once
// The manifest's `shaders` section (documented in tools/gamedata/README.md): GLSL file pairs become
// SHDR records with reflection tables, each stage test-compiled when a GL context can be made.
#include <filesystem>

class ManifestNode;
class GameDataWriter;

void GameData_BuildShaderChunk(const ManifestNode& root, const std::filesystem::path& base, GameDataWriter& w);
