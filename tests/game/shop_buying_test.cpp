// Buying in the shop: a release on the card's buy button pays and raises the item's level with its
// extras and show, or refuses when the coins are short; the dessert's later purchases are refills
// that leave the card open.
#include <string>
#include <vector>

#include "content/asset_indices.h"
#include "tests/game/shop_fixture.h"

namespace VH_UNITY_ID {

namespace {

class ShopBuying : public ShopTest {
protected:
    // The shop entered with the coin counter the back button makes beside it.
    void EnterShop(std::initializer_list<std::pair<const char*, double>> globals) {
        Enter(globals);
        // Where this branch's back button does not make its counter yet, one stands in, with a width.
        if (K().Instances(asset::obj_shop_coin_icon).empty()) {
            K().SetVar(K().Create(asset::obj_shop_coin_icon, 1456, 59, -10), "size", 60);
        }
        m_coin = K().Instances(asset::obj_shop_coin_icon)[0];
    }
    // The buy button pressed and let go on the card: the release's step has run.
    void PressBuy() {
        K().Press(0, 884, 410);
        K().Step();
        K().Release(0);
        K().Step();
    }
    CInstance* m_coin = nullptr;
};

TEST_F(ShopBuying, CoinsEqualToThePriceBuyAndOneLessIsRefused) {
    EnterShop({{"coins", 349}});
    CInstance* card = OpenCard(0);
    ASSERT_NE(card, nullptr);
    const int refused = K().Steps() + 1;
    PressBuy();
    EXPECT_EQ(K().Global("coins"), 349);
    EXPECT_EQ(K().Global("up_cola"), -1);
    EXPECT_EQ(K().Var(card, "price_color"), 3496447);
    EXPECT_EQ(K().Var(card, "sold"), 0);
    EXPECT_EQ(Lines("sound", asset::snd_shop_refused, refused).size(), 1u);
    bool vibrated = false;
    for (const std::string& l : K().Lines(" haptics")) vibrated = vibrated || ParseRecordLine(l).step > refused;
    EXPECT_TRUE(vibrated);
    EXPECT_TRUE(K().Lines(" save save.dat written").empty());
    // Red until a tap re-points the card; the button springs back and can be pressed again.
    K().Step(3);
    EXPECT_EQ(K().Var(card, "price_color"), 3496447);
    EXPECT_NEAR(K().Var(card, "scale_button"), 0, 1e-9);
    TapItem(0);
    EXPECT_EQ(K().Var(card, "price_color"), 16777215);
    K().Step(3);
    K().SetGlobal("coins", 350);
    PressBuy();
    EXPECT_EQ(K().Global("coins"), 0);
    EXPECT_EQ(K().Global("up_cola"), 0);
    EXPECT_EQ(K().Var(card, "sold"), 1);
}

TEST_F(ShopBuying, AReleaseWithoutAPressOnTheButtonDoesNothing) {
    EnterShop({{"coins", 5000}});
    CInstance* card = OpenCard(0);
    ASSERT_NE(card, nullptr);
    K().ClearRecord();
    K().Press(0, 884, 40);  // above the card
    K().Step();
    K().Move(0, 884, 410);
    K().Step();
    K().Release(0);
    K().Step();
    EXPECT_EQ(K().Global("coins"), 5000);
    EXPECT_EQ(Alarm(card, 2), -1);
    EXPECT_TRUE(K().Lines(" sound ").empty());
}

TEST_F(ShopBuying, APurchasePaysRaisesRefreshesShowsAndSaves) {
    EnterShop({{"coins", 1000}, {"vol1", 0.5}});
    LoadVoices(asset::ag_shop_reading_english);
    CInstance* card = OpenCard(0);
    ASSERT_NE(card, nullptr);
    const double voice = K().Var(card, "snd_read");
    ASSERT_TRUE(K().CallReal("audio_is_playing", {voice}) > 0.5);
    K().ClearRecord();
    const int bought = K().Steps() + 2;
    PressBuy();
    EXPECT_EQ(K().Global("coins"), 650);
    EXPECT_EQ(K().Global("up_cola"), 0);
    EXPECT_EQ(K().Var(m_shop, "index_cola"), 1);  // the controller's refresh ran
    for (CInstance* tag : K().Instances(asset::obj_shop_tag)) EXPECT_EQ(Alarm(tag, 0), 1);
    EXPECT_EQ(K().Var(card, "sold"), 1);
    EXPECT_EQ(Alarm(m_shop, 1), 47);
    EXPECT_EQ(Alarm(m_shop, 4), -1);
    EXPECT_FALSE(K().CallReal("audio_is_playing", {voice}) > 0.5);
    EXPECT_NEAR(K().Var(m_shop, "scale_cola"), 1.5 - 0.02, 1e-9);  // the controller's Step relaxed it once
    // The paid text under the counter, in front of any older one, with the price.
    CInstance* paid = One(asset::obj_text_paid);
    ASSERT_NE(paid, nullptr);
    EXPECT_EQ(K().Var(paid, "value"), 350);
    EXPECT_EQ(K().Var(paid, "depth"), -100);
    const std::vector<std::string> made = K().Lines(" create obj_text_paid ");
    ASSERT_EQ(made.size(), 1u);
    const RecordLine at = ParseRecordLine(made[0]);  // name, id, x, y, depth; moved one step right
    ASSERT_EQ(at.args.size(), 5u);
    EXPECT_NEAR(at.args[2], K().Var(m_coin, "x") - 35, 0.5);
    EXPECT_EQ(at.args[3], K().Var(m_coin, "y") + 9);
    CInstance* effect = One(asset::obj_effect_upgrade);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(K().Var(effect, "is"), 0);
    // The sound, then the save, in the release's step.
    const std::vector<RecordLine> buy = Lines("sound", asset::snd_shop_buy);
    ASSERT_EQ(buy.size(), 1u);
    EXPECT_EQ(buy[0].step, bought);
    EXPECT_EQ(buy[0].args[1], 1);
    EXPECT_NEAR(buy[0].args[3], 0.5, 1e-6);
    const std::vector<std::string> saves = K().Lines(" save save.dat written");
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(ParseRecordLine(saves[0]).step, bought);
    // The card springs back, its first two lines sinking 6, then closes out.
    const double y1 = K().Var(card, "y1");
    Until([&] { return K().Var(card, "image_index") == 1; }, 5);
    EXPECT_EQ(K().Var(card, "y1"), y1 + 6 + 0.25);  // the close-out's first step follows at once
    Until([&] { return K().Instances(asset::obj_shop_box).empty(); }, 30);
    // The late thud from the controller.
    ASSERT_TRUE(K().Until(" sound " + std::to_string(asset::snd_shop_thud) + " ", 40));
}

TEST_F(ShopBuying, EachItemsLevelExtrasAndPop) {
    struct Case {
        int item;
        const char* level;
        double from, to;
        const char* pop;
        double popValue, relax;  // set by the purchase, then relaxed once by the controller's Step
        int late;  // the controller's alarm for the late thud, -1: none
    };
    const Case cases[] = {
        {1, "up_kibbeh", -1, 0, "scale_kibbeh", 1.6, 0.02, 1},
        {4, "up_heater", -1, 0, "scale_heater", 1.5, 0.02, 1},
        {4, "up_heater", 0, 1, "scale_heater", 1.5, 0.02, 1},
        {13, "up_man", 0, 1, "scale_man", 1.3, 0.01, 1},
        {14, "up_wasa3", 0, 1, "scale_wasa3", 1.6, 0.02, -1},
        {15, "up_bg", 0, 1, "scale_bg", 1.3, 0.01, 1},
        {17, "up_thief", 0, 1, "scale_thief", 0.58, -0.035, 1},
        {20, "up_knife", 0, 1, "scale_knife", 1.5, 0.02, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.level) + " from " + std::to_string(c.from));
        EnterShop({{"coins", 10000}, {c.level, c.from}, {"day", 7}, {"heater_day", 3}});
        ASSERT_NE(OpenCard(c.item), nullptr);
        const int bought = K().Steps() + 2;
        PressBuy();
        EXPECT_EQ(K().Global(c.level), c.to);
        EXPECT_NEAR(K().Var(m_shop, c.pop), c.popValue - c.relax, 1e-9);
        EXPECT_EQ(Alarm(m_shop, 1), c.late == 1 ? 47 : -1);
        EXPECT_EQ(Alarm(m_shop, 4), -1);
        if (c.item == 4) {
            EXPECT_EQ(K().Global("heater_day"), c.from == -1 ? 7 : 3);
        }
        if (c.item == 14) {
            EXPECT_EQ(Lines("sound", asset::snd_wall_slide, bought).size(), 1u);
            EXPECT_EQ(Lines("sound", asset::snd_shop_buy, bought).size(), 1u);
            EXPECT_EQ(K().Lines(" haptics 2300 28").size(), 1u);
            EXPECT_EQ(Alarm(One(asset::obj_shop_rightwall), 0), 1);
        }
        Restart();
    }
}

TEST_F(ShopBuying, TheFirstColaMachineShowsTheCupsArrowAndLaterOnesLeaveIt) {
    for (double from : {-1, 0}) {
        SCOPED_TRACE("cola from " + std::to_string(from));
        EnterShop({{"coins", 10000}, {"up_cola", from}});
        CInstance* arrow = nullptr;
        for (CInstance* a : K().Instances(asset::obj_shop_arrow))
            if (K().Var(a, "is") == 11) arrow = a;
        ASSERT_NE(arrow, nullptr);
        K().Step();  // the arrows settle a step after the room starts
        EXPECT_EQ(K().Var(arrow, "visible"), from == -1 ? 0 : 1) << "locked cups hide their arrow";
        ASSERT_NE(OpenCard(0), nullptr);
        PressBuy();
        EXPECT_EQ(K().Var(arrow, "visible"), 1);
        Restart();
    }
}

TEST_F(ShopBuying, TheFirstDessertUnlocksItAndRefillsKeepTheCardOpen) {
    EnterShop({{"coins", 10000}, {"upgrades", 3}});
    CInstance* card = OpenCard(16);
    ASSERT_NE(card, nullptr);
    K().ClearRecord();
    PressBuy();
    EXPECT_EQ(K().Global("up_basbousa"), 0);
    EXPECT_EQ(K().Global("coins"), 10000 - 500);
    EXPECT_EQ(Alarm(m_shop, 4), 47);
    EXPECT_EQ(Alarm(m_shop, 1), -1);
    CInstance* hint = One(asset::obj_hint_basbousa_1);
    ASSERT_NE(hint, nullptr);
    CInstance* counter = One(asset::obj_shop_basbousa_icon);
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(K().Var(counter, "x"), K().Var(m_coin, "x") - 224 + K().Var(m_coin, "size"));
    EXPECT_EQ(K().Var(counter, "y"), K().Var(m_coin, "y"));
    EXPECT_EQ(K().Lines(" save save.dat written").size(), 1u);
    EXPECT_EQ(K().Var(card, "sold"), 1);

    // The next card sells refills at the dessert's own price.
    Until([&] { return K().Instances(asset::obj_shop_box).empty(); }, 40);
    card = OpenCard(16);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(K().Var(card, "price"), 2);
    K().Create(asset::obj_hint_basbousa_2, 484, 460, -50);
    K().ClearRecord();
    const int refill = K().Steps() + 2;
    PressBuy();
    EXPECT_EQ(K().Global("coins"), 10000 - 500 - 2);
    EXPECT_EQ(K().Global("up_basbousa"), 0);
    EXPECT_NEAR(K().Var(m_shop, "scale_basbousa"), 0.75 - 0.01, 1e-9);
    EXPECT_TRUE(K().Instances(asset::obj_hint_basbousa_1).empty());
    EXPECT_TRUE(K().Instances(asset::obj_hint_basbousa_2).empty());
    const std::vector<std::string> plus = K().Lines(" create obj_shop_basbousa_add ");
    ASSERT_EQ(plus.size(), 1u);
    const std::vector<CInstance*> signs = K().Instances(asset::obj_shop_basbousa_add);
    ASSERT_EQ(signs.size(), 1u);
    EXPECT_EQ(K().Var(signs[0], "xstart"), 484);
    EXPECT_EQ(K().Var(signs[0], "ystart"), 460);
    EXPECT_EQ(K().Var(signs[0], "depth"), -85);
    const std::vector<RecordLine> buy = Lines("sound", asset::snd_shop_buy, refill);
    ASSERT_EQ(buy.size(), 1u);
    ASSERT_GE(buy[0].args.size(), 6u);
    EXPECT_GE(buy[0].args[5], 0.97);
    EXPECT_LE(buy[0].args[5], 1.03);
    for (CInstance* tag : K().Instances(asset::obj_shop_tag)) EXPECT_EQ(Alarm(tag, 0), 1);
    EXPECT_TRUE(K().Lines(" save save.dat written").empty());
    EXPECT_TRUE(K().Lines(" create obj_effect_upgrade ").empty());
    EXPECT_LT(Alarm(m_shop, 4), 45);  // the first purchase's thud still counting down, not re-armed
    EXPECT_EQ(K().Var(card, "sold"), 0);
    // Sprung back, the card sells the next one.
    K().Step(3);
    PressBuy();
    EXPECT_EQ(K().Global("coins"), 10000 - 500 - 4);
    EXPECT_EQ(K().Lines(" create obj_shop_basbousa_add ").size(), 2u);
}

TEST_F(ShopBuying, AQuickSecondPurchaseHurriesTheFirstPaidText) {
    EnterShop({{"coins", 10000}});
    ASSERT_NE(OpenCard(0), nullptr);
    PressBuy();
    CInstance* first = One(asset::obj_text_paid);
    ASSERT_NE(first, nullptr);
    // A tap replaces the sold card at once; its button can be pressed while it opens.
    TapItem(2);
    PressBuy();
    EXPECT_EQ(K().Global("up_fryer"), 1);
    CInstance* second = Newest(asset::obj_text_paid);
    ASSERT_NE(second, first);
    EXPECT_EQ(K().Var(second, "value"), 1000);
    EXPECT_EQ(K().Var(second, "depth"), -101);  // in front of the first
    // The first was still moving in: it waits one step once there, then fades.
    EXPECT_EQ(K().Var(first, "stay"), 1);
    Until([&] { return Alarm(first, 1) >= 0; }, 20);
    EXPECT_EQ(Alarm(first, 1), 1);
}

}  // namespace
}  // namespace VH_UNITY_ID
