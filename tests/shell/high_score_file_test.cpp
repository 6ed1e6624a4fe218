// "hiscore.dat" in the save area: written at the end only when the table changed, read at start-up
// only when sound, never past the bytes read; and a saved-to path a file dialog chose is writable.
#include <gtest/gtest.h>

#include "runner/core/files/save_area.h"
#include "runner/input/dialogs.h"
#include "runner/input/high_scores.h"
#include "runner/input/interaction_builtins.h"
#include "tests/input/builtin_call.h"
#include "tests/input/scripted_dialog_host.h"
#include "tests/shell/file_fixture.h"

namespace VH_UNITY_ID {

namespace {

class HighScoreFile : public vhtest::FileWorld {
protected:
    void SetUp() override {
        FileWorld::SetUp();
        HighScore_Clear();
        HighScore_Load();  // nothing there: clears the changed flag
    }
    std::filesystem::path File() const { return SaveFolder() / "hiscore.dat"; }

    static std::string U32(uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
};

TEST_F(HighScoreFile, RoundTripsWithNamesPaddedToFourBytes) {
    HighScore_Add("abcde", 50);
    HighScore_Add("four", 40);
    HighScore_Save();
    const std::string bytes = ReadFile(File());
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(bytes.substr(0, 4), "HISC");
    EXPECT_EQ(bytes.substr(4, 4), U32(uint32_t(bytes.size())));
    // First entry: length 5, the name, three bytes 0xF0, the value.
    EXPECT_EQ(bytes.substr(8, 16), U32(5) + "abcde" + "\xF0\xF0\xF0" + U32(50));
    EXPECT_EQ(bytes.substr(24, 12), U32(4) + "four" + U32(40));

    HighScore_Clear();
    HighScore_Load();
    EXPECT_EQ(HighScore_GetName(1), "abcde");
    EXPECT_EQ(HighScore_GetValue(2), 40);
    EXPECT_EQ(HighScore_GetName(3), "<nobody>");
}

TEST_F(HighScoreFile, AnUnchangedTableIsNotWritten) {
    HighScore_Save();
    EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(HighScoreFile, BrokenFilesLeaveWhatTheyCannotFill) {
    // A nameless entry keeps its value; the file then ends inside the third entry's name.
    std::string good = "HISC" + U32(0) + U32(0) + U32(77) + U32(3) + "bob" + "\xF0" + U32(66);
    std::string cut = good + U32(200) + "xy";
    cut.replace(4, 4, U32(uint32_t(cut.size())));
    struct Case {
        const char* label;
        std::string bytes;
        const char* first;
        int32_t firstValue;
    };
    const Case cases[] = {
        {"cut short", cut, "", 77},
        {"wrong magic", "HISX" + cut.substr(4), "<nobody>", 0},
        {"length past the file", "HISC" + U32(1000) + cut.substr(8), "<nobody>", 0},
        {"name too long", "HISC" + U32(12) + U32(300) , "<nobody>", 0},
        {"header only", "HISC", "<nobody>", 0},
    };
    for (const Case& c : cases) {
        HighScore_Clear();
        WriteFile(File(), c.bytes);
        HighScore_Load();
        EXPECT_EQ(HighScore_GetName(1), c.first) << c.label;
        EXPECT_EQ(HighScore_GetValue(1), c.firstValue) << c.label;
        if (std::string(c.label) == "cut short") {
            EXPECT_EQ(HighScore_GetName(2), "bob");
            EXPECT_EQ(HighScore_GetName(3), "<nobody>");
        }
    }
    // Loading is not a change: nothing is written back.
    std::filesystem::remove(File());
    HighScore_Save();
    EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(HighScoreFile, ASaveDialogsPathMayBeWrittenOutsideTheSaveArea) {
    Builtin_FreeTable();
    InteractionFunctions_Register();
    dialogtest::ScriptedHost host;
    const std::string chosen = (root / "outside" / "notes").string();
    EXPECT_EQ(SaveArea_SavePathQuiet((chosen + ".txt").c_str()), "");
    host.Script({dialogtest::Ok(chosen)});
    const std::string path = calltest::CallText("get_save_filename", calltest::Args{}.Text("Text|*.txt").Text(""));
    EXPECT_EQ(path, chosen + ".txt");
    EXPECT_EQ(SaveArea_SavePath(path.c_str()), path);
    Builtin_FreeTable();
}

}  // namespace
}  // namespace VH_UNITY_ID
