// The shop's item arrows: each takes its item's sprite by name one step after the shop opens, the
// cups' and the anti-thief's stay hidden while those items cannot be bought, the kibbeh arrow moves
// from day 5 on, and the knife layout moves the arrows of the items it shifts.
#include <map>
#include <string>
#include <vector>

#include "tests/game/shop_fixture.h"

namespace VH_UNITY_ID {

namespace {

class ShopArrows : public ShopTest {
protected:
    // The arrows by item number (each item has one).
    std::map<int, CInstance*> Arrows() {
        std::map<int, CInstance*> arrows;
        for (CInstance* a : K().Instances(asset::obj_shop_arrow)) {
            const int is = int(K().Var(a, "is"));
            EXPECT_EQ(arrows.count(is), 0u) << "two arrows of item " << is;
            arrows[is] = a;
        }
        EXPECT_EQ(arrows.size(), 19u);
        return arrows;
    }
    double SpriteNamed(const std::string& name) { return K().CallReal("asset_get_index", {name.c_str()}); }
};

TEST_F(ShopArrows, EachShowsItsItemsSpriteOneStepAfterEntryUnlessItsItemIsLocked) {
    struct Case {
        double up_cola, up_thief, day;
    };
    for (const Case& c : {Case{-1, -1, 4}, Case{0, 0, 5}, Case{2, 1, 12}}) {
        SCOPED_TRACE("cola " + std::to_string(c.up_cola) + ", thief " + std::to_string(c.up_thief) + ", day " +
                     std::to_string(c.day));
        ASSERT_NE(Enter({{"up_cola", c.up_cola}, {"up_thief", c.up_thief}, {"day", c.day}}), nullptr);
        std::map<int, CInstance*> arrows = Arrows();
        for (const auto& [is, a] : arrows) EXPECT_EQ(K().Var(a, "visible"), 0) << "item " << is << " shown at entry";
        // An arrow whose number names no sprite: shown, with nothing to draw.
        CInstance* stray = K().Create(asset::obj_shop_arrow, 700, 300, 0);
        ASSERT_NE(stray, nullptr);
        K().SetVar(stray, "is", 18);
        K().Step();
        EXPECT_EQ(K().Var(stray, "sprite_index"), -1);
        EXPECT_EQ(K().Var(stray, "visible"), 1);
        for (const auto& [is, a] : arrows) {
            SCOPED_TRACE("item " + std::to_string(is));
            const bool hidden = (is == 11 && c.up_cola == -1) || (is == 17 && c.up_thief == -1);
            EXPECT_EQ(K().Var(a, "visible"), hidden ? 0 : 1);
            EXPECT_EQ(K().Var(a, "image_speed"), 0);
            const bool moved = is == 1 && c.day >= 5;
            // A hidden arrow still has its sprite chosen.
            EXPECT_EQ(K().Var(a, "sprite_index"),
                      moved ? asset::spr_shop_arrow_1_alt : SpriteNamed("spr_shop_arrow_" + std::to_string(is)));
            EXPECT_EQ(K().Var(a, "image_xscale"), moved ? -1 : 1);
            EXPECT_EQ(K().Var(a, "x"), moved ? 1000 : K().Var(a, "xstart"));
            EXPECT_EQ(K().Var(a, "y"), moved ? 513 : K().Var(a, "ystart"));
            if (moved) {
                EXPECT_EQ(K().Var(a, "image_angle"), 70);
            }
        }
        EXPECT_NE(SpriteNamed("spr_shop_arrow_11"), -1);
        Restart();
    }
}

TEST_F(ShopArrows, TheKnifeLayoutMovesTheDessertThiefAndKnifeArrowsFromTheirStart) {
    struct Case {
        const char* when;
        bool atEntry;
    };
    for (const Case& c : {Case{"entering with the knife upgraded", true}, Case{"the knife bought in the shop", false}}) {
        SCOPED_TRACE(c.when);
        CInstance* shop = Enter({{"up_knife", c.atEntry ? 1 : 0}, {"up_thief", 0}, {"up_cola", 0}});
        ASSERT_NE(shop, nullptr);
        std::map<int, CInstance*> arrows = Arrows();
        // On entry both alarms fall in the same step: the sprite choice runs first, then the shift.
        EXPECT_EQ(game::Alarm(arrows[20], 0), 1);
        EXPECT_EQ(game::Alarm(arrows[20], 1), c.atEntry ? 1 : -1);
        K().Step();
        if (!c.atEntry) {
            K().SetGlobal("up_knife", 1);
            K().Call("event_user", {0}, shop);
            K().Step();
        }
        // Again: the places come from the start, so a second shift changes nothing.
        K().Call("event_user", {0}, shop);
        K().Step(2);
        for (const auto& [is, a] : arrows) {
            SCOPED_TRACE("item " + std::to_string(is));
            const double dx = is == 16 ? 40 : is == 17 ? 20 : is == 20 ? 16 : 0;
            EXPECT_EQ(K().Var(a, "x"), K().Var(a, "xstart") + dx);
            EXPECT_EQ(K().Var(a, "y"), K().Var(a, "ystart") - (is == 20 ? 5 : 0));
            if (is == 20) {
                EXPECT_EQ(K().Var(a, "sprite_index"), asset::spr_shop_arrow_20_alt);
                EXPECT_EQ(K().Var(a, "image_angle"), 45);
            }
            EXPECT_EQ(K().Var(a, "visible"), 1);
        }
        Restart();
    }
}

}  // namespace
}  // namespace VH_UNITY_ID
