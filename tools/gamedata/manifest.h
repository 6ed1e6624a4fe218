#pragma once
// The manifest: a JSON description of a game data file (documented in tools/gamedata/README.md).
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

class ManifestError : public std::runtime_error {
public:
    explicit ManifestError(const std::string& message) : std::runtime_error(message) {}
};

// Builds the file's bytes from manifest text; throws ManifestError naming the faulty field. Files
// the manifest names are read relative to `base`.
std::vector<uint8_t> GameData_BuildFromManifestText(const std::string& text, const std::filesystem::path& base = {});

// The data file and the files that go beside it (paths relative to the data file's folder).
struct GameDataBuild {
    std::vector<uint8_t> bytes;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    std::vector<uint8_t> debug;  // the ".qbdebug" file beside it; empty when no code entry has lines or source
};
GameDataBuild GameData_BuildAllFromManifestText(const std::string& text, const std::filesystem::path& base);
GameDataBuild GameData_BuildAllFromManifest(const std::filesystem::path& path);
// Writes the data file and its extra files (each through a temporary file renamed over it).
void GameData_WriteBuild(const GameDataBuild& build, const std::filesystem::path& path);
// The same for a manifest file.
std::vector<uint8_t> GameData_BuildFromManifest(const std::filesystem::path& path);
