// A first start replayed from its committed script (tests/game/replay/first_start.txt): no save, the
// flags, the logo, the menu, the board, day 1 (the lesson's first sandwich before any customer), the
// board again and the next day's kitchen, each room reached through the loading room. The rooms, day 1's
// takings and the saved values are compared with first_start.expect.
//
// Re-recording, after a deliberate change of behaviour (review the diff of the .expect by hand):
//   KAVRASTO_REPLAY_RECORD=1 build/tests/test_game --gtest_filter='FirstStart.*Expectations*'
// plays the run with the autoplayer (tests/game/replay/), writes the script, then replays it and
// writes the expectations; KAVRASTO_REPLAY_RECORD=expect writes only the .expect.
//
// The shop's purchase joins the run once the shop's item card can sell: set kShopVisit below and
// re-record (the run then plays as many days as it takes to afford the cheapest upgrade, buys it and
// plays the next day with the new station). kPlayDayOne false stops the run in day 1's kitchen.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "runner/core/base/console.h"
#include "runner/shell/input_recorder.h"
#include "tests/game/board_fixture.h"
#include "tests/game/kitchen_fixture.h"
#include "tests/game/replay/autoplay.h"

namespace VH_UNITY_ID {

namespace {

constexpr bool kPlayDayOne = true, kShopVisit = true;

const std::filesystem::path kFolder = std::filesystem::path(VH_CONTENT_DIR) / ".." / "tests" / "game" / "replay";
const std::filesystem::path kScript = kFolder / "first_start.txt";
const std::filesystem::path kExpect = kFolder / "first_start.expect";
// The kitchen replay's small window; no pixel is looked at.
constexpr char kHeader[] = "seed 23\nwindow 320 156\ndevice null\nboot\n";
constexpr double kCheapest = 150;
// Coins enough for the wall's next look, which the shop then keeps ready on its layer.
constexpr double kNextWall = 1300;

std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
std::string Mode() {
    const char* m = std::getenv("KAVRASTO_REPLAY_RECORD");
    return m ? m : "";
}
// The script without its lines that begin with `drop`.
std::string Without(const std::string& script, const std::string& drop) {
    std::istringstream in(script);
    std::string out;
    for (std::string line; std::getline(in, line);)
        if (line.rfind(drop, 0) != 0) out += line + "\n";
    return out;
}
std::map<std::string, std::string> SaveValues(const std::string& text) {
    std::map<std::string, std::string> values;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (const size_t eq = line.find('='); eq != std::string::npos) values[line.substr(0, eq)] = line.substr(eq + 1);
    return values;
}

class FirstStart : public KitchenTest {
protected:
    // The autoplayer's run, written by the input recorder as a person's run would be.
    void Record() {
        kitchen::Harness player(Scratch() / "player");
        player.Window(320, 156);
        player.Seed(23);
        std::string error;
        player.Boot();
        ASSERT_TRUE(InputRecorder_Start(kScript.string(),
                                        "# A first start, played by the autoplayer (tests/game/replay/) and written by the\n"
                                        "# input recorder. Re-record: see tests/game/integration/first_start_test.cpp.\n" +
                                            std::string(kHeader),
                                        &error))
            << error;
        replay::FirstStartToBoard(player);
        for (bool bought = false; kPlayDayOne && !bought;) {
            replay::BoardToKitchen(player);
            replay::PlayDay(player, player.Steps() + 14000);
            if (!kShopVisit) break;
            if (player.Global("coins") >= kCheapest) bought = replay::ShopVisit(player) >= 0;
        }
        replay::BoardToKitchen(player);
        player.Step(kPlayDayOne ? 60 : 600);
        InputRecorder_Stop();
        ASSERT_TRUE(player.Errors().empty()) << player.Errors()[0];
    }
    // What the run did, as the .expect holds it.
    std::string Summary() {
        std::string out = "rooms";
        for (const std::string& l : K().Lines(" room ")) out += " " + l.substr(l.find(" room ") + 6);
        out += "\n";
        // Each day's takings, as the end of the day saved them.
        for (const std::string& l : K().Lines(" takings ")) out += l.substr(l.find(' ') + 1) + "\n";
        const std::map<std::string, std::string> save = SaveValues(Read(SaveFile()));
        for (const char* key : {"lang", "day", "time", "coins", "up_cola", "up_kibbeh", "up_juice"})
            out += std::string("save ") + key + " " + (save.count(key) ? save.at(key) : "(none)") + "\n";
        // The level the shop raised since the last end of day (the count of upgrades is not saved: it
        // is worked out from the levels on loading).
        for (const auto& [key, value] : SaveValues(m_dayEndSave))
            if (key.rfind("up_", 0) == 0 && save.count(key) && save.at(key) != value)
                out += "bought " + key + " " + value + " -> " + save.at(key) + "\n";
        return out;
    }
    // Replays the script, noting each day's takings at its save.
    void Replay(const std::string& script) {
        std::istringstream in(script);
        std::string error;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("step ", 0) == 0) {
                for (int n = std::atoi(line.c_str() + 5); n > 0; --n) {
                    const size_t seen = K().Record().size();
                    K().Step();
                    for (size_t i = seen; i < K().Record().size(); ++i)
                        if (K().Record()[i].find(" save save.dat written") != std::string::npos && K().Room() == asset::room_game &&
                            !K().Instances(asset::obj_timeout).empty())
                            m_dayEndSave = Read(SaveFile()),
                            K().Add("takings day " + std::to_string(++m_days) + " coins_today " +
                                    std::to_string(int(K().Global("coins_today"))) + " coins " +
                                    std::to_string(int(K().Global("coins"))));
                }
                continue;
            }
            ASSERT_TRUE(K().RunScript(line, &error)) << error << ": " << line;
        }
    }
    int m_days = 0;
    std::string m_dayEndSave;  // the last end of day's save, before the shop
};

