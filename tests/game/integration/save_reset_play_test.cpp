// A save reset played through as a player does it, in French with the sound turned low: the board's
// settings, the reset button, 2025 typed, the menu, Enter, the board, the shop with a purchase, the
// kitchen's day and the board again. The progress starts over; the language and the volumes stay, and
// no room of the way raises a runtime error (the fixture's check).
#include <fstream>
#include <iterator>
#include <string>

#include "tests/game/kitchen_fixture.h"
#include "tests/game/replay/autoplay.h"

namespace VH_UNITY_ID {

namespace {

constexpr double kFrench = 3, kLow = 0.2;

std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class SaveResetPlay : public KitchenTest {
protected:
    void ExpectSettingsKept(const char* where) {
        EXPECT_EQ(K().Global("lang"), kFrench) << where;
        for (const char* volume : {"vol1", "vol2", "vol3"}) EXPECT_EQ(K().Global(volume), kLow) << where << " " << volume;
        EXPECT_EQ(K().Global("rjaj"), 0) << where;
    }
};

TEST_F(SaveResetPlay, TheProgressStartsOverAndTheSettingsStay) {
    K().NullDevice(true);
    K().Window(320, 156);
    K().Seed(5);
    K().Boot();
    K().AwaitAnswers();
    replay::ChooseLanguage(K(), kFrench);
    replay::ContinueToLogo(K());
    replay::MenuToBoard(K());
    // A player well on: day 6, coins, an upgrade, the sound turned low and vibration off.
    for (const char* volume : {"vol1", "vol2", "vol3"}) K().SetGlobal(volume, kLow);
    K().SetGlobal("rjaj", 0);
    K().SetGlobal("day", 6);
    K().SetGlobal("coins", 900);
    K().SetGlobal("up_cola", 0);

    replay::SettingsOpen(K());
    const std::vector<CInstance*> resets = K().Instances(asset::obj_save_reset);
    ASSERT_EQ(resets.size(), 1u);
    K().Answer(std::string("2025"));
    K().Press(0, K().Var(resets[0], "x") + 20, K().Var(resets[0], "y") + 20);
    K().Step();
    K().Release(0);
    ASSERT_TRUE(K().Until(" room " + std::to_string(asset::room_mm), 900)) << "the reset fades to the menu";
    EXPECT_EQ(K().Global("day"), 1);
    EXPECT_EQ(K().Global("coins"), 0);
    EXPECT_EQ(K().Global("up_cola"), -1);
    ExpectSettingsKept("after the reset");
    const std::string saved = Read(SaveFile());
    EXPECT_NE(saved.find("\nlang=3\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\nvol1=0.2\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\nday=1\n"), std::string::npos) << saved;

    replay::MenuToBoard(K());
    K().SetGlobal("coins", 1000);  // earned since: enough for the cheapest item
    EXPECT_GE(replay::ShopVisit(K()), 0) << "nothing was bought";
    EXPECT_LT(K().Global("coins"), 1000);
    replay::BoardToKitchen(K());
    replay::PlayDay(K());
    EXPECT_EQ(K().Room(), asset::room_board);
    EXPECT_EQ(K().Global("day"), 2);
    ExpectSettingsKept("after a day");
}

}  // namespace
}  // namespace VH_UNITY_ID
