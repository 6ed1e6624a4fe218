#pragma once
// The game's fonts: each entry of fonts.json names its faces and the languages whose texts it draws;
// it is rendered with those texts' code points, ASCII and its own `characters`, as signed distance
// fields unless `"sdf": false` (the game gives its fonts outlines and shadows).
#include <json-c/json.h>

#include <cstdint>
#include <filesystem>
#include <vector>

struct FaceSource;
struct TextTables;

// The spread the SDF shaders are written for (FreeType's default for its SDF renderer).
inline constexpr int kContentSdfSpread = 8;

// Checks every font entry and that its faces have every code point its languages' texts use (throws
// ManifestError naming the font, the text and the code point); adds the writer's `fonts` section.
void ContentFonts_Build(const std::vector<json_object*>& fonts, const TextTables& texts, json_object* out);
// The entry's `face` (at `face_index`) and its `fallback_faces`, read (throws ManifestError naming the entry).
std::vector<FaceSource> ContentFonts_Faces(json_object* font);
// Writes, for each shaped line (TextTables::shaped), the picture of its reading-order text shaped by
// HarfBuzz and drawn by FreeType with the faces of the font that draws it: `dir`/<key>.png.
void ContentFonts_WriteShapedReferences(const std::vector<json_object*>& fonts, const TextTables& texts,
                                        const std::filesystem::path& dir);
// The code points a font entry is rendered with, ascending (shaped glyphs' private-use codes too).
std::vector<uint32_t> ContentFonts_Codes(json_object* font, const TextTables& texts);
