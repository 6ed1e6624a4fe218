// The between-days loop played by the autoplayer in one process from a first start (five days in
// `make test`, three in `make test-asan`, thirty in `make soak`): the flags, the logo and the menu,
// then each day from the board's play button to the board again, the settings panel opened and
// closed on the board every day, the menu and back every tenth day. No runtime error and no letter
// drawn without its glyph; at every day's first step the `mem` counters equal day 2's, or after a
// purchase those of the first day with the new station (the harness's sound is mixed step by step,
// so its voices too); the last save holds the next day and the coins of every day's takings.
//
// The shop's purchase joins the loop once the shop's item card can sell: set kBuy below (the
// autoplayer then buys the cheapest affordable upgrade at every board, and the coins and upgrades
// checks count what it paid and bought).
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "game/shell/save_format.h"
#include "tests/game/integration/mem_counters.h"
#include "tests/game/kitchen_fixture.h"
#include "tests/game/replay/autoplay.h"

namespace VH_UNITY_ID {

namespace {

constexpr bool kBuy = true;
// The GC heap may wander this far from the base day's; the collision tree keeps a node block more
// once a day brings more instances at once than any before.
constexpr long long kHeapSlack = 64 * 1024, kCollisionTreeBlock = 204800, kOldObjectsSlack = 8;

class BetweenDaysSoak : public KitchenTest, public ::testing::WithParamInterface<int> {
protected:
    // A day reached through the menu still plays the menu's song at its first step: entering faded
    // it to silence, and it runs on to its end.
    static bool ThroughTheMenu(int day) { return day % 10 == 0; }
    // The counters later days are held to: day 2's (the first day after an end of day, whose fonts
    // and pools stay), and after a purchase the first day with the new station.
    void Base(const std::string& line, int day) { m_base = line, m_baseDay = day; }
    void ExpectSameAsBase(const std::string& line, int day, const std::string& label) {
        const MemCounters now = MemCounters::Parse(line), base = MemCounters::Parse(m_base);
        for (const auto& [name, value] : base.values) {
            const long long got = now.At(name);
            const std::string trace =
                label + " " + name + ": " + line + "\nday " + std::to_string(m_baseDay) + ": " + m_base;
            if (name == "gc_bytes") {
                EXPECT_GE(got - value, -kHeapSlack) << trace;
                EXPECT_LE(got - value, kHeapSlack + kCollisionTreeBlock) << trace;
            } else if (name == "gc_objects") {
                EXPECT_LE(std::llabs(got - value), kOldObjectsSlack) << trace;
            } else if (name == "voices") {
                EXPECT_EQ(got - ThroughTheMenu(day), value - ThroughTheMenu(m_baseDay)) << trace;
            } else {
                EXPECT_EQ(got, value) << trace;
            }
        }
    }
    // The game's upgrade levels, by the keys the save holds them under.
    std::map<std::string, double> Levels(const SaveReadResult& save) {
        std::map<std::string, double> levels;
        for (const auto& [key, value] : save.values)
            if (key.rfind("up_", 0) == 0) levels[key] = K().Global(key);
        return levels;
    }
    SaveReadResult ReadSave() {
        std::ifstream in(SaveFile());
        std::stringstream text;
        text << in.rdbuf();
        return SaveFormat_Read(text.str());
    }
    std::string m_base;
    int m_baseDay = 0;
};

TEST_P(BetweenDaysSoak, DaysBetweenBoardsLeaveNothingBehindAndTheSaveAddsUp) {
    const int days = GetParam();
    K().NullDevice(true);
    K().Window(800, 390);
    K().Seed(5);
    K().Boot();
    replay::FirstStartToBoard(K());
    double takings = 0, paid = 0, raised = 0;
    SaveReadResult firstSave;  // day 1's end, before any purchase
    int bought = 0;
    const int lastDay = days;
    for (int day = 1; day <= lastDay; ++day) {
        const std::string label = "day " + std::to_string(day);
        const auto began = std::chrono::steady_clock::now();
        bool boughtToday = false;
        if (day > 1) {
            replay::SettingsOpenAndClose(K());
            if (ThroughTheMenu(day)) replay::BoardToMenuAndBack(K());
            if (kBuy) {
                const double coins = K().Global("coins");
                const std::map<std::string, double> before = Levels(firstSave);
                if (replay::ShopVisit(K()) >= 0) ++bought, paid += coins - K().Global("coins"), boughtToday = true;
                for (const auto& [key, level] : Levels(firstSave)) raised += level - before.at(key);
            }
        }
        replay::BoardToKitchen(K());
        ASSERT_EQ(K().Global("day"), day) << label;
        const std::string mem = K().Mem();
        if (day == 2 || (day > 2 && boughtToday))
            Base(mem, day);
        else if (day > 2)
            ExpectSameAsBase(mem, day, label + " first step");
        // The day's seconds, its end and the way to the board.
        replay::PlayDay(K(), K().Steps() + int(60 * (K().Global("time") + 90)));
        ASSERT_EQ(K().Room(), asset::room_board) << label;
        takings += K().Global("coins_today");
        const std::vector<std::string> misses = K().Glyphs();
        EXPECT_TRUE(misses.empty()) << label << ": " << misses[0];
        std::string errors;
        for (const std::string& e : K().Errors()) errors += e + "\n";
        ASSERT_EQ(errors, "") << label;
        std::printf("%s: %.1f s, first step %s\n", label.c_str(),
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count(), mem.c_str());
        K().ClearRecord();
        if (day == 1) firstSave = ReadSave();
    }
    const SaveReadResult save = ReadSave();
    ASSERT_TRUE(save.ok) << save.error;
    EXPECT_EQ(save.values.at("day"), lastDay + 1);
    EXPECT_EQ(save.values.at("coins"), takings - paid) << "every day's takings, less what was paid";
    // Each purchase raised one level by one (the board unlocks the thief and the beggar on their days
    // besides); the save holds the levels as the game has them, and the count of upgrades is worked
    // out from them on loading.
    EXPECT_EQ(raised, bought);
    for (const auto& [key, level] : Levels(firstSave)) EXPECT_EQ(save.values.at(key), level) << key;
}

INSTANTIATE_TEST_SUITE_P(BetweenDays, BetweenDaysSoak, ::testing::Values(3, 5, 30),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "Days"; });

}  // namespace
}  // namespace VH_UNITY_ID
