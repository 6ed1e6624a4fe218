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

// Builds the file's bytes from manifest text; throws ManifestError naming the faulty field.
std::vector<uint8_t> GameData_BuildFromManifestText(const std::string& text);
// The same for a manifest file.
std::vector<uint8_t> GameData_BuildFromManifest(const std::filesystem::path& path);
