// Language tables from the LANG chunk: empty tables, a tool-written table, and tables that do not fit.
#include <gtest/gtest.h>

#include <cstring>

#include "runner/assets/language_tables.h"
#include "tests/assets/asset_data.h"
#include "tests/support/console_capture.h"

namespace VH_UNITY_ID {

namespace {

constexpr const char* kTwoLanguages = R"(,
  "languages": {"keys": ["k_hello", "k_bye", "k_price"],
                "languages": [{"name": "English", "second_name": "en", "strings": ["Hello", "Bye", "Price"]},
                              {"name": "Deutsch", "second_name": "de", "strings": ["Hallo", null, "Preis"]}]})";

TEST(LanguageTables, EmptyTablesSelectNoLanguageAndAllocateNothing) {
    assettest::LoadedData data;
    // An index of -1 means no language is selected. It has to hold before any load as well as
    // after a load that finds no languages.
    EXPECT_EQ(Language_Tables().current, -1) << "before loading";
    data.Load(R"(, "languages": {"keys": ["k_hello"], "languages": []})");
    EXPECT_EQ(Language_Tables().current, -1);
    // The one key has no language to belong to, so the entry count is expected to be 0 as well and
    // both table pointers stay null.
    EXPECT_EQ(Language_Tables().languageCount, 0);
    EXPECT_EQ(Language_Tables().entryCount, 0);
    EXPECT_EQ(Language_Tables().keys, nullptr);
    EXPECT_EQ(Language_Tables().languages, nullptr);
}

TEST(LanguageTables, ToolWrittenTablesReadBack) {
    assettest::LoadedData data;
    data.Load(kTwoLanguages);
    const LanguageTables& t = Language_Tables();
    ASSERT_EQ(t.languageCount, 2);
    ASSERT_EQ(t.entryCount, 3);
    // Loading selects the first language.
    EXPECT_EQ(t.current, 0);
    EXPECT_STREQ(t.keys[2], "k_price");
    EXPECT_STREQ(t.languages[1].name, "Deutsch");
    EXPECT_STREQ(t.languages[1].secondName, "de");
    EXPECT_STREQ(t.languages[1].strings[2], "Preis");
    // A null text is stored as offset 0 and comes back as a null pointer, not as an empty string,
    // so readers must test for it.
    EXPECT_EQ(t.languages[1].strings[1], nullptr) << "offset 0";
    data.Finalise();
    EXPECT_EQ(Language_Tables().current, -1) << "shutdown empties the tables";
}

TEST(LanguageTables, CountsOrTextsThatDoNotFitGiveEmptyTables) {
    assettest::LoadedData data;
    vhtest::ConsoleCapture capture;
    const std::vector<uint8_t> good = assettest::LoadedData::Build(kTwoLanguages);
    // Position of the chunk's payload in the file. The cases patch fields relative to it: 4 is the
    // language count, 8 the entry count, 12 the first key's text offset.
    const uint32_t payload = GameDataFile::FromBytes(good).Find(GameData_Tag("LANG"))->offset;
    // With 0x40000000 entries, 4E is 2^32, which is 0 in 32 bits, so the table would seem to end
    // at byte 12 and fit.
    struct Case {
        uint32_t at, value;
    };
    // Entry counts whose table is past the chunk (one wraps a 32-bit 12 + 4E), a language count past
    // it, and a key whose text lies outside the file.
    for (const Case c : {Case{8, 0x40000000}, Case{8, 4}, Case{4, 0x7FFFFFFF}, Case{12, 0xFFFFFF00}}) {
        // Starts from the good bytes each time, so exactly one field is wrong per case.
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + payload + c.at, &c.value, 4);
        // Otherwise the message from the previous case would satisfy the check below.
        capture.Clear();
        data.Bytes(bytes);
        EXPECT_EQ(Language_Tables().current, -1) << c.at << " = " << c.value;
        EXPECT_EQ(Language_Tables().languageCount, 0);
        EXPECT_EQ(Language_Tables().languages, nullptr);
        EXPECT_TRUE(capture.Contains("LANG: language table: ")) << capture.Text();
    }
}

}  // namespace
}  // namespace VH_UNITY_ID
