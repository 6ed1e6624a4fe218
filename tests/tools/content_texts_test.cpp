// The text tables: the sources under content/texts/ as the content build reads them, Arabic put into
// its stored drawing form, Hindi shaped into glyph codes, refusals naming the file and the key, and the
// header the game includes.
#include <gtest/gtest.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "content/texts.h"
#include "tests/support/test_env.h"
#include "tools/content/arabic_shaping.h"
#include "tools/content/content_files.h"
#include "tools/content/content_texts.h"
#include "tools/content/devanagari_shaping.h"
#include "tools/gamedata/manifest.h"

namespace VH_UNITY_ID {

namespace fs = std::filesystem;

namespace {
std::u32string Decode(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t v = n == 1 ? c : c & (0x7F >> n);
        for (int k = 1; k < n; ++k) v = (v << 6) | (static_cast<unsigned char>(s[i + size_t(k)]) & 0x3F);
        out += v, i += size_t(n);
    }
    return out;
}

size_t KeyIndex(const TextTables& t, const std::string& key) {
    for (size_t k = 0; k < t.keys.size(); ++k)
        if (t.keys[k] == key) return k;
    ADD_FAILURE() << "no key " << key;
    return 0;
}

TEST(ContentTexts, ArabicComesOutJoinedAndInDrawingOrder) {
    struct Case {
        const char* logical;
        std::u32string drawn;
    } cases[] = {
        // meem unjoined (after the lam-alef, which joins nothing on its left), lam-alef final, seen initial
        {"سلام", U"\u0645\uFEFC\uFEB3"},
        {"و", U"\u0648"},                              // a standalone letter stays the plain letter
        {"لا", U"\uFEFB"},                             // the isolated ligature
        {"قيّم", U"\uFEE2\u0651\uFEF4\uFED7"},          // the shadda stays before its letter
        {"باقي {n} يوم", U"\u0645\uFEEE\uFEF3 {n} \uFEF2\uFED7\uFE8E\uFE91"},  // the number keeps its place
        {"اصنع kavrasto", U"kavrasto \uFECA\uFEE8\uFEBB\u0627"},             // a Latin word reads left to right
        {"", U""},
    };
    for (const Case& c : cases) EXPECT_EQ(Decode(Arabic_DrawingOrder(c.logical)), c.drawn) << c.logical;
    EXPECT_THROW(Arabic_DrawingOrder("\xC3"), std::runtime_error);
}

// Every Arabic line the game quotes in its stored form comes out of the build that way.
TEST(ContentTexts, TheProjectsArabicLinesMatchTheirStoredForms) {
    const TextTables t = ContentTexts_Read(VH_CONTENT_DIR);
    const JsonPtr stored = ContentFile_Read(fs::path(VH_SOURCE_DIR) / "tests/content/fixtures/arabic_stored.json");
    int compared = 0;
    json_object_object_foreach(stored.get(), key, value) {
        EXPECT_EQ(t.lines[0][KeyIndex(t, key)], json_object_get_string(value)) << key;
        ++compared;
    }
    EXPECT_GT(compared, 20);
    // The save-reset prompt stays in reading order for the dialog that shapes it, and the Arabic
    // fonts hold its joined forms (its final zah is in no stored line).
    EXPECT_EQ(t.lines[0][KeyIndex(t, "save_reset_prompt")].rfind("هل تريد", 0), 0u);
    const std::map<uint32_t, std::string> codes = ContentTexts_CodePoints(t, 0);
    for (char32_t c : Decode(Arabic_DrawingOrder(t.written[0][KeyIndex(t, "save_reset_prompt")])))
        EXPECT_TRUE(codes.count(c)) << "U+" << std::hex << uint32_t(c);
    EXPECT_TRUE(codes.count(0xFEC6));
}

constexpr const char* kDevanagariFace = "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf";

// The face's own glyph of a code point, as the shaper picks glyphs.
uint32_t GlyphOf(uint32_t code) {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&lib) || FT_New_Face(lib, kDevanagariFace, 0, &face)) return 0;
    const uint32_t index = FT_Get_Char_Index(face, code);
    FT_Done_FreeType(lib);
    return index;
}

