// "save.dat": the new-game values without one, every saved global back after a save and a restart,
// a failed write that keeps the old file, damaged files moved aside and numbered, a missing key, a
// byte-order mark, values out of range, an unreadable save kept, and a folder where the save goes.
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "game/shell/save_format.h"
#include "game/shell/saved_globals.h"
#include "game/shell/shell_scripts.h"
#include "runner/core/files/file_atomic_write.h"
#include "tests/game/kitchen_fixture.h"

namespace VH_UNITY_ID {

namespace {

std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// While alive, the calling thread works without the power to pass file permissions (which root and
// the test runner may have), as a player's game does.
class PermissionChecks {
public:
    PermissionChecks() { Set(false); }
    ~PermissionChecks() { Set(true); }

private:
    static void Set(bool pass) {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2] = {};
        if (::syscall(SYS_capget, &header, data) != 0) return;
        const uint32_t bits = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
        data[0].effective = pass ? data[0].effective | (bits & data[0].permitted) : data[0].effective & ~bits;
        ::syscall(SYS_capset, &header, data);
    }
};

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

// A value for each saved global that is in its range and not its new-game value.
double Other(const SavedGlobal& g) {
    if (!g.whole) return 0.25;
    if (std::isinf(g.highest)) return g.newGame + 5;
    return g.highest != g.newGame ? g.highest : g.lowest;
}

TEST_F(Saves, EverySavedGlobalReadsBackAfterARestartButTheDaysCoinsDoNot) {
    K().Boot();
    for (const SavedGlobal& g : SavedGlobals()) K().SetGlobal(g.name, Other(g));
    K().SetGlobal("coins_today", 55);
    Save();
    EXPECT_EQ(K().Lines(" save save.dat written").size(), 1u);
    Restart();
    K().Boot();
    for (const SavedGlobal& g : SavedGlobals()) EXPECT_EQ(K().Global(g.name), Other(g)) << g.name;
    EXPECT_EQ(K().Global("up_bg"), 2);
    EXPECT_EQ(K().Global("coins_today"), 0);
    EXPECT_EQ(K().Global("thief_day"), 21);
    double bought = 0;
    for (const SavedGlobal& g : SavedGlobals())
        if (std::string(g.name).rfind("up_", 0) == 0) bought += K().Global(g.name) - g.newGame;
    EXPECT_GT(bought, 0);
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

TEST_F(Saves, ADamagedSaveIsReportedWithItsLineAndMovedAsideBesideTheEarlierOnes) {
    const std::string first = "[save]\nversion=1\nday=two\ncoins=5\n", second = "[save]\nversion=7\n";
    Write(SaveFile(), first);
    K().Boot();
    const std::vector<std::string> bad = K().Lines(" save bad ");
    ASSERT_EQ(bad.size(), 1u);
    EXPECT_NE(bad[0].find("save.dat:3:"), std::string::npos) << bad[0];
    EXPECT_FALSE(std::filesystem::exists(SaveFile()));
    EXPECT_EQ(Read(SaveFile().string() + ".bad"), first);
    EXPECT_EQ(K().Global("day"), 1);
    EXPECT_EQ(K().Global("coins"), 0);
    // A second damaged save does not replace the first one set aside.
    Restart();
    Write(SaveFile(), second);
    K().Boot();
    ASSERT_EQ(K().Lines(" save bad ").size(), 1u);
    EXPECT_NE(K().Lines(" save bad ")[0].find("moved to save.dat.bad.2"), std::string::npos);
    EXPECT_EQ(Read(SaveFile().string() + ".bad"), first);
    EXPECT_EQ(Read(SaveFile().string() + ".bad.2"), second);
}

TEST_F(Saves, ALeadingByteOrderMarkIsAccepted) {
    Write(SaveFile(), "\xEF\xBB\xBF[save]\nversion=1\ncoins=777\nday=2\n");
    K().Boot();
    EXPECT_TRUE(K().Lines(" save bad ").empty());
    EXPECT_EQ(K().Global("coins"), 777);
    EXPECT_EQ(K().Global("day"), 2);
    EXPECT_TRUE(std::filesystem::exists(SaveFile()));
}

// Each value outside what the game can use takes its new-game value, and one line names them all;
// the values in range are kept. (A time of 0, -1 or 3.5 seconds gave a day whose clock never ended.)
TEST_F(Saves, OutOfRangeValuesTakeTheirNewGameValuesWithOneLine) {
    const std::pair<const char*, const char*> bad[] = {
        {"time", "0"},    {"day", "0"},        {"lang", "14"},     {"vol1", "1.5"},      {"vol2", "-0.25"},
        {"coins", "-5"},  {"basbousas", "2.5"}, {"up_cola", "3"},  {"up_kibbeh", "1"},   {"up_heater", "-2"},
        {"rated", "2"},   {"up_thief", "1e300"}, {"heater_day", "-7"},
    };
    std::string text = "[save]\nversion=1\nup_fryer=2\nvol3=0.5\nrjaj=0\n";
    for (const auto& [name, value] : bad) text += std::string(name) + "=" + value + "\n";
    Write(SaveFile(), text);
    K().Boot();
    const std::vector<std::string> lines = K().Lines(" save value ");
    ASSERT_EQ(lines.size(), 1u);
    for (const auto& [name, value] : bad) {
        EXPECT_NE(lines[0].find(std::string(name) + "="), std::string::npos) << name << ": " << lines[0];
        for (const SavedGlobal& g : SavedGlobals())
            if (std::string(g.name) == name) {
                EXPECT_EQ(K().Global(name), g.newGame) << name;
            }
    }
    EXPECT_EQ(K().Global("up_fryer"), 2);
    EXPECT_EQ(K().Global("vol3"), 0.5);
    EXPECT_EQ(K().Global("rjaj"), 0);
    EXPECT_EQ(K().Global("upgrades"), 2);
}

// A save the game cannot open (here: no read permission) is not "no save": it is reported, kept as
// it is, and this run never saves over it.
TEST_F(Saves, AnUnreadableSaveIsReportedKeptAndNotSavedOver) {
    const std::string progress = "[save]\nversion=1\ncoins=777\nday=2\n";
    Write(SaveFile(), progress);
    ::chmod(SaveFile().c_str(), 0);
    {
        PermissionChecks checks;
        if (const int fd = ::open(SaveFile().c_str(), O_RDONLY); fd >= 0) {
            ::close(fd);
            GTEST_SKIP() << "file permissions are not enforced here";
        }
        K().Boot();
    }
    const std::vector<std::string> lines = K().Lines(" save unreadable ");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Permission denied"), std::string::npos) << lines[0];
    EXPECT_EQ(K().Global("coins"), 0);
    K().SetGlobal("coins", 1);
    Save();
    EXPECT_EQ(K().Lines(" save failed ").size(), 1u);
    ::chmod(SaveFile().c_str(), 0644);
    EXPECT_EQ(Read(SaveFile()), progress);
    Restart();
    K().Boot();
    EXPECT_EQ(K().Global("coins"), 777);
    EXPECT_EQ(K().Global("day"), 2);
}

// What stands where the save should go is reported when the game starts, not only at its first save.
TEST_F(Saves, ASaveThatIsAFolderOrASaveFolderThatIsAFileIsReportedAtStartUp) {
    std::filesystem::create_directories(SaveFile());
    K().Boot();
    ASSERT_EQ(K().Lines(" save folder ").size(), 1u);
    EXPECT_NE(K().Lines(" save folder ")[0].find("save.dat is a folder"), std::string::npos);
    Restart();
    std::filesystem::remove_all(SaveFile().parent_path());
    Write(SaveFile().parent_path(), "");
    K().Boot();
    ASSERT_EQ(K().Lines(" save folder ").size(), 1u);
    EXPECT_NE(K().Lines(" save folder ")[0].find("Kavrasto is not a folder"), std::string::npos);
    EXPECT_TRUE(K().Lines(" save unreadable ").empty());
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
}  // namespace VH_UNITY_ID
