// The between-days loop played by the autoplayer in one process from a first start (five days in
// `make test`, three in `make test-asan`, thirty in `make soak`): the flags, the logo and the menu,
// then each day from the board's play button to the board again, the settings panel opened and
// closed on the board every day, the menu and back every tenth day. No runtime error and no letter
// drawn without its glyph; at every day's first step the `mem` counters equal those of the last day
// whose kitchen changed (day 2, the first day after an end of day, whose fonts and pools stay; after a
// purchase or an unlock, the first day with the new station or visitor; the harness's sound is mixed
// step by step, so its voices too); the last save holds the next day and the coins of every day's
// takings, less what the shop took.
//
// The run starts with coins and visits the shop every third day, buying the cheapest and the dearest
// affordable upgrade by turns, so its purchases span the price table; each charge is held to that
// table's price for the item's level.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/shell/save_format.h"
#include "tests/game/integration/mem_counters.h"
#include "tests/game/kitchen_fixture.h"
#include "tests/game/replay/autoplay.h"

namespace VH_UNITY_ID {

namespace {

constexpr double kStartCoins = 30000;
constexpr bool ShopDay(int day) { return day % 3 == 2; }

// The price of each item's next level, by item and level before the purchase (the platform's own).
struct Priced {
    const char* level;
    std::map<int, double> price;
};
const std::map<int, Priced> kPrices = {
    {0, {"up_cola", {{-1, 350}, {0, 1400}, {1, 3500}}}},   {1, {"up_kibbeh", {{-1, 500}}}},
    {2, {"up_fryer", {{0, 1000}, {1, 4500}}}},             {3, {"up_patata", {{0, 150}, {1, 1600}}}},
    {4, {"up_heater", {{-1, 250}, {0, 1600}, {1, 2700}}}}, {5, {"up_fries", {{-1, 1200}, {0, 2700}, {1, 4000}}}},
    {6, {"up_debs", {{-1, 650}, {0, 1850}}}},              {7, {"up_bread", {{0, 650}}}},
    {8, {"up_juice", {{-1, 150}}}},                        {9, {"up_paket", {{0, 800}, {1, 2400}}}},
    {10, {"up_fill", {{0, 250}, {1, 2100}}}},              {11, {"up_cup", {{0, 800}, {1, 2100}}}},
    {12, {"up_dont", {{0, 3100}, {1, 4500}}}},             {13, {"up_man", {{0, 1400}}}},
    {14, {"up_wasa3", {{0, 1850}, {1, 4000}}}},            {15, {"up_bg", {{0, 1200}, {1, 3500}}}},
    {16, {"up_basbousa", {{-1, 500}}}},                    {17, {"up_thief", {{-1, 1000}, {0, 1000}, {1, 3100}}}},
    {20, {"up_knife", {{0, 350}, {1, 2400}}}}};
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
    K().SetGlobal("coins", kStartCoins);
    double takings = 0, paid = 0, raised = 0;
    SaveReadResult firstSave;  // day 1's end, before any purchase
    int bought = 0;
    std::vector<double> prices;
    std::map<std::string, double> kitchenLevels;  // the levels the last day's kitchen was played with
    for (int day = 1; day <= days; ++day) {
        const std::string label = "day " + std::to_string(day);
        const auto began = std::chrono::steady_clock::now();
        if (day > 1) {
            replay::SettingsOpenAndClose(K());
            if (ThroughTheMenu(day)) replay::BoardToMenuAndBack(K());
            if (ShopDay(day)) {
                const double coins = K().Global("coins");
                const std::map<std::string, double> before = Levels(firstSave);
                const int is = replay::ShopVisit(K(), bought % 2 ? replay::ShopPick::Dearest : replay::ShopPick::Cheapest);
                ASSERT_GE(is, 0) << label << ": nothing affordable with " << coins << " coins";
                ++bought;
                paid += coins - K().Global("coins");
                ASSERT_TRUE(kPrices.count(is)) << label << ": item " << is << " has no price";
                const Priced& item = kPrices.at(is);
                const double level = before.at(item.level);
                ASSERT_TRUE(item.price.count(int(level))) << label << ": item " << is << " bought at level " << level;
                EXPECT_EQ(coins - K().Global("coins"), item.price.at(int(level))) << label << ": item " << is;
                prices.push_back(coins - K().Global("coins"));
                for (const auto& [key, now] : Levels(firstSave)) raised += now - before.at(key);
            }
        }
        replay::BoardToKitchen(K());
        ASSERT_EQ(K().Global("day"), day) << label;
        const std::string mem = K().Mem();
        const std::map<std::string, double> levels = day == 1 ? kitchenLevels : Levels(firstSave);
        if (day == 2 || (day > 2 && levels != kitchenLevels))
            Base(mem, day);
        else if (day > 2)
            ExpectSameAsBase(mem, day, label + " first step");
        kitchenLevels = levels;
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
        if (day == 1) firstSave = ReadSave(), kitchenLevels = Levels(firstSave);
    }
    std::string paidEach;
    for (double p : prices) paidEach += " " + std::to_string(int(p));
    std::printf("bought %d:%s\n", bought, paidEach.c_str());
    const SaveReadResult save = ReadSave();
    ASSERT_TRUE(save.ok) << save.error;
    EXPECT_EQ(save.values.at("day"), days + 1);
    EXPECT_EQ(save.values.at("coins"), kStartCoins + takings - paid) << "every day's takings, less what was paid";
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
