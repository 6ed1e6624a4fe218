#pragma once
// Art templates: one drawing shared by a family of sprites (content/art/templates/<name>.svg). A
// template's `{{name}}` marks are filled before rasterising: with the sprite's `parameters`, with
// `{{art_*}}` words of the frame's language (texts/<language>.json) and with `{{font}}`, the Noto
// families of that language's font in fonts.json. Text is allowed in templates only, and every
// `<text>` names its `font-family` itself; each family must be a face of fonts.json, and every code
// point of the text must be in one of them.
#include <json-c/json.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/gamedata/font_raster.h"

struct TextTables;

struct ArtFaces {
    std::map<std::string, FaceSource> byFamily;  // family name -> the first face file of that family
    std::vector<std::string> languageFamilies;   // per language: its font's families, "A, B"
};

// The faces of the fonts.json entries (throws ManifestError naming a face FreeType refuses).
ArtFaces ContentSvgTemplate_Faces(const std::vector<json_object*>& fonts);

struct ArtFrame {
    std::string sprite;
    int language = -1;                              // -1: the sprite has no words
    std::map<std::string, std::string> parameters;  // this frame's values
};

// The template's text with every mark filled and its text checked against the faces. Throws
// ManifestError naming the file for an unknown or unused parameter, a family that is no face, and
// naming sprite, language and code point for a character none of the named faces has.
std::string ContentSvgTemplate_Expand(const std::filesystem::path& file, const std::string& text, const ArtFrame& frame,
                                      const TextTables& texts, const ArtFaces& faces);