// The glyphs a stored line's private-use codes stand for; other code points as they are.
std::vector<uint32_t> StoredGlyphs(const std::string& stored, const std::vector<ShapedGlyph>& table, std::u32string* plain) {
    std::vector<uint32_t> out;
    for (char32_t c : Decode(stored))
        if (c >= kShapedFirst && c - kShapedFirst < table.size()) out.push_back(table[c - kShapedFirst].index);
        else *plain += c;
    return out;
}

TEST(ContentTexts, HindiIsStoredAsTheGlyphsHarfBuzzShapes) {
    const DevanagariShaper shaper(kDevanagariFace, 0, 28);
    std::vector<ShapedGlyph> table;
    std::u32string plain;
    // The i-matra (in the form that reaches over its consonant) is drawn before the consonant it
    // follows in reading order.
    const std::vector<uint32_t> din = StoredGlyphs(Devanagari_DrawingText(shaper, "दिन", table), table, &plain);
    ASSERT_EQ(din.size(), 3u);
    EXPECT_NE(din[0], GlyphOf(0x0926));
    EXPECT_EQ(din[1], GlyphOf(0x0926));
    EXPECT_EQ(din[2], GlyphOf(0x0928));
    // The virama joins the conjunct: no glyph of its own is left.
    for (const char* word : {"ग्राहक", "मुफ्त", "रेस्टोरेंट"}) {
        const std::vector<uint32_t> glyphs = StoredGlyphs(Devanagari_DrawingText(shaper, word, table), table, &plain);
        EXPECT_EQ(std::count(glyphs.begin(), glyphs.end(), GlyphOf(0x094D)), 0) << word;
    }
    // The same glyph at the same place is one code: "दिन" again adds none.
    const size_t known = table.size();
    Devanagari_DrawingText(shaper, "दिन", table);
    EXPECT_EQ(table.size(), known);
    // Latin words, digits, spaces and the number's place stay as they are.
    plain.clear();
    StoredGlyphs(Devanagari_DrawingText(shaper, "{n} दिन kavrasto 2025!", table), table, &plain);
    EXPECT_EQ(plain, U"{n}  kavrasto 2025!");
    EXPECT_THROW(Devanagari_DrawingText(shaper, "\xE0\xA4", table), std::runtime_error);
}

// The project's Hindi lines are stored shaped, the dialog's prompt in reading order.
TEST(ContentTexts, TheProjectsHindiLinesAreShapedForTheHindiFont) {
    const TextTables t = ContentTexts_Read(VH_CONTENT_DIR);
    ASSERT_EQ(t.shaped.language, 8);
    EXPECT_EQ(t.shaped.face, kDevanagariFace);
    EXPECT_EQ(t.shaped.size, 28);
    std::u32string plain;
    const std::vector<uint32_t> dayOver = StoredGlyphs(t.lines[8][KeyIndex(t, "day_over")], t.shaped.glyphs, &plain);
    ASSERT_GT(dayOver.size(), 2u);
    EXPECT_EQ(dayOver[1], GlyphOf(0x0926));  // "दिन": the i-matra first, then its consonant
    EXPECT_EQ(t.shaped.logical.at("day_over"), "दिन खत्म हो गया है");
    EXPECT_EQ(t.lines[8][KeyIndex(t, "save_reset_prompt")].rfind("सेव हटा दें", 0), 0u);
    EXPECT_EQ(t.shaped.logical.count("save_reset_prompt"), 0u);
}

class TextFolder : public testing::Test {
protected:
    // A copy of the project's texts, one file of which each case rewrites.
    fs::path Copy(const std::string& name) {
        const fs::path dir = vhtest::ScratchDir("texts_" + name);
        fs::remove_all(dir / "texts");
        fs::create_directories(dir / "texts");
        for (const auto& e : fs::directory_iterator(fs::path(VH_CONTENT_DIR) / "texts"))
            if (e.is_regular_file()) fs::copy_file(e.path(), dir / "texts" / e.path().filename());
        // The Hindi lines are shaped with the face of the font that draws them.
        fs::copy_file(fs::path(VH_CONTENT_DIR) / "fonts.json", dir / "fonts.json", fs::copy_options::overwrite_existing);
        return dir;
    }
};

