#pragma once
// A file read whole in one call (a stream iterator takes a call per byte, which the build's large
// faces, sounds and pages make slow).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// False when the file cannot be opened or read.
bool GameData_ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& out);
bool GameData_ReadWholeFile(const std::filesystem::path& path, std::string& out);