TEST_F(FirstStart, FromNoSaveToTheNextDayMeetsItsExpectationsTwiceAlike) {
    if (Mode() == "1") Record();
    const std::string script = Read(kScript);
    ASSERT_FALSE(script.empty()) << kScript;
    ASSERT_FALSE(std::filesystem::exists(SaveFile()));
    Replay(script);
    const std::vector<std::string> first = K().Record();

    // Every room through the loading room, from the start room to the next day's kitchen.
    const std::string L = " " + std::to_string(asset::room_loading);
    auto room = [](int r) { return " " + std::to_string(r); };
    std::string rooms = "rooms" + room(asset::room_start) + L + room(asset::room_flags) + L + room(asset::room_logo) + L +
                        room(asset::room_mm) + L + room(asset::room_board) + L + room(asset::room_game);
    // Each day played ends on the board; the shop, after the last, is left for the board and the next day.
    for (int day = 1; kPlayDayOne && day <= m_days; ++day) rooms += L + room(asset::room_board) + (day < m_days ? L + room(asset::room_game) : "");
    if (kPlayDayOne && kShopVisit) rooms += L + room(asset::room_shop) + L + room(asset::room_board);
    if (kPlayDayOne) rooms += L + room(asset::room_game);
    const std::string summary = Summary();
    EXPECT_EQ(summary.substr(0, summary.find('\n')), rooms);
    const std::map<std::string, std::string> save = SaveValues(Read(SaveFile()));
    EXPECT_EQ(save.count("lang") ? save.at("lang") : "", "1") << "the continue press saves the language";
    // Day 1's takings, saved with day 2.
    const std::vector<std::string> takings = K().Lines(" takings day 1 ");
    if (!kPlayDayOne) {
        EXPECT_EQ(K().Global("day"), 1);
        EXPECT_TRUE(takings.empty());
    } else {
        ASSERT_EQ(takings.size(), 1u) << summary;
        const std::string coins1 = takings[0].substr(takings[0].find(" coins_today ") + 13);
        EXPECT_EQ(coins1.substr(0, coins1.find(' ')), takings[0].substr(takings[0].rfind(' ') + 1))
            << "a new game starts with no coins";
    }
    if (kPlayDayOne && !kShopVisit) {
        EXPECT_EQ(save.at("day"), "2");
        EXPECT_EQ(save.at("coins"), takings[0].substr(takings[0].rfind(' ') + 1));
    }
    if (kPlayDayOne && kShopVisit) {
        // The last day's coins, less the cheapest upgrade's price, saved with its level.
        const std::string last = K().Lines(" takings day " + std::to_string(m_days) + " ").at(0);
        ASSERT_GE(std::atof(last.substr(last.rfind(' ') + 1).c_str()), kCheapest) << last;
        EXPECT_EQ(save.at("day"), std::to_string(m_days + 1));
        EXPECT_EQ(std::atof(save.at("coins").c_str()), std::atof(last.substr(last.rfind(' ') + 1).c_str()) - kCheapest);
        // One level up by one.
        std::string raised;
        double levels = 0;
        for (const auto& [key, value] : SaveValues(m_dayEndSave))
            if (key.rfind("up_", 0) == 0 && save.count(key) && save.at(key) != value) {
                raised += key + " " + value + " -> " + save.at(key) + "; ";
                levels += std::atof(save.at(key).c_str()) - std::atof(value.c_str());
            }
        EXPECT_EQ(std::count(raised.begin(), raised.end(), ';'), 1) << raised;
        EXPECT_EQ(levels, 1) << raised;
    }
    EXPECT_TRUE(K().Errors().empty()) << K().Errors()[0];
    if (!Mode().empty()) std::ofstream(kExpect) << summary;
    EXPECT_EQ(summary, Read(kExpect));

    Restart();
    kitchen::Harness again(Scratch() / "again");
    std::string error;
    ASSERT_TRUE(again.RunScript(script, &error)) << error;
    // The takings lines are this test's own notes; the runs' own records must match line for line.
    std::vector<std::string> mine;
    for (const std::string& l : first)
        if (l.find(" takings day ") == std::string::npos) mine.push_back(l);
    ASSERT_EQ(mine.size(), again.Record().size());
    for (size_t i = 0; i < mine.size(); ++i) ASSERT_EQ(mine[i], again.Record()[i]) << "record line " << i;
}

