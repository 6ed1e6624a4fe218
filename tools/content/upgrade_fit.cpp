/*
 * Measures upgrade lines in their language's font and compares them with the shop card's text
 * width. Upgrade_MeasureLines rasterises a table's glyphs once and lays out each stored line,
 * giving widths indexed by entry and then line, in the table's own order. Upgrade_CheckFit
 * multiplies those widths by the factors already in the table and throws on the first line too
 * wide, while Upgrade_Fit derives the factors anew and writes them back. Both take the card width
 * from the same sprite entry, so they judge by one limit.
 */
#include "tools/content/upgrade_fit.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>

#include "tools/content/content_files.h"
#include "tools/content/content_fonts.h"
#include "tools/content/upgrade_tables.h"
#include "tools/gamedata/font_raster.h"
#include "tools/gamedata/gamedata_writer.h"
#include "tools/gamedata/manifest.h"

namespace fs = std::filesystem;

namespace {
// Null when the key is absent or its value is JSON null. The result is borrowed from the parsed
// tree, so it may be used only while the root lives.
json_object* member(json_object* o, const char* key) {
    json_object* v = nullptr;
    return json_object_object_get_ex(o, key, &v) ? v : nullptr;
}

// The font entry that draws the language's texts.
json_object* FontOf(const std::vector<json_object*>& fonts, int code) {
    // The first font listing the code wins; a font without "languages" is passed over.
    for (json_object* e : fonts)
        if (json_object* list = member(e, "languages"))
            for (size_t i = 0; i < json_object_array_length(list); ++i)
                if (json_object_get_int(json_object_array_get_idx(list, i)) == code) return e;
    return nullptr;
}

}  // namespace

double Upgrade_CardTextWidth(const fs::path& folder) {
    const JsonPtr root = ContentFile_Read(folder / kContentKinds[0].file);
    for (json_object* e : ContentFile_Entries(root.get(), kContentKinds[0]))
        if (std::string(json_object_get_string(member(e, "name"))) == "spr_shop_card")
            if (json_object* w = member(e, "text_width")) return json_object_get_double(w);
    // Reached both when the sprite is absent and when it has no width, so no default width can
    // slip into the measurements.
    throw ManifestError("content: sprites.json: \"spr_shop_card\" needs \"text_width\", the card's text width");
}

RasterFont Upgrade_Rasterise(const fs::path& folder, const UpgradeTable& table, const std::vector<ShapedGlyph>& shaped) {
    const JsonPtr fontsFile = ContentFile_Read(folder / kContentKinds[2].file);
    const std::vector<json_object*> fonts = ContentFile_Entries(fontsFile.get(), kContentKinds[2]);
    const int code = kUpgradeLanguageList[size_t(table.language)].code;
    json_object* font = FontOf(fonts, code);
    if (!font) throw ManifestError("content: texts/" + table.file + ": no font of fonts.json lists its language");
    // Holds ordinary and shaped codes alike at first, so that a shaped glyph used in several lines
    // enters `indexed` once.
    std::set<uint32_t> used;
    std::vector<IndexedGlyph> indexed;
    for (const UpgradeEntry& e : table.entries)
        for (const std::string& s : e.stored)
            for (char32_t c : Upgrade_CodePoints(s))
                if (c >= kShapedFirst && c - kShapedFirst < shaped.size()) {
                    // The code's offset from kShapedFirst is the position in `shaped`:
                    // kShapedFirst + 5 takes shaped[5]. A code past the end of the list, or any
                    // code when the list is empty, is treated as an ordinary code point.
                    const ShapedGlyph& g = shaped[c - kShapedFirst];
                    if (used.insert(uint32_t(c)).second) indexed.push_back({uint32_t(c), g.index, g.advance, g.xOffset, g.yOffset});
                } else used.insert(uint32_t(c));
    // Shaped codes are rendered by glyph index, so they must not also be asked of the faces as
    // characters.
    for (const IndexedGlyph& g : indexed) used.erase(g.code);
    json_object* size = member(font, "size");
    return Font_Rasterise(ContentFonts_Faces(font), size ? float(json_object_get_double(size)) : 12.0f,
                          std::vector<uint32_t>(used.begin(), used.end()), 1, 0, false, indexed);
}

double Upgrade_LayOut(const RasterFont& font, const std::string& line,
                      const std::function<void(const GlyphWrite& glyph, double pen)>& place) {
    double pen = 0;
    const GlyphWrite* prev = nullptr;
    for (char32_t c : Upgrade_CodePoints(line)) {
        // The binary search needs the font's glyphs in ascending order of `ch`.
        auto it = std::lower_bound(font.glyphs.begin(), font.glyphs.end(), c,
                                   [](const GlyphWrite& g, char32_t code) { return g.ch < code; });
        if (it == font.glyphs.end() || it->ch != c) {
            prev = nullptr;  // drawn as nothing: the font build names the missing code point
            continue;
        }
        // Kerning is stored with the later glyph, keyed by the one before it, so it moves the pen
        // before this glyph is placed: after an advance of 10, a kerning of -1 places it at 9. A
        // missing code point has cleared `prev`, so no pair is kerned across it.
        if (prev)
            for (const auto& [before, amount] : it->kerning)
                if (before == prev->ch) pen += amount;
        if (place) place(*it, pen);
        pen += it->shift;
        prev = &*it;
    }
    return pen;
}

