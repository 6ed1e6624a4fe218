#pragma once
// The gamedata command's content verbs: a data file built from a content folder, and the header of
// its asset indices.
#include <filesystem>
#include <optional>
#include <string>

#include "tools/content/content_code.h"

bool ContentCommand_IsFolder(const std::filesystem::path& path);
// Builds FILE from the folder; the generated pages and sounds go to "content_art" beside FILE. A
// refused folder writes no data file.
void ContentCommand_Build(const std::filesystem::path& folder, const std::filesystem::path& file,
                          const std::optional<CodeTable>& table = std::nullopt);
// Writes the header only when its text changed, so the game is not rebuilt for nothing.
void ContentCommand_WriteHeader(const std::filesystem::path& folder, const std::filesystem::path& file);
// Writes the header of the game's texts (content/texts/) and, beside it, upgrade_texts.h of the
// upgrade descriptions (content/texts/upgrades/), each only when its text changed; a table that
// fails a check or does not fit the card writes neither.
void ContentCommand_WriteTextHeader(const std::filesystem::path& folder, const std::filesystem::path& file);
// For each font of the data file, the code points that the texts of its content entry's languages use
// and its glyph table lacks: "  [i] "name": missing none" (or the code points with a text using each).
std::string ContentCommand_FontCoverage(const std::filesystem::path& folder, const std::filesystem::path& file);
