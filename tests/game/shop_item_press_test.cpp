// Pressing an item in the shop: two clicks, the tag's pop, the picture's press scale and the card
// opened, re-pointed or left alone while it opens, with the tag's price; the knife's hot-spot taking
// the presses where it lies over other items; and the hot-spots following the screen and the knife
// layout.
#include <string>
#include <vector>

#include "content/asset_indices.h"
#include "tests/game/shop_fixture.h"

namespace VH_UNITY_ID {

namespace {

class ShopItemPress : public ShopTest {};

TEST_F(ShopItemPress, ClicksTwicePopsTheTagAndPictureAndOpensTheCardWithThePrice) {
    Enter({{"vol1", 0.6}});
    const int pressed = K().Steps() + 1;
    K().Press(0, Place(0).first, Place(0).second);
    K().Step();
    K().Release(0);
    CInstance* tag = TagOf(0);
    ASSERT_NE(tag, nullptr);
    EXPECT_NEAR(K().Var(tag, "image_xscale"), 1.4, 1e-5);
    EXPECT_EQ(K().Var(tag, "shrinking"), 1);
    // The shop's Step has relaxed the picture once since the press.
    EXPECT_NEAR(K().Var(m_shop, "scale_cola"), 0.88 + 0.02, 1e-5);
    CInstance* card = One(asset::obj_shop_box);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(K().Var(card, "price"), 350);
    EXPECT_EQ(K().Var(card, "price_scale"), 1);
    K().Step(2);
    ExpectClicks(pressed, pressed + 2, pressed);
    const RecordLine first = Lines("sound", asset::snd_click_release, pressed)[0];
    EXPECT_EQ(first.args[1], 1);
    EXPECT_NEAR(first.args[3], 0.6, 1e-6);
    // The swell shrinks back in 20 steps.
    Until([&] { return K().Var(tag, "shrinking") == 0; }, 30);
    EXPECT_NEAR(K().Var(tag, "image_xscale"), 1, 1e-5);
}

TEST_F(ShopItemPress, EachPictureTakesItsOwnPressScale) {
    Enter();
    struct Case {
        int item;
        const char* scale;
        double pressed, back;  // the press scale, and what the shop's Step adds per step
    };
    for (const Case& c : {Case{16, "scale_basbousa", 0.48, 0.02}, Case{17, "scale_thief", 0.79, 0.035},
                          Case{13, "scale_man", 0.91, 0.015}, Case{20, "scale_knife", 0.79, 0.035}}) {
        SCOPED_TRACE(c.scale);
        ClearCards();
        K().Press(0, Place(c.item).first, Place(c.item).second);
        K().Step();
        K().Release(0);
        K().Step();
        EXPECT_NEAR(K().Var(m_shop, c.scale), c.pressed + 2 * c.back, 1e-5);
        CInstance* card = One(asset::obj_shop_box);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(K().Var(card, "is"), c.item);
    }
}

TEST_F(ShopItemPress, ACardStillOpeningIgnoresTapsButTheClicks) {
    Enter();
    TapItem(0);
    CInstance* card = One(asset::obj_shop_box);
    ASSERT_NE(card, nullptr);
    const int second = K().Steps() + 1;
    TapItem(2);
    K().Step();
    EXPECT_EQ(K().Var(card, "is"), 0);
    EXPECT_EQ(K().Var(TagOf(2), "image_xscale"), 1);
    EXPECT_EQ(K().Var(m_shop, "scale_fryer"), 1);
    EXPECT_EQ(K().Instances(asset::obj_shop_box).size(), 1u);
    EXPECT_EQ(Lines("sound", asset::snd_click_release, second).size(), 1u);
    int late = 0;  // the first tap's second click sounds in the second tap's step
    for (const RecordLine& l : Lines("sound", asset::snd_click_press, second)) late += l.step == second + 2;
    EXPECT_EQ(late, 1);
}

TEST_F(ShopItemPress, TheSameItemAgainRefreshesTheCardInPlace) {
    Enter();
    CInstance* card = OpenCard(0);
    ASSERT_NE(card, nullptr);
    K().SetVar(card, "price_color", 3496447);  // as a refused purchase leaves it
    TapItem(0);
    EXPECT_EQ(One(asset::obj_shop_box), card);
    EXPECT_EQ(K().Var(card, "price_color"), 16777215);
    EXPECT_NEAR(K().Var(card, "image_alpha"), 0.8, 1e-5);  // closing since the press
}

TEST_F(ShopItemPress, ThePriceScaleNarrowsForLongPrices) {
    Enter();
    ASSERT_NE(OpenCard(0), nullptr);
    struct Case {
        int item;
        double price, scale;
    };
    for (const Case& c : {Case{0, 999, 1}, Case{0, 1000, 0.89}, Case{0, 9999, 0.89}, Case{0, 10000, 0.75},
                          Case{20, 999, 1}, Case{20, 1000, 0.8}, Case{20, 10000, 0.7}}) {
        SCOPED_TRACE("item " + std::to_string(c.item) + " at " + std::to_string(c.price));
        K().SetVar(TagOf(c.item), "price", c.price);
        TapItem(c.item);
        CInstance* card = One(asset::obj_shop_box);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(K().Var(card, "price"), c.price);
        EXPECT_EQ(K().Var(card, "price_scale"), c.scale);
    }
}

TEST_F(ShopItemPress, OverTheKnifeTheItemsUnderItOnlyClickAndPop) {
    Enter();
    CInstance* knife = One(asset::obj_shop_click_knife);
    ASSERT_NE(knife, nullptr);
    std::vector<CInstance*> spots = K().Instances(asset::obj_shop_click);
    // A point on both the knife's hot-spot and one of the items that yield to it.
    int item = -1;
    double px = 0, py = 0;
    for (double y = 300; y < 780 && item < 0; y += 4)
        for (double x = 0; x < 600 && item < 0; x += 4) {
            if (K().CallReal("position_meeting", {x, y, double(knife->id)}) < 0.5) continue;
            for (int n : {6, 8, 18, 19})
                if (K().CallReal("position_meeting", {x, y, double(spots[n]->id)}) > 0.5) item = n, px = x, py = y;
        }
    ASSERT_GE(item, 0) << "the knife's hot-spot lies over none of the items that yield to it";
    SCOPED_TRACE("item " + std::to_string(item));
    const int pressed = K().Steps() + 1;
    Tap(px, py);
    EXPECT_EQ(Lines("sound", asset::snd_click_release, pressed).size(), 2u);  // the item's and the knife's
    EXPECT_EQ(K().Var(TagOf(item), "shrinking") == 1 || item >= 18, true);
    const char* scale = item == 6 ? "scale_debs" : item == 8 ? "scale_juice" : item == 18 ? "scale_head1" : "scale_head2";
    EXPECT_EQ(K().Var(m_shop, scale), 1);
    CInstance* card = One(asset::obj_shop_box);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(K().Var(card, "is"), 20);
}

// In the knife layout the cutter's hot-spot stops at the beggar's picture beside it.
TEST_F(ShopItemPress, InTheKnifeLayoutAPressOnTheBeggarOpensHisCard) {
    Enter({{"up_knife", 1}, {"up_sh7ad", 0}, {"day", 12}});
    ASSERT_EQ(K().Var(m_shop, "x_knife"), 40) << "the knife layout";
    Tap(340, 410);
    CInstance* card = One(asset::obj_shop_box);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(K().Var(card, "is"), 19);
}

TEST_F(ShopItemPress, NothingDuringTheEntryFadeOrOnceTheShopIsLeft) {
    Enter();
    CInstance* fade = K().Create(asset::obj_fade_out, 0, 0, -1000);
    ASSERT_NE(fade, nullptr);
    K().ClearRecord();
    TapItem(0);
    EXPECT_TRUE(K().Instances(asset::obj_shop_box).empty());
    EXPECT_TRUE(K().Lines(" sound ").empty());
    Until([&] { return K().Instances(asset::obj_fade_out).empty(); }, 30);
    K().SetVar(One(asset::obj_shop_back), "pressed", 1);
    K().ClearRecord();
    TapItem(0);
    K().Step(2);
    EXPECT_TRUE(K().Instances(asset::obj_shop_box).empty());
    EXPECT_TRUE(K().Lines(" sound ").empty());
    EXPECT_EQ(K().Var(TagOf(0), "image_xscale"), 1);
}

TEST_F(ShopItemPress, HotSpotsFollowAWideAndTallScreen) {
    // Where the room puts the marks of items 14 and 15 on a plain screen.
    Enter();
    K().Step(2);
    auto arrowOf = [&](double item) {
        for (CInstance* a : K().Instances(asset::obj_shop_arrow))
            if (K().Var(a, "is") == item) return a;
        return static_cast<CInstance*>(nullptr);
    };
    const double tag14x = K().Var(TagOf(14), "x"), tag15y = K().Var(TagOf(15), "y");
    const double arrow14x = K().Var(arrowOf(14), "x"), arrow15y = K().Var(arrowOf(15), "y");
    Restart();
    Enter({{"width", 2000}, {"height", 1280}});
    ASSERT_EQ(K().Var(m_shop, "wid"), 40);
    ASSERT_EQ(K().Var(m_shop, "wid2"), 100);
    ASSERT_EQ(K().Var(m_shop, "hei2"), 100);
    K().Step(2);
    const std::vector<CInstance*> spots = K().Instances(asset::obj_shop_click);
    EXPECT_EQ(K().Var(spots[3], "x"), 1506 + 20);
    EXPECT_EQ(K().Var(spots[14], "x"), 1438 + 100);
    EXPECT_EQ(K().Var(spots[14], "y"), 264);
    EXPECT_EQ(K().Var(spots[15], "x"), 1440 + 100);
    EXPECT_EQ(K().Var(spots[15], "y"), 150 - 125);
    EXPECT_EQ(K().Var(spots[15], "image_yscale"), 14.25 + 3);
    EXPECT_EQ(K().Var(spots[15], "xstart"), 1440);  // its own start is left
    CInstance* tag14 = TagOf(14);
    CInstance* tag15 = TagOf(15);
    EXPECT_EQ(K().Var(tag14, "x"), tag14x + 100);
    EXPECT_EQ(K().Var(tag14, "xstart"), tag14x + 100);
    EXPECT_EQ(K().Var(tag15, "y"), tag15y - 100);
    EXPECT_EQ(K().Var(tag15, "ystart"), tag15y - 100);
    EXPECT_EQ(K().Var(arrowOf(14), "x"), arrow14x + 100);
    EXPECT_EQ(K().Var(arrowOf(15), "y"), arrow15y - 100);
    // The potato cutter moves only when the screen is more than a little wider.
    Restart();
    Enter({{"width", 1700}});
    ASSERT_EQ(K().Var(m_shop, "wid"), 15);
    K().Step(2);
    EXPECT_EQ(K().Var(K().Instances(asset::obj_shop_click)[3], "x"), 1506);
}

TEST_F(ShopItemPress, TheKnifeLayoutMovesFourHotSpotsOnceForAll) {
    Enter({{"up_knife", 1}});
    K().Step(2);
    const std::vector<CInstance*> spots = K().Instances(asset::obj_shop_click);
    const double want[4] = {394 + 40, 578 + 40, 260 + 15, 280 + 40};
    for (int round = 0; round < 2; ++round) {
        for (int n = 16; n <= 19; ++n) EXPECT_EQ(K().Var(spots[n], "x"), want[n - 16]) << "item " << n;
        EXPECT_EQ(K().Var(spots[0], "x"), 1144);
        for (CInstance* s : spots) game::SetAlarm(s, 1, 1);
        K().Step();
    }
}

}  // namespace
}  // namespace VH_UNITY_ID
