#pragma once
// The manifest's `fonts` section (FONT), documented in tools/gamedata/README.md. Each font is rendered
// with FreeType onto a texture page of its own, which the texture chunks add after the manifest's
// pages, with one texture-page entry over the whole page after the manifest's entries.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "runner/gfx/gamedata_textures.h"
#include "tools/gamedata/font_writers.h"

class ManifestNode;
class GameDataWriter;

struct GeneratedPages {
    std::vector<std::vector<uint8_t>> pngs;  // page i is texture page (manifest pages + i)
    std::vector<TpeRecord> tpes;             // entry i is entry (manifest entries + i)
};

struct FontSection {
    std::vector<std::optional<FontWrite>> fonts;
    std::vector<std::string> names, faces;  // the texts the records point at
    GeneratedPages pages;
};

// Renders the section; page and entry numbers follow the manifest's own.
FontSection GameData_RenderFonts(const ManifestNode& root, const std::filesystem::path& base);
void GameData_BuildFontChunk(const ManifestNode& root, FontSection& fonts, GameDataWriter& w, uint32_t formatVersion);
