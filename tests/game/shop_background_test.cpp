// The shop's kitchen wall: the look of the bought decoration level is shown, the next one waits
// transparent while it is affordable, and what will not be shown is hidden, unloaded or removed.
// Layers, their background elements and the texture groups are read through the engine's built-ins.
#include <string>

#include "tests/game/shop_fixture.h"
#include "tests/support/console_capture.h"

namespace VH_UNITY_ID {

namespace {

constexpr double kPrice1 = 1200, kPrice2 = 3500;  // price_bg_1 and price_bg_2 on this platform

class ShopBackground : public ShopTest {
protected:
    double Layer(const char* name) { return K().CallReal("layer_get_id", {name}); }
    double Element(int look) {
        const std::string layer = "Backgrounds_" + std::to_string(look);
        return K().CallReal("layer_background_get_id", {layer.c_str()});
    }
    bool Shown(int look) { return K().CallReal("layer_background_get_visible", {Element(look)}) > 0.5; }
    double Alpha(int look) { return K().CallReal("layer_background_get_alpha", {Element(look)}); }
    double Group(int look) {
        const std::string group = "tg_bg_" + std::to_string(look);
        return K().CallReal("texturegroup_get_status", {group.c_str()});
    }
    // Every look's images loaded, so unloading shows.
    void LoadAll() {
        for (const char* g : {"tg_bg_0", "tg_bg_1", "tg_bg_2"}) K().Call("texturegroup_load", {g});
        for (int n = 0; n < 10 && (Group(0) < 2 || Group(1) < 2 || Group(2) < 2); ++n) K().Step();
        ASSERT_GE(Group(0), 2);
        ASSERT_GE(Group(1), 2);
        ASSERT_GE(Group(2), 2);
    }
    void EnterAt(double level, double coins) {
        Boot();
        LoadAll();
        ASSERT_NE(Go({{"up_bg", level}, {"coins", coins}}), nullptr);
    }
};

TEST_F(ShopBackground, LevelZeroKeepsTheNextLookOnlyWhileItIsAffordable) {
    for (const double coins : {kPrice1 - 1, kPrice1, kPrice2}) {
        SCOPED_TRACE("coins " + std::to_string(coins));
        EnterAt(0, coins);
        const bool affordable = coins >= kPrice1;
        EXPECT_TRUE(Shown(0));
        EXPECT_EQ(Alpha(0), 1);
        EXPECT_GE(Layer("bg0_things"), 0);
        EXPECT_EQ(Shown(1), affordable);
        if (affordable) {
            EXPECT_EQ(Alpha(1), 0);
        }
        EXPECT_EQ(Group(1) >= 2, affordable);
        EXPECT_FALSE(Shown(2));
        EXPECT_EQ(Group(2), 0);
        EXPECT_GE(Group(0), 2);
        EXPECT_EQ(K().Instances(asset::obj_shop_bg).size(), 1u);
        Restart();
    }
}

TEST_F(ShopBackground, LevelOneShowsItsLookAndDropsTheFirst) {
    for (const double coins : {kPrice2 - 1, kPrice2}) {
        SCOPED_TRACE("coins " + std::to_string(coins));
        Boot();
        // Its own images start unloaded: the switcher asks for them.
        K().Call("texturegroup_unload", {"tg_bg_1"});
        K().Call("texturegroup_load", {"tg_bg_2"});
        K().Step(2);
        ASSERT_EQ(Group(1), 0);
        ASSERT_NE(Go({{"up_bg", 1}, {"coins", coins}}), nullptr);
        const bool affordable = coins >= kPrice2;
        EXPECT_EQ(Group(0), 0);
        EXPECT_EQ(Element(0), -1) << "the first look's element is destroyed";
        EXPECT_GE(Layer("Backgrounds_0"), 0) << "its layer stays";
        EXPECT_EQ(Layer("bg0_things"), -1);
        EXPECT_TRUE(Shown(1));
        EXPECT_EQ(Alpha(1), 1);
        EXPECT_GE(Group(1), 1);
        EXPECT_EQ(Shown(2), affordable);
        if (affordable) {
            EXPECT_EQ(Alpha(2), 0);
        }
        EXPECT_EQ(Group(2) >= 2, affordable);
        Restart();
    }
}

TEST_F(ShopBackground, LevelTwoShowsTheLastLookAndTheSwitcherLeaves) {
    Boot();
    K().Call("texturegroup_unload", {"tg_bg_2"});
    K().Step();
    ASSERT_NE(Go({{"up_bg", 2}, {"coins", 0}}), nullptr);
    EXPECT_TRUE(Shown(2));
    EXPECT_EQ(Alpha(2), 1);
    EXPECT_GE(Group(2), 1);
    EXPECT_EQ(Group(0), 0);
    EXPECT_EQ(Group(1), 0);
    EXPECT_EQ(Element(0), -1);
    EXPECT_EQ(Element(1), -1);
    EXPECT_EQ(Layer("bg0_things"), -1);
    EXPECT_TRUE(K().Instances(asset::obj_shop_bg).empty());
}

TEST_F(ShopBackground, PurchasesWithinOneVisitSwitchAgain) {
    // 0 to 1 with the next price covered: the last look, hidden at entry, only gets alpha 0.
    EnterAt(0, kPrice1);
    K().SetGlobal("up_bg", 1);
    K().SetGlobal("coins", kPrice2);
    CInstance* bg = One(asset::obj_shop_bg);
    ASSERT_NE(bg, nullptr);
    K().Call("event_user", {0}, bg);
    EXPECT_TRUE(Shown(1));
    EXPECT_EQ(Alpha(1), 1);
    EXPECT_FALSE(Shown(2));
    EXPECT_EQ(Alpha(2), 0);
    EXPECT_EQ(Element(0), -1);

    // 1 to 2: the decoration layer is already gone; destroying it again only says so.
    K().SetGlobal("up_bg", 2);
    vhtest::ConsoleCapture console;
    K().Call("event_user", {0}, bg);
    int notFound = 0;
    for (const std::string& line : console.Taken())
        if (line.find("layer_destroy() - layer not found in current room") != std::string::npos) ++notFound;
    EXPECT_EQ(notFound, 1);
    EXPECT_TRUE(Shown(2));
    EXPECT_EQ(Alpha(2), 1);
    K().Step();
    EXPECT_TRUE(K().Instances(asset::obj_shop_bg).empty());
}

TEST_F(ShopBackground, ALevelOutsideTheThreeChangesNothing) {
    EnterAt(3, 0);
    for (int look : {0, 1, 2}) {
        EXPECT_TRUE(Shown(look)) << look;
        EXPECT_EQ(Alpha(look), 1) << look;
        EXPECT_GE(Group(look), 2) << look;
    }
    EXPECT_GE(Layer("bg0_things"), 0);
}

}  // namespace
}  // namespace VH_UNITY_ID
