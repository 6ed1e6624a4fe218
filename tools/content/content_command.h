#pragma once
// The gamedata command's content verbs: a data file built from a content folder, and the header of
// its asset indices.
#include <filesystem>
#include <optional>

#include "tools/content/content_code.h"

bool ContentCommand_IsFolder(const std::filesystem::path& path);
// Builds FILE from the folder; the generated pages and sounds go to "content_art" beside FILE. A
// refused folder writes no data file.
void ContentCommand_Build(const std::filesystem::path& folder, const std::filesystem::path& file,
                          const std::optional<CodeTable>& table = std::nullopt);
// Writes the header only when its text changed, so the game is not rebuilt for nothing.
void ContentCommand_WriteHeader(const std::filesystem::path& folder, const std::filesystem::path& file);
