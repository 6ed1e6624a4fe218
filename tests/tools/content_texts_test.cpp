// The text tables: the sources under content/texts/ as the content build reads them, Arabic put into
// its stored drawing form, refusals naming the file and the key, and the header the game includes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "content/texts.h"
#include "tests/support/test_env.h"
#include "tools/content/arabic_shaping.h"
#include "tools/content/content_files.h"
#include "tools/content/content_texts.h"
#include "tools/gamedata/manifest.h"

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
    // The save-reset prompt stays in reading order for the dialog that shapes it.
    EXPECT_EQ(t.lines[0][KeyIndex(t, "save_reset_prompt")].rfind("هل تريد", 0), 0u);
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
        return dir;
    }
};

TEST_F(TextFolder, RefusalsNameTheFileAndTheKey) {
    struct Case {
        const char* name;
        const char* file;
        const char* text;  // null removes the file
        const char* message;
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
    };
    for (const Case& c : cases) {
        const fs::path dir = Copy(c.name);
        if (c.text) std::ofstream(dir / "texts" / c.file, std::ios::binary) << c.text;
        else fs::remove(dir / "texts" / c.file);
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