TEST_F(TextFolder, RefusalsNameTheFileAndTheKey) {
    struct Case {
        const char* name;
        const char* file;
        const char* text;  // null removes the file
        const char* message;
        const char* fonts = nullptr;  // fonts.json in place of the project's
    } cases[] = {
        {"missing_line", "korean.json", R"({"language": 12, "lines": {"day_over": "x"}})",
         "content: texts/korean.json: no line \"art_calendar\""},
        {"no_language", "korean.json", nullptr, "content: texts/: no file for language 12"},
        {"twice", "korean.json", R"({"language": 11, "lines": {}})", "language 11 is also"},
        {"not_nfc", "hindi.json", "{\"language\": 8, \"lines\": {\"enter\": \"\xE0\xA5\x98\"}}",
         "content: texts/hindi.json: \"enter\" is not UTF-8 in NFC"},
        {"bad_key", "english.json", R"({"language": 1, "lines": {"Day Over": "x"}})",
         "content: texts/english.json: \"Day Over\" is not a key"},
        {"unknown_member", "english.json", R"({"language": 1, "lines": {}, "font": 2})",
         "content: texts/english.json: unknown member \"font\""},
        {"logical_without_line", "arabic.json", R"({"language": 0, "lines": {}, "logical": ["enter"]})",
         "content: texts/arabic.json: \"logical\" names \"enter\", which has no line"},
        {"unknown_shaping", "hindi.json", R"({"language": 8, "shaping": "thai", "lines": {}})",
         "content: texts/hindi.json: \"shaping\" is \"arabic\", \"devanagari\" or absent"},
        {"no_shaping_font", "hindi.json", R"({"language": 8, "shaping": "devanagari", "lines": {}})",
         "content: texts/hindi.json: \"shaping\": \"devanagari\" needs a font in fonts.json whose \"languages\" hold 8",
         R"({"fonts": []})"},
        {"two_shaped", "korean.json", R"({"language": 12, "shaping": "devanagari", "lines": {}})",
         "only one language is shaped as glyphs"},
    };
    for (const Case& c : cases) {
        const fs::path dir = Copy(c.name);
        if (c.text) std::ofstream(dir / "texts" / c.file, std::ios::binary) << c.text;
        else fs::remove(dir / "texts" / c.file);
        if (c.fonts) std::ofstream(dir / "fonts.json", std::ios::binary) << c.fonts;
        try {
            ContentTexts_Read(dir);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const ManifestError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
        }
    }
}

// The header the build generates, as the game code reads it.
TEST(ContentTexts, TheGeneratedHeaderHoldsEveryLanguagesLine) {
    static_assert(text::kLanguages == 14 && text::day_over.size() == 14);
    EXPECT_EQ(text::day_over[1], "The day is over");
    EXPECT_EQ(text::label_progress[10], "游 戏 进 度:");
    EXPECT_EQ(text::enter[10], "进来 ");
    EXPECT_EQ(Decode(std::string(text::enter[0])), U"\u0644\uFEEE\uFEA7\u062F");
    EXPECT_EQ(Decode(std::string(text::flag_greeting[0])),
              U"!\uFEF2\uFE91\uFEAE\uFECB \uFEF2\uFEDC\uFEA4\uFEE7 \uFE8E\uFEE8\uFEF4\uFEE0\uFEA7");
    EXPECT_EQ(text::days_left_few[9], "осталось {n} дня");
    EXPECT_EQ(text::days_left_many[9], "осталось {n} дней");
    const TextTables t = ContentTexts_Read(VH_CONTENT_DIR);
    EXPECT_EQ(ContentTexts_Header(t).find("\"\","), std::string::npos) << "a line is empty";
}
}  // namespace
}  // namespace VH_UNITY_ID
