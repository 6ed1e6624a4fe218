// The shop's price tags: the price of the item's next level, green and wobbling while the coins
// cover it, the digit font's spacing and the wide tag for four digits, hidden tags, retiring at the
// top level, and a level with no price.
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "content/asset_indices.h"
#include "game/base/sprite_font.h"
#include "tests/game/shop_fixture.h"

namespace VH_UNITY_ID {

namespace {

// Enters the shop with chosen save values, finds a tag by its item number and compares the tag's
// own variables with what its price and the coins call for. Most tests change a global or one of
// the shop's price variables during the visit and then use Refresh, so that the tag reads the new
// value before anything is checked. Whether a hidden tag shows is read from the recorded draw
// calls instead, because its variables are filled in all the same.
class ShopTags : public ShopTest {
protected:
    // The tag's refresh, as a purchase arms it.
    void Refresh(CInstance* tag) {
        // An alarm set to 1 runs out within the next step, so the tag has taken in the new price
        // and coins by the time Refresh returns.
        game::SetAlarm(tag, 0, 1);
        K().Step();
    }
    // Asks for the font with the tag's sprite and settings. A repeated request in one game answers
    // the same font, so an equal number means the tag uses exactly this separation.
    double Font(CInstance* tag, double separation) {
        return game::SpriteFont(tag, asset::spr_price_digits, 48, true, separation);
    }
    // Looks through the memory report word by word and returns the number after "fonts", or -1 if
    // the report has no such word.
    int Fonts() {
        std::istringstream in(K().Mem());
        for (std::string word; in >> word;)
            if (word == "fonts") {
                int n = -1;
                in >> n;
                return n;
            }
        return -1;
    }
};

TEST_F(ShopTags, APriceTheCoinsCoverTurnsGreenAndWobbles) {
    for (double coins : {350, 349}) {
        SCOPED_TRACE("coins " + std::to_string(coins));
        Enter({{"coins", coins}});
        K().Step();
        CInstance* tag = TagOf(0);
        ASSERT_NE(tag, nullptr);
        EXPECT_EQ(K().Var(tag, "price"), 350);
        const bool affordable = coins >= 350;
        EXPECT_EQ(K().Var(tag, "image_index"), affordable ? 1 : 0);
        bool moved = false;
        // The state is read before each step, twelve times in all. One shifted x or angle is
        // enough to count as wobbling, while at 349 coins all twelve readings must be at rest.
        for (int n = 0; n < 12; ++n, K().Step())
            moved = moved || K().Var(tag, "x") != K().Var(tag, "xstart") || K().Var(tag, "image_angle") != -8;
        EXPECT_EQ(moved, affordable);
        Restart();
    }
}

TEST_F(ShopTags, ShortPricesSitCloserAndFourDigitsTakeTheWideTag) {
    Enter();
    K().Step();
    CInstance* tag = TagOf(0);
    ASSERT_NE(tag, nullptr);
    const double angle = K().Var(tag, "angle");
    ASSERT_EQ(angle, -8);
    struct Case {
        double price, separation;
        int sprite;
    };
    // The prices must rise: once 1000 has set the wide sprite it stays, so a shorter price after
    // it would fail the sprite check.
    for (const Case& c : {Case{99, -2, asset::spr_shop_tag}, Case{100, -5, asset::spr_shop_tag},
                          Case{999, -5, asset::spr_shop_tag}, Case{1000, -5, asset::spr_shop_tag_wide}}) {
        SCOPED_TRACE("price " + std::to_string(c.price));
        K().SetVar(m_shop, "price_cola_1", c.price);
        Refresh(tag);
        EXPECT_EQ(K().Var(tag, "price"), c.price);
        EXPECT_EQ(K().Var(tag, "font"), Font(tag, c.separation));
        EXPECT_EQ(K().Var(tag, "sprite_index"), c.sprite);
        // The number is moved 10 along the tag's slant on the normal sprite and not at all on the
        // wide one. At -8 degrees that puts xx about 9.90 right of xstart and yy about 1.39 below
        // ystart.
        const double along = c.sprite == asset::spr_shop_tag ? 10 : 0;
        EXPECT_NEAR(K().Var(tag, "xx"), K().Var(tag, "xstart") + along * std::cos(angle * M_PI / 180), 1e-5);
        EXPECT_NEAR(K().Var(tag, "yy"), K().Var(tag, "ystart") - along * std::sin(angle * M_PI / 180), 1e-5);
    }
    // Nothing turns the wide tag back.
    K().SetVar(m_shop, "price_cola_1", 99);
    Refresh(tag);
    EXPECT_EQ(K().Var(tag, "sprite_index"), asset::spr_shop_tag_wide);
}

TEST_F(ShopTags, RefreshesMakeNoNewFonts) {
    Enter();
    K().Step();
    int fonts = 0;
    for (int n = 0; n < 20; ++n) {
        for (CInstance* tag : K().Instances(asset::obj_shop_tag)) game::SetAlarm(tag, 0, 1);
        // Pass 0 shows 500 with spacing -5 and pass 1 shows 50 with -2, so both fonts exist when
        // the count is taken after pass 1.
        K().SetVar(m_shop, "price_cola_1", n % 2 ? 50 : 500);
        K().Step();
        if (n == 1) fonts = Fonts();  // one font for each spacing by now
    }
    ASSERT_GT(fonts, 0);
    EXPECT_EQ(Fonts(), fonts);
}

TEST_F(ShopTags, ATagTheCoinsNoLongerCoverSnapsBack) {
    Enter({{"coins", 5000}});
    K().Step(8);
    CInstance* tag = TagOf(0);
    ASSERT_NE(tag, nullptr);
    // The tag must be green first, or the resting values below would prove nothing.
    ASSERT_EQ(K().Var(tag, "image_index"), 1);
    K().SetGlobal("coins", 0);
    Refresh(tag);
    EXPECT_EQ(K().Var(tag, "image_index"), 0);
    EXPECT_EQ(K().Var(tag, "x"), K().Var(tag, "xstart"));
    EXPECT_EQ(K().Var(tag, "y"), K().Var(tag, "ystart"));
    EXPECT_EQ(K().Var(tag, "image_xscale"), 1);
    EXPECT_EQ(K().Var(tag, "image_angle"), -8);
    EXPECT_EQ(Alarm(tag, 2), -1);
    // Twelve more steps show that the wobble does not start again after the reset.
    K().Step(12);
    EXPECT_EQ(K().Var(tag, "x"), K().Var(tag, "xstart"));
}

TEST_F(ShopTags, CupsAndAntiThiefTagsHideUntilTheirItemIsAvailable) {
    Enter();
    K().Step();
    auto drawn = [&](CInstance* tag) {
        K().ClearRecord();
        K().RecordDraws(true);
        K().Step();
        K().RecordDraws(false);
        char at[96];
        // The trailing space ends the y value, so a longer number with the same first digits does
        // not match. The record was cleared before the step, so a match can only come from this
        // frame.
        std::snprintf(at, sizeof at, " draw draw_text_transformed_color %.10g %.10g ", K().Var(tag, "xx"), K().Var(tag, "yy"));
        return !K().Lines(at).empty();
    };
    CInstance* cups = TagOf(11);
    CInstance* thief = TagOf(17);
    ASSERT_TRUE(cups && thief);
    // The anti-thief tag already carries its price while hidden.
    EXPECT_EQ(K().Var(thief, "price"), K().Var(m_shop, "price_thief_1"));
    EXPECT_FALSE(drawn(cups));
    EXPECT_FALSE(drawn(thief));
    // No refresh is asked for here: the next frame alone must show both tags.
    K().SetGlobal("up_cola", 0);
    K().SetGlobal("up_thief", 0);
    EXPECT_TRUE(drawn(cups));
    EXPECT_TRUE(drawn(thief));
}

TEST_F(ShopTags, AtTheTopLevelTheTagAndItsArrowGo) {
    Enter({{"up_cola", 2}});
    K().Step();
    EXPECT_EQ(TagOf(0), nullptr);
    for (CInstance* arrow : K().Instances(asset::obj_shop_arrow)) EXPECT_NE(K().Var(arrow, "is"), 0);
    // Another item's tag is still there, so only the finished item lost its own.
    EXPECT_NE(TagOf(2), nullptr);
}

TEST_F(ShopTags, ALevelWithNoPriceShowsNothingUntilAPriceIsFound) {
    // An edited save: the fryer below its first level, which its tag has no price for.
    Enter({{"up_fryer", -1}});
    K().Step(2);  // refreshed and drawn without a price: no error
    CInstance* tag = TagOf(2);
    ASSERT_NE(tag, nullptr);
    EXPECT_TRUE(Unset(tag, "price"));
    EXPECT_EQ(K().Var(tag, "image_index"), 0);
    K().SetGlobal("up_fryer", 0);
    Refresh(tag);
    // The refresh finds the price of level 0, and its four digits bring the wide sprite at once.
    EXPECT_EQ(K().Var(tag, "price"), 1000);
    EXPECT_EQ(K().Var(tag, "sprite_index"), asset::spr_shop_tag_wide);
}

}  // namespace
}  // namespace VH_UNITY_ID
