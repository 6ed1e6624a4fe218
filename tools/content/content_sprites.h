#pragma once
// The sprites of the content folder: each entry's frames rasterised from its SVG art (content_svg.h)
// or, without art, drawn from its look, and packed per texture group, written into the manifest's
// texture pages, page entries, sprites and texture groups.
#include <json-c/json.h>

#include <filesystem>
#include <vector>

struct TextTables;

// The file in `work` that lists the sprites drawn from art, one name a line.
inline constexpr const char* kContentArtList = "art_sprites.txt";

// `sprites` and `groups` are the checked entries in index order; the sections are added to `out`.
// `artDir` holds the SVG files and their templates/, filled with the words of `texts` and checked
// against the faces of `fonts`; the pages and the art list are written into `work`.
void ContentSprites_Build(const std::vector<json_object*>& sprites, const std::vector<json_object*>& groups,
                          const std::filesystem::path& artDir, const std::filesystem::path& work,
                          const TextTables& texts, const std::vector<json_object*>& fonts, json_object* out);