// The board lets go of groups that are not loaded (the shop's, the welcome's on day 2): the
// terminal says nothing of it.
std::string& ConsoleText() {
    static std::string text;
    return text;
}
// A first start in the replay's small window, up to the board, with the terminal's lines kept in
// ConsoleText from the boot on.
void ToTheBoardWatchingTheTerminal(kitchen::Harness& k) {
    k.Window(320, 156);
    k.Seed(23);
    ConsoleText().clear();
    Console_SetOutputCallback([](const char* text) { ConsoleText() += text; });
    k.Boot();
    replay::FirstStartToBoard(k);
}

TEST_F(FirstStart, LettingGoOfAGroupNotLoadedPrintsNothing) {
    const std::string script = Read(kScript);
    ASSERT_FALSE(script.empty()) << kScript;
    ConsoleText().clear();
    Console_SetOutputCallback([](const char* text) { ConsoleText() += text; });
    Replay(script);
    Console_SetOutputCallback(nullptr);
    ASSERT_GE(K().Global("day"), 2);
    EXPECT_EQ(ConsoleText().find("Failed to unload audio group"), std::string::npos) << ConsoleText();
}

// A first start played by the autoplayer with the texture groups loaded as the game loads them (on
// workers, over frames): the shop from the first board with coins enough for the next wall, whose
// looks no room has drawn yet, then three days with the cola machine and cups at their top level and the heater (streams pour
// at once, rolls heat). The terminal names no sound group that failed to load
// or to be let go, no group loaded twice and no picture drawn before its images loaded.
TEST_F(FirstStart, ToDayThreeTheTerminalNamesNoGroupOrDrawingFault) {
    K().TexturesAsTheGameLoadsThem();
    ToTheBoardWatchingTheTerminal(K());
    K().SetGlobal("coins", kNextWall);
    for (const char* station : {"up_cola", "up_cup"}) K().SetGlobal(station, 2);
    K().SetGlobal("up_heater", 0);
    replay::ShopVisit(K());
    for (int day = 1; day <= 3; ++day) {
        replay::BoardToKitchen(K());
        K().Step(120);
        if (day < 3) replay::PlayDay(K(), K().Steps() + int(60 * (K().Global("time") + 90)));
    }
    Console_SetOutputCallback(nullptr);
    ASSERT_EQ(K().Global("day"), 3);
    for (const char* fault : {"Failed to load audio group", "Failed to unload audio group", "already loaded",
                              "Error attempting to draw sprite"})
        EXPECT_EQ(ConsoleText().find(fault), std::string::npos) << fault << " in:\n" << ConsoleText();
    EXPECT_TRUE(K().Errors().empty()) << K().Errors()[0];
}

// A first start whose next board finds the game complete (every level at its top, the unlocks, the
// coins for the last points): the celebration's group holds its sounds and loads, the firework plays
// its fanfare and bursts from it, and the terminal names no group that failed to load.
TEST_F(FirstStart, TheCompletedGamesCelebrationPlaysItsOwnSounds) {
    ToTheBoardWatchingTheTerminal(K());
    for (size_t k = 0; k < std::size(board_test::kLevels); ++k) K().SetGlobal(board_test::kLevels[k], board_test::kTop[k]);
    K().SetGlobal("up_thief", 2);
    K().SetGlobal("up_sh7ad", 0);
    K().SetGlobal("coins", 25000);
    K().ClearRecord();
    ASSERT_TRUE(K().Goto(3));
    Until([&] { return !K().Instances(asset::obj_you_are).empty(); });
    K().Step(200);
    Console_SetOutputCallback(nullptr);
    EXPECT_EQ(ConsoleText().find("Failed to load audio group"), std::string::npos) << ConsoleText();
    EXPECT_EQ(K().CallReal("audio_group_is_loaded", {asset::ag_celebration}), 1);
    EXPECT_EQ(K().Lines("sound " + std::to_string(asset::snd_celebration_fanfare) + " ").size(), 1u);
    size_t bursts = 0;
    for (int crack : {asset::snd_firework_burst_1, asset::snd_firework_burst_2, asset::snd_firework_burst_3})
        bursts += K().Lines("sound " + std::to_string(crack) + " ").size();
    EXPECT_GE(bursts, 5u) << "a crack with each burst of the show";
}

TEST_F(FirstStart, WithoutItsPressesTheRunNeverLeavesTheFlags) {
    const std::string script = Read(kScript);
    ASSERT_FALSE(script.empty()) << kScript;
    std::string error;
    ASSERT_TRUE(K().RunScript(Without(script, "press "), &error)) << error;
    EXPECT_EQ(K().Room(), asset::room_flags);
    EXPECT_TRUE(K().Lines(" room " + std::to_string(asset::room_logo)).empty());
}

}  // namespace
}  // namespace VH_UNITY_ID
