/*
 * Checks an ini text class in three stages: parsing from a string, editing in memory, and saving
 * under a file name. Parsing cases look values up after ParseFromString, and the order and layout
 * of a whole table are checked through the text Save returns. An IniFile built without a name
 * stays in memory, while one built with a name is loaded from the save area or from beside the
 * game and is written to the save area. The disk cases take their temporary folders and file
 * helpers from the shared FileWorld fixture.
 */
#include "runner/shell/ini_file.h"

#include <gtest/gtest.h>

#include "runner/core/files/file_atomic_write.h"
#include "tests/shell/file_fixture.h"

namespace VH_UNITY_ID {

namespace {

// Returns text by value, so a temporary IniFile can be passed in. The "<missing>" marker keeps an
// absent key apart from one that is present with an empty value.
std::string ValueOf(const IniFile& ini, const char* section, const char* key) {
    const IniKey* found = ini.FindKey(section, key);
    return found ? found->value : "<missing>";
}

struct ParseCase {
    const char* text;
    const char* section;
    const char* key;
    const char* expected;
};

// An empty value depends on what follows it: "k=" at the very end of the text gives an empty
// string, but "k=" followed by a line end or a comment gives no key at all. An unclosed quote ends
// at its line end, so the next line still parses as its own key.
TEST(IniFileParse, ReadsValuesAsWritten) {
    const ParseCase cases[] = {
        {"[s]\nk = v ; c\n", "s", "k", "v"},
        {"[s]\nk = v\t# c\n", "s", "k", "v"},
        {"[s]\nk = \"a;b\"\n", "s", "k", "a;b"},
        {"[s]\nk = 'a#b' trailing ignored\n", "s", "k", "a#b"},
        {"[s]\nk = \"unterminated\nnext=1\n", "s", "k", "unterminated"},
        {"[s]\nk = \"unterminated\nnext=1\n", "s", "next", "1"},
        {"\xEF\xBB\xBF[s]\nk=v\n", "s", "k", "v"},
        {"[s]\n; comment\nkey=v\n", "s", "key", "v"},
        {"[s]\r\n; comment\r\nkey=v\r\n", "s", "key", "v"},
        {"[s]\r\nkey=v\r\n", "s", "key", "v"},
        {"[s]\nk=first\nk=second\n", "s", "k", "first"},
        {"[s]\nk=", "s", "k", ""},
        {"[s]\nk=\nother=1\n", "s", "k", "<missing>"},
        {"[s]\nk= ; only a comment\nother=1\n", "s", "k", "<missing>"},
        {"[s]\nk= ; only a comment\nother=1\n", "s", "other", "1"},
        {"[ spaced name ]\nk=v\n", " spaced name ", "k", "v"},
        {"before=1\n[s]\nk=v\n", "s", "before", "<missing>"},
        {"[s]\nKey=v\n", "s", "key", "<missing>"},
        {"[s]\nk  \t=v\n", "s", "k", "v"},
    };
    // Each row gets a fresh IniFile, so no key from an earlier row can satisfy a later lookup.
    for (const auto& c : cases) {
        IniFile ini;
        ASSERT_TRUE(ini.ParseFromString(c.text));
        EXPECT_EQ(ValueOf(ini, c.section, c.key), c.expected) << c.text;
    }
}

TEST(IniFileParse, BomFileParsesAsWithoutIt) {
    IniFile with, without;
    with.ParseFromString("\xEF\xBB\xBF[a]\nx=1\n[b]\ny=\"2\"\n");
    without.ParseFromString("[a]\nx=1\n[b]\ny=\"2\"\n");
    EXPECT_EQ(with.Save(), without.Save());
    // Two empty tables would also save alike, so this proves that something was read.
    EXPECT_EQ(ValueOf(with, "a", "x"), "1");
}

// The second [a] is dropped whole: x stays 1 and z is not merged in. Parsing then resumes normally
// at [c].
TEST(IniFileParse, RepeatedSectionHeaderLeavesTheFirstSectionAsRead) {
    IniFile ini;
    ini.ParseFromString("[a]\nx=1\n[b]\ny=2\n[a]\nx=9\nz=3\n[c]\nw=4\n");
    EXPECT_EQ(ValueOf(ini, "a", "x"), "1");
    EXPECT_EQ(ValueOf(ini, "a", "z"), "<missing>");
    EXPECT_EQ(ValueOf(ini, "c", "w"), "4");
    EXPECT_EQ(ini.Save(), "[a]\r\nx=\"1\"\r\n[b]\r\ny=\"2\"\r\n[c]\r\nw=\"4\"\r\n");
}

TEST(IniFileParse, MissingSectionOrKeyGivesNull) {
    IniFile ini;
    ini.ParseFromString("[s]\nk=v\n");
    EXPECT_EQ(ini.FindSection("t"), nullptr);
    EXPECT_EQ(ini.FindKey("t", "k"), nullptr);
    EXPECT_EQ(ini.FindKey(nullptr, "k"), nullptr);
    EXPECT_EQ(ini.FindKey("s", nullptr), nullptr);
}

// Order is set by the first write. Rewriting z changes its value to 3 but leaves it ahead of a,
// and a null value is saved as empty quotes. A null section or key is refused and adds nothing.
TEST(IniFileWrite, SavesInCreationOrderWithCrLfAndQuotes) {
    IniFile ini;
    EXPECT_TRUE(ini.WriteString("b", "z", "1"));
    EXPECT_TRUE(ini.WriteString("a", "y", "two words"));
    EXPECT_TRUE(ini.WriteString("b", "a", nullptr));
    EXPECT_TRUE(ini.WriteString("b", "z", "3"));
    EXPECT_FALSE(ini.WriteString(nullptr, "k", "v"));
    EXPECT_FALSE(ini.WriteString("b", nullptr, "v"));
    EXPECT_EQ(ini.Save(), "[b]\r\nz=\"3\"\r\na=\"\"\r\n[a]\r\ny=\"two words\"\r\n");
}

TEST(IniFileWrite, DeletingKeepsOrderOfTheRest) {
    IniFile ini;
    ini.ParseFromString("[s]\na=1\nb=2\nc=3\n[t]\nx=1\n");
    EXPECT_TRUE(ini.DeleteKey("s", "a"));
    EXPECT_FALSE(ini.DeleteKey("s", "a"));
    ini.WriteString("s", "d", "4");
    EXPECT_TRUE(ini.DeleteSection("t"));
    EXPECT_FALSE(ini.DeleteSection("t"));
    // Must be checked before Save, which clears the dirty flag.
    EXPECT_TRUE(ini.IsDirty());
    EXPECT_EQ(ini.Save(), "[s]\r\nb=\"2\"\r\nc=\"3\"\r\nd=\"4\"\r\n");
    EXPECT_FALSE(ini.IsDirty());
}

using IniFileOnDisk = vhtest::FileWorld;

TEST_F(IniFileOnDisk, FlushCommandWritesNowAndStoresNothing) {
    IniFile ini("scores.ini", true);
    ini.WriteString("best", "name", "Ada");
    EXPECT_FALSE(std::filesystem::exists(SaveFolder() / "scores.ini"));
    EXPECT_TRUE(ini.WriteString("SYSTEM_COMMAND", "INI_FILE_FLUSH", "NOW"));
    EXPECT_EQ(ReadFile(SaveFolder() / "scores.ini"), "[best]\r\nname=\"Ada\"\r\n");
    EXPECT_EQ(ini.FindSection("SYSTEM_COMMAND"), nullptr);
    // Another value for the command is accepted too, and likewise never becomes a section.
    EXPECT_TRUE(ini.WriteString("SYSTEM_COMMAND", "INI_FILE_FLUSH", "LATER"));
    EXPECT_EQ(ini.FindSection("SYSTEM_COMMAND"), nullptr);
}

// The order of the two writes matters: the shipped copy is found only while the save area has no
// config.ini, and the saved copy then hides it.
TEST_F(IniFileOnDisk, ReadsTheSaveAreaFirstThenBesideTheGame) {
    WriteFile(root / "game" / "config.ini", "[s]\nk=shipped\n");
    EXPECT_EQ(ValueOf(IniFile("config.ini", true), "s", "k"), "shipped");
    WriteFile(SaveFolder() / "config.ini", "[s]\nk=saved\n");
    EXPECT_EQ(ValueOf(IniFile("config.ini", true), "s", "k"), "saved");
    IniFile missing("absent.ini", true);
    EXPECT_TRUE(missing.Sections().empty());
}

TEST_F(IniFileOnDisk, FailedSaveKeepsTheOldFile) {
    WriteFile(SaveFolder() / "opts.ini", "[s]\r\nk=\"old\"\r\n");
    IniFile ini("opts.ini", true);
    ini.WriteString("s", "k", std::string(100000, 'n').c_str());
    // Writes half of each request and returns the short count, which makes the save fail partway
    // through.
    File_SetWriteHook([](const void* data, size_t size, FILE* file) { return std::fwrite(data, 1, size / 2, file); });
    ini.Save();
    // The hook outlives this save, so it is removed before it can cut short writes in later tests.
    File_SetWriteHook(nullptr);
    EXPECT_EQ(ReadFile(SaveFolder() / "opts.ini"), "[s]\r\nk=\"old\"\r\n");
    // One entry in the folder means the failed save left no partial file beside the old one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(SaveFolder()), {}), 1);
}

}  // namespace
}  // namespace VH_UNITY_ID
