// Whole kitchen days under random input: every station, at the shop's levels a player can reach,
// meets the others for a full day on the null device (no rasterisation) without a runtime error,
// and the day ends on time.
#include <string>
#include <utility>
#include <vector>

#include "tests/game/kitchen_fixture.h"

namespace VH_UNITY_ID {

namespace {

using Globals = std::vector<std::pair<const char*, double>>;

constexpr int kTimeoutCoinStep = 277;

struct Profile {
    const char* name;
    Globals globals;
};

// The stations' upgrade levels (-1 not bought).
const char* const kStations[] = {"up_heater", "up_fries",  "up_fryer", "up_patata", "up_cola", "up_cup",
                                 "up_debs",   "up_paket",  "up_knife", "up_fill",   "up_juice", "up_kibbeh",
                                 "up_dont",   "up_wasa3"};

Globals Every(double level) {
    Globals g;
    for (const char* s : kStations) g.push_back({s, level});
    return g;
}

Globals Top() {
    Globals g = Every(2);
    for (auto& [name, level] : g)
        if (std::string(name) == "up_debs") level = 1;  // the bottle has two levels
    g.insert(g.end(), {{"up_man", 1}, {"up_thief", 2}, {"up_basbousa", 0}, {"basbousas", 5}});
    return g;
}

Globals Mixed() {
    return {{"up_heater", 1}, {"up_fries", 0}, {"up_fryer", 1}, {"up_patata", 0}, {"up_cola", 1}, {"up_cup", 0},
            {"up_debs", 0},   {"up_paket", 1}, {"up_knife", 0}, {"up_fill", 1},   {"up_dont", 1}, {"up_wasa3", 1},
            {"up_thief", 0},  {"up_basbousa", 0}, {"basbousas", 2}};
}

class KitchenDay : public KitchenTest, public ::testing::WithParamInterface<Profile> {};

TEST_P(KitchenDay, AMonkeyDayEndsOnTimeWithoutAnError) {
    K().NullDevice(true);
    K().Seed(5);
    K().Boot();
    K().SetGlobal("day", 2);
    K().SetGlobal("coins", 100);
    K().SetGlobal("time", 150);
    for (const auto& [name, value] : GetParam().globals) K().SetGlobal(name, value);
    K().Start();
    const int clock = K().Steps();  // the day clock is made as the kitchen starts
    K().Monkey(8990);
    ASSERT_TRUE(K().Until("create obj_timeout ", 100)) << "the day did not end";
    const int end = K().Steps();
    EXPECT_EQ(end, clock + 9000);
    // The end of day's timeline from the clock's last tick. Its coin is alarm 4 of a chain of alarms 0 to
    // 4, each armed by the one before; an alarm armed by a lower-numbered one is counted down in the
    // same pass, so each link of the chain comes a step sooner than counted from the next step: the
    // coin at 277 where a count from the next step gives 281.
    ASSERT_TRUE(K().Until("create obj_timeout_coin ", 400));
    EXPECT_EQ(K().Steps() - end, kTimeoutCoinStep);
}

INSTANTIATE_TEST_SUITE_P(Profiles, KitchenDay,
                         ::testing::Values(Profile{"NothingBought", {}}, Profile{"EveryStationAtZero", Every(0)},
                                           Profile{"EveryLevelAtItsTop", Top()}, Profile{"AMixedShop", Mixed()}),
                         [](const ::testing::TestParamInfo<Profile>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace VH_UNITY_ID
