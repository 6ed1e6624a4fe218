// "save.dat": the new-game values without one, every saved global back after a save and a restart,
// a failed write that keeps the old file, a damaged file moved aside, a missing key.
#include <fstream>
#include <iterator>

#include "game/shell/save_format.h"
#include "game/shell/saved_globals.h"
#include "game/shell/shell_scripts.h"
#include "runner/core/files/file_atomic_write.h"
#include "tests/game/kitchen_fixture.h"

namespace {

std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

class Saves : public KitchenTest {
protected:
    void Save() { game::Run(vhl_Script_scr_game_save, nullptr, nullptr); }
};

TEST_F(Saves, WithoutASaveTheGameStartsWithTheNewGameValues) {
    K().Boot();
    for (const SavedGlobal& g : SavedGlobals()) EXPECT_EQ(K().Global(g.name), g.newGame) << g.name;
    const std::pair<const char*, double> spot[] = {{"day", 1},       {"time", 120},     {"heater_day", -1},
                                                   {"lang", -1},     {"vol1", 1},       {"vol3", 1},
                                                   {"rjaj", 1},      {"up_kibbeh", -1}, {"up_knife", 0},
                                                   {"thief_day", 21}, {"sh7ad_day", 11}, {"thisisos", 0},
                                                   {"upgrades", 0},  {"coins_today", 0}};
    for (const auto& [name, value] : spot) EXPECT_EQ(K().Global(name), value) << name;
    EXPECT_FALSE(std::filesystem::exists(SaveFile()));
}

TEST_F(Saves, EverySavedGlobalReadsBackAfterARestartButTheDaysCoinsDoNot) {
    K().Boot();
    double value = 3;
    for (const SavedGlobal& g : SavedGlobals()) K().SetGlobal(g.name, value += 1.5);
    K().SetGlobal("coins_today", 55);
    K().SetGlobal("up_bg", 2);  // two levels over the new game's 0
    K().SetGlobal("up_cola", 0);  // one over its -1
    Save();
    EXPECT_EQ(K().Lines(" save save.dat written").size(), 1u);
    Restart();
    K().Boot();
    value = 3;
    for (const SavedGlobal& g : SavedGlobals()) {
        value += 1.5;
        if (std::string(g.name) == "up_bg" || std::string(g.name) == "up_cola") continue;
        EXPECT_EQ(K().Global(g.name), value) << g.name;
    }
    EXPECT_EQ(K().Global("up_bg"), 2);
    EXPECT_EQ(K().Global("coins_today"), 0);
    EXPECT_EQ(K().Global("thief_day"), 21);
    double bought = 0;
    for (const SavedGlobal& g : SavedGlobals())
        if (std::string(g.name).rfind("up_", 0) == 0) bought += K().Global(g.name) - g.newGame;
    EXPECT_EQ(K().Global("upgrades"), bought);
}

size_t FailingWrite(const void*, size_t, FILE*) { return 0; }

TEST_F(Saves, AFailedWriteIsReportedAndTheOldSaveStaysWhole) {
    K().Boot();
    K().SetGlobal("coins", 40);
    Save();
    const std::string before = Read(SaveFile());
    ASSERT_NE(before.find("coins=40\n"), std::string::npos) << before;
    K().SetGlobal("coins", 90);
    File_SetWriteHook(FailingWrite);
    Save();
    File_SetWriteHook(nullptr);
    EXPECT_EQ(K().Lines(" save failed ").size(), 1u);
    EXPECT_EQ(Read(SaveFile()), before);
}

TEST_F(Saves, ADamagedSaveIsReportedWithItsLineAndMovedAside) {
    Write(SaveFile(), "[save]\nversion=1\nday=two\ncoins=5\n");
    K().Boot();
    const std::vector<std::string> bad = K().Lines(" save bad ");
    ASSERT_EQ(bad.size(), 1u);
    EXPECT_NE(bad[0].find("save.dat:3:"), std::string::npos) << bad[0];
    EXPECT_FALSE(std::filesystem::exists(SaveFile()));
    EXPECT_EQ(Read(SaveFile().string() + ".bad"), "[save]\nversion=1\nday=two\ncoins=5\n");
    EXPECT_EQ(K().Global("day"), 1);
    EXPECT_EQ(K().Global("coins"), 0);
}

TEST_F(Saves, AMissingKeyTakesItsNewGameValue) {
    Write(SaveFile(), "[save]\nversion=1\nday=5\n");
    K().Boot();
    EXPECT_EQ(K().Global("day"), 5);
    EXPECT_EQ(K().Global("time"), 120);
    EXPECT_EQ(K().Global("up_heater"), -1);
}

TEST(SaveFormat, ReadsWhatItWritesAndNamesTheFirstBadLine) {
    const std::map<std::string, double> values = {{"coins", 1234.5}, {"day", 7}, {"up_cola", -1}};
    const SaveReadResult back = SaveFormat_Read(SaveFormat_Write(values));
    ASSERT_TRUE(back.ok) << back.error;
    EXPECT_EQ(back.values, values);
    const std::pair<const char*, int> bad[] = {
        {"", 1},                               // no section
        {"day=1\n", 1},                        // no section first
        {"[save]\nday=1\n", 2},                // no version
        {"[save]\nversion=2\n", 2},            // a version this game does not know
        {"[save]\nversion=1\nday\n", 3},       // no value
        {"[save]\nversion=1\nday=1x\n", 3},    // trailing text
        {"[save]\nversion=1\nday=nan\n", 3},   // not finite
        {"[save]\nversion=1\n=4\n", 3},        // no name
    };
    for (const auto& [text, line] : bad) {
        SCOPED_TRACE(text);
        const SaveReadResult r = SaveFormat_Read(text);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.errorLine, line);
    }
    EXPECT_TRUE(SaveFormat_Read("; kept by hand\n[save]\n\nversion=1\nnewer_key=3\n").ok);
}

}  // namespace