std::vector<std::vector<double>> Upgrade_MeasureLines(const fs::path& folder, const UpgradeTable& table) {
    const RasterFont raster = Upgrade_Rasterise(folder, table);
    std::vector<std::vector<double>> out;
    for (const UpgradeEntry& e : table.entries) {
        std::vector<double>& widths = out.emplace_back();
        for (const std::string& s : e.stored) widths.push_back(Upgrade_LayOut(raster, s, nullptr));
    }
    return out;
}

// For a card 200 wide, a line of 210 gives 95.23 hundredths, floored to 0.95 and drawn 199.5 wide;
// rounding to nearest could push a line over the edge. A width of 0 returns 1 before any division.
double Upgrade_Factor(double width, double cardWidth) {
    if (width <= cardWidth) return 1;
    // A hair over the exact quotient so that a ratio such as 0.95 written as 0.9499999 stays 0.95.
    return std::floor(cardWidth / width * 100 + 1e-9) / 100;
}

void Upgrade_CheckFit(const fs::path& folder, const std::vector<UpgradeTable>& tables) {
    // Without tables the card width is never read, so sprites.json need not supply it.
    if (tables.empty()) return;
    const double cardWidth = Upgrade_CardTextWidth(folder);
    for (const UpgradeTable& t : tables) {
        const auto widths = Upgrade_MeasureLines(folder, t);
        for (size_t i = 0; i < t.entries.size(); ++i) {
            const UpgradeEntry& e = t.entries[i];
            // A stand-in's English words under the language's fixed "t_21_1" factors need not fit.
            if (t.standIn && e.key == "t_21_1") continue;
            for (size_t n = 0; n < widths[i].size(); ++n) {
                // A fixed line at its fixed factor is the wording's own: Noto Sans sets a few a little wider.
                const std::string number = std::to_string(n + 1);
                // Both the line and its factor must be quoted; a quoted line with a free factor is
                // still measured.
                if (Upgrade_IsQuoted(t, e.key, "scale" + number) && Upgrade_IsQuoted(t, e.key, "line" + number)) continue;
                // Stays 1 when the entry has no factor, which is how Upgrade_Fit writes a line
                // that fits.
                double factor = 1;
                for (const auto& [name, value] : e.numbers)
                    if (name == "scale" + std::to_string(n + 1)) factor = value;
                const double drawn = widths[i][n] * factor;
                // The tolerance absorbs floating-point error and the hair Upgrade_Factor adds
                // before rounding. The message rounds the width up, so 200.3 against 200 reads as
                // 201.
                if (drawn > cardWidth + 1e-6)
                    throw ManifestError("content: texts/" + t.file + ": \"" + e.key + "\": line" + std::to_string(n + 1) + " is " +
                                        std::to_string(int(std::ceil(drawn))) + " wide at its factor, over the card's " +
                                        std::to_string(int(cardWidth)) + " (run `gamedata fit`)");
            }
        }
    }
}

std::string Upgrade_Fit(const fs::path& folder) {
    std::vector<UpgradeTable> tables = Upgrade_ReadTables(folder);
    const double cardWidth = Upgrade_CardTextWidth(folder);
    std::string report;
    for (UpgradeTable& t : tables) {
        const auto widths = Upgrade_MeasureLines(folder, t);
        int factors = 0;
        for (size_t i = 0; i < t.entries.size(); ++i) {
            UpgradeEntry& e = t.entries[i];
            if (e.key == "t_21_1") continue;  // its numbers are fixed
            std::vector<std::pair<std::string, double>> numbers;
            // Both widths are read unconditionally, so every entry other than "t_21_1" needs at
            // least two stored lines.
            for (size_t n = 0; n < 2; ++n) {
                const std::string field = "scale" + std::to_string(n + 1);
                double value = Upgrade_Factor(widths[i][n], cardWidth);
                if (Upgrade_IsQuoted(t, e.key, field)) {
                    // A quoted factor replaces the computed one even if the line would need
                    // another; with no number in the entry it counts as 1.
                    value = 1;
                    for (const auto& [name, v] : e.numbers)
                        if (name == field) value = v;
                }
                if (value < 1) numbers.emplace_back(field, value), ++factors;
            }
            // Replaces the whole list, so an old factor disappears once its line fits without one.
            e.numbers = numbers;
        }
        const std::string text = Upgrade_Json(t);
        const fs::path path = folder / "texts" / t.file;
        std::ifstream old(path, std::ios::binary);
        // A file that cannot be opened counts as changed. Binary mode compares the bytes as they
        // are, line ends included.
        const bool same = old && std::string(std::istreambuf_iterator<char>(old), {}) == text;
        if (!same) GameData_WriteFileAtomically(path, std::vector<uint8_t>(text.begin(), text.end()));
        report += t.file + ": " + std::to_string(factors) + " factors" + (same ? "" : ", rewritten") + "\n";
    }
    return report;
}
