#pragma once
// The game's texts: one file per language under content/texts/ ({"language": index, "lines": {key:
// line}}), every key in every language. Arabic files ("shaping": "arabic") are written in reading order
// and stored in drawing order (see arabic_shaping.h); Hindi files ("shaping": "devanagari") are stored as
// the glyphs HarfBuzz shapes from the face of the first font in fonts.json that draws the language (see
// devanagari_shaping.h). Either keeps the keys listed in "logical", which a shaping dialog shows, in
// reading order. Every line must be NFC.
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tools/content/content_lyrics.h"
#include "tools/content/devanagari_shaping.h"
#include "tools/content/upgrade_tables.h"

inline constexpr int kTextLanguages = 14;

struct TextTables {
    std::vector<std::string> keys;                 // sorted
    std::vector<std::string> files;                // per language: its file name
    std::vector<std::vector<std::string>> lines;   // per language, per key: the stored line
    std::vector<std::vector<std::string>> written; // per language, per key: the line as written (reading order)
    std::vector<ContentLyricSet> lyrics;                  // texts/lyrics.json
    // Per language, the joined forms of the Arabic lines kept in reading order ("key": line), which
    // the dialog that shapes them draws: the language's fonts hold their characters too.
    std::vector<std::vector<std::pair<std::string, std::string>>> dialogForms;
    // Per language, the upgrade descriptions' stored lines ("t_0_1.line1": line) and their file, which
    // the language's font draws as well.
    std::vector<std::vector<std::pair<std::string, std::string>>> upgradeLines;
    std::vector<std::string> upgradeFiles;
    // The upgrade tables in script order, their lines stored as the game holds them.
    std::vector<UpgradeTable> upgrades;
    // The language stored as shaped glyphs (-1 none), the font face and size they were shaped for, the
    // glyph of each private-use code (kShapedFirst + i) and, per key, the reading-order line of each
    // shaped line.
    struct Shaped {
        int language = -1;
        std::string face;
        int faceIndex = 0;
        double size = 0;
        std::vector<ShapedGlyph> glyphs;
        std::map<std::string, std::string> logical;
    } shaped;
};

// Reads and checks the folder's texts/ (throws ManifestError naming the file and key). A folder
// without texts/ has none.
TextTables ContentTexts_Read(const std::filesystem::path& folder);
// Whether a line is UTF-8 in NFC.
bool ContentTexts_IsNfc(const std::string& line);
// The code points of a language's lines, each with the first key that uses it.
std::map<uint32_t, std::string> ContentTexts_CodePoints(const TextTables& texts, int language);
// "the text \"key\" of file" for a key ContentTexts_CodePoints gave.
std::string ContentTexts_Where(const TextTables& texts, int language, const std::string& key);
// The header the game includes: `text::<key>[language]`.
std::string ContentTexts_Header(const TextTables& texts);
