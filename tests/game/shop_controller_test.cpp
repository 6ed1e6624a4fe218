// The shop's controller as the shop room makes it on entry: its price table for both platforms, the
// offsets that fit the scene to wide and tall screens, its timers, and the relaxing press scales.
#include <string>
#include <vector>

#include "content/asset_indices.h"
#include "game/base/game_report.h"
#include "game/shell/language_fonts.h"
#include "runner/assets/font.h"
#include "runner/assets/font_table.h"
#include "runner/core/instance.h"
#include "tests/game/shop_fixture.h"

namespace VH_UNITY_ID {

namespace {

using ShopController = ShopTest;

// PricesForEachPlatform indexes the first five names in step with the figures in its cases, so
// those five must keep their places. The order of the rest is free, but each of the 36 names
// counts towards the expected totals, so adding or dropping one means new totals for every
// platform.
const char* const kPriceNames[] = {
    "price_juice",    "price_patata_1", "price_heater_1", "price_fill_1",  "price_cola_1",   "price_knife_1",
    "price_kibbeh",   "price_basbousa", "price_bread",    "price_debs_1",  "price_paket_1",  "price_cup_1",
    "price_thief_1",  "price_fryer_1",  "price_bg_1",     "price_fries_1", "price_man",      "price_cola_2",
    "price_heater_2", "price_patata_2", "price_wasa3_1",  "price_debs_2",  "price_fill_2",   "price_cup_2",
    "price_paket_2",  "price_knife_2",  "price_fries_2",  "price_heater_3", "price_dont_1",  "price_thief_2",
    "price_bg_2",     "price_cola_3",   "price_wasa3_2",  "price_fries_3", "price_dont_2",   "price_fryer_2"};

TEST_F(ShopController, PricesForEachPlatform) {
    struct Case {
        double platform;
        std::vector<double> first;  // juice, patata 1, heater 1, fill 1, cola 1
        double fryer2, total;
    };
    // The dearer table is no flat multiple of the cheaper one: 350 becomes 525 and 4500 becomes
    // 6750, both times 1.5, yet 150 becomes 200. That is why each case carries its own figures,
    // although platforms 1 and 2 share theirs.
    for (const Case& c : {Case{0, {150, 150, 250, 250, 350}, 4500, 64100}, Case{1, {200, 200, 350, 350, 525}, 6750, 96050},
                          Case{2, {200, 200, 350, 350, 525}, 6750, 96050}}) {
        SCOPED_TRACE("platform " + std::to_string(c.platform));
        CInstance* shop = Enter({{"thisisos", c.platform}});
        ASSERT_NE(shop, nullptr);
        for (size_t k = 0; k < c.first.size(); ++k) EXPECT_EQ(K().Var(shop, kPriceNames[k]), c.first[k]) << kPriceNames[k];
        EXPECT_EQ(K().Var(shop, "price_fryer_2"), c.fryer2);
        double total = 0;
        // The sum covers the 30 prices that have no expectation of their own. Comparing it exactly
        // works because whole numbers of this size add up in a double without rounding.
        for (const char* name : kPriceNames) total += K().Var(shop, name);
        EXPECT_EQ(total, c.total);
        Restart();
    }
}

TEST_F(ShopController, ScreenOffsetsRoundHalvesToEvenAndCap) {
    struct Case {
        double width, height, wid, wid2, hei2;
    };
    // The expected values fit 0.15 (wid) and 0.5 (wid2) of the width beyond 1600. An extra 100
    // gives 15 and 50; an extra 30 gives 4.5 and 15, and the half goes to the even 4, not to 5; an
    // extra 400 would give 60 and 200 but stops at the caps, 40 and 100.
    for (const Case& c : {Case{1600, 780, 0, 0, 0}, Case{1700, 780, 15, 50, 0}, Case{2000, 780, 40, 100, 0},
                          Case{1630, 780, 4, 15, 0}, Case{1600, 1280, 0, 0, 100}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        CInstance* shop = Enter({{"width", c.width}, {"height", c.height}});
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(K().Var(shop, "wid"), c.wid);
        EXPECT_EQ(K().Var(shop, "wid2"), c.wid2);
        EXPECT_EQ(K().Var(shop, "hei2"), c.hei2);
        Restart();
    }
}

TEST_F(ShopController, ShowsAfterFourStepsAndFadesTheLoopInAtTen) {
    CInstance* shop = Enter({{"vol3", 0.8}, {"lang", 0}});
    ASSERT_NE(shop, nullptr);
    // Go has already run the step that enters the room, so the counts below start after that step.
    const int entered = K().Steps();
    EXPECT_EQ(K().Var(shop, "visible"), 0);
    EXPECT_EQ(K().Var(shop, "read_mute"), 0);
    EXPECT_EQ(K().Var(shop, "index_juice"), 0);
    while (K().Var(shop, "visible") == 0 && K().Steps() - entered < 20) K().Step();
    // The wait above gives up after 20 steps, so a controller that stays hidden fails here instead
    // of looping for ever.
    EXPECT_EQ(K().Steps() - entered, 4);
    // Four steps have passed, so eight more reach the twelfth, beyond the tenth where the loop is
    // due to start.
    K().Step(8);
    // The space after the index matters: without it, a sound whose number merely begins with the
    // same digits would match too.
    const std::vector<std::string> sounds = K().Lines(" sound " + std::to_string(asset::snd_shop_loop) + " ");
    ASSERT_EQ(sounds.size(), 1u);
    const RecordLine play = ParseRecordLine(sounds[0]);
    EXPECT_EQ(play.step - entered, 10);
    ASSERT_GE(play.args.size(), 3u);
    EXPECT_EQ(play.args[1], 4);
    EXPECT_EQ(play.args[2], 1);
    std::vector<std::vector<double>> gains;
    for (const std::string& l : K().Lines(" gain " + std::to_string(asset::snd_shop_loop) + " ")) gains.push_back(ParseRecordLine(l).args);
    // Two gain changes make the fade: first to 0 with no duration, so the loop starts silent, then
    // to 0.4 over 500 ms, with vol3 at 0.8.
    ASSERT_EQ(gains.size(), 2u);
    EXPECT_EQ(gains[0][1], 0);
    EXPECT_EQ(gains[0][2], 0);
    EXPECT_DOUBLE_EQ(gains[1][1], 0.4);
    EXPECT_EQ(gains[1][2], 500);
}

TEST_F(ShopController, EnteringUnloadsTheGameplaySounds) {
    Boot();
    // Both groups have to be loaded beforehand, or the zeros expected at the end would hold
    // without the shop unloading anything.
    for (int group : {asset::ag_gameplay, asset::ag_gameplay_english}) K().Call("audio_group_load", {group});
    // Loading takes a number of steps, so this waits for up to 120 of them. It watches the second
    // group only; the assertion that follows makes sure of the first.
    for (int n = 0; n < 120 && !K().CallReal("audio_group_is_loaded", {asset::ag_gameplay_english}); ++n) K().Step();
    ASSERT_EQ(K().CallReal("audio_group_is_loaded", {asset::ag_gameplay}), 1);
    // Go and not Enter, because Enter would boot the game again and lose the groups just loaded.
    ASSERT_NE(Go({}), nullptr);
    EXPECT_EQ(K().CallReal("audio_group_is_loaded", {asset::ag_gameplay}), 0);
    EXPECT_EQ(K().CallReal("audio_group_is_loaded", {asset::ag_gameplay_english}), 0);
}

TEST_F(ShopController, OnlyLanguageZeroShowsTheFirstJuiceFrame) {
    // Boot sets language 1 first and Go applies these globals after it, so the 3 given here is the
    // one the controller sees.
    CInstance* shop = Enter({{"lang", 3}});
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(K().Var(shop, "index_juice"), 1);
}

TEST_F(ShopController, PressedPicturesComeBackToRest) {
    struct Case {
        const char* scale;
        double from, rest;
        int steps;
    };
    CInstance* shop = Enter();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(K().Var(shop, "scale_basbousa"), 0.6);
    // Scales return to rest from either side. On average, scale_cola covers 0.5 in 25 steps, 0.02
    // a step, and scale_basbousa 0.3 in 30 steps, 0.01 a step. One shop serves all the cases
    // because each uses a different scale.
    for (const Case& c : {Case{"scale_thief", 0.79, 1, 6}, Case{"scale_cola", 1.5, 1, 25}, Case{"scale_basbousa", 0.9, 0.6, 30},
                          Case{"scale_man", 0.91, 1, 6}, Case{"scale_knife", 0.79, 1, 6}}) {
        K().SetVar(shop, c.scale, c.from);
        // Stopping one step short pins the exact count: the scale must still be off its rest here
        // and reach it with the next step. The three steps after that catch a scale that runs past
        // its rest or swings about it.
        K().Step(c.steps - 1);
        EXPECT_NE(K().Var(shop, c.scale), c.rest) << c.scale << " back too early";
        K().Step();
        EXPECT_NEAR(K().Var(shop, c.scale), c.rest, 1e-5) << c.scale;
        K().Step(3);
        EXPECT_NEAR(K().Var(shop, c.scale), c.rest, 1e-5) << c.scale << " does not stay";
    }
}

TEST_F(ShopController, RefreshShowsEachLevelsFrameAndOpacity) {
    struct Case {
        std::vector<std::pair<const char*, double>> levels;
        std::vector<std::pair<const char*, double>> expected;
    };
    const Case cases[] = {
        {{}, {{"index_cola", 0}, {"index_fryer", 1}, {"index_heater", 0}, {"index_paket", 0}, {"gray_kibbeh", 1},
              {"gray_knife", 1}, {"x_knife", 0}, {"alpha_cola", 0.5}, {"alpha_kibbeh", 0.5}, {"alpha_juice", 0.5},
              {"alpha_man", 0.5}, {"alpha_basbousa", 0.5}, {"alpha_thief", 0.5}, {"alpha_head1", 0.5}, {"alpha_head2", 0.5}}},
        {{{"up_cola", 1}}, {{"index_cola", 2}, {"alpha_cola", 0.5}}},
        {{{"up_cola", 2}, {"up_paket", 2}, {"up_debs", 1}, {"up_kibbeh", 0}},
         {{"index_cola", 2}, {"alpha_cola", 1}, {"index_paket", 1}, {"alpha_paket", 1}, {"alpha_debs", 1}, {"gray_kibbeh", 0}, {"alpha_kibbeh", 1}}},
        {{{"up_knife", 1}}, {{"x_knife", 40}, {"gray_knife", 1}, {"alpha_knife", 0.5}}},
        {{{"up_knife", 2}}, {{"x_knife", 40}, {"gray_knife", 0}, {"alpha_knife", 1}}},
    };
    for (const Case& c : cases) {
        Boot();
        // The levels go in after the boot and before the shop is entered, since the controller's
        // frames and opacities are checked right after the entering step.
        for (const auto& [name, value] : c.levels) K().SetGlobal(name, value);
        CInstance* shop = Go({});
        ASSERT_NE(shop, nullptr);
        for (const auto& [name, value] : c.expected) EXPECT_EQ(K().Var(shop, name), value) << name;
        const std::vector<CInstance*> knives = K().Instances(asset::obj_shop_click_knife);
        ASSERT_EQ(knives.size(), 1u);
        // The layout is read from the controller and not from the case, so cases that say nothing
        // of the knife still check that its click area agrees with x_knife: at 40 the area lies
        // level at 236, otherwise it is turned by -40 at 278.
        const bool layout = K().Var(shop, "x_knife") == 40;
        EXPECT_EQ(K().Var(knives[0], "sprite_index"), layout ? asset::spr_shop_knife_area_2 : asset::spr_shop_knife_area_1);
        EXPECT_EQ(K().Var(knives[0], "x"), layout ? 236 : 278);
        EXPECT_EQ(K().Var(knives[0], "image_angle"), layout ? 0 : -40);
        Restart();
    }
}

TEST_F(ShopController, TheDessertHintStandsBesideAnOwnedEmptyDessert) {
    struct Case {
        double owned, stock, knife;
        std::vector<double> hints;
    };
    // Only an owned dessert (0) with no stock gets a hint, at 484, or 40 further right at 524 when
    // the knife is at level 1. Stock of 3, or a dessert not yet owned (-1), gives none.
    for (const Case& c : {Case{0, 0, 0, {484}}, Case{0, 0, 1, {524}}, Case{0, 3, 0, {}}, Case{-1, 0, 0, {}}}) {
        SCOPED_TRACE(std::to_string(c.owned) + " " + std::to_string(c.stock) + " " + std::to_string(c.knife));
        Boot();
        ASSERT_NE(Go({{"up_basbousa", c.owned}, {"basbousas", c.stock}, {"up_knife", c.knife}}), nullptr);
        std::vector<double> hints;
        for (CInstance* h : K().Instances(asset::obj_hint_basbousa_2)) hints.push_back(K().Var(h, "x"));
        EXPECT_EQ(hints, c.hints);
        Restart();
    }
}

TEST_F(ShopController, AnUnlockedThiefAndBeggarAreGreetedOnceEachWithASaveFirst) {
    Boot();
    K().SetGlobal("up_thief", 0);
    K().SetGlobal("up_sh7ad", 0);
    // Each reveal is saved before its greeting is made: the greetings that exist at each save.
    std::vector<std::vector<double>> greetedAtSave;
    auto greeted = [&] {
        std::vector<double> is;
        for (CInstance* e : K().Instances(asset::obj_effect_upgrade)) is.push_back(K().Var(e, "is"));
        return is;
    };
    // Installed before the shop is entered, because the reveals happen during the entering step.
    // It still passes each report on to the record, as the plain listener does.
    Game_SetReportListener([&](const std::string& kind, const std::string& text) {
        if (kind == "save") greetedAtSave.push_back(greeted());
        K().Add(kind + " " + text);
    });
    ASSERT_NE(Go({}), nullptr);
    // The first listener refers to this test's local variables, so it must be replaced before they
    // go out of scope.
    Game_SetReportListener([this](const std::string& kind, const std::string& text) { K().Add(kind + " " + text); });
    EXPECT_EQ(greeted(), (std::vector<double>{18, 19}));
    // No greeting exists at the first save and only 18 at the second, which proves the order save,
    // 18, save, 19.
    EXPECT_EQ(greetedAtSave, (std::vector<std::vector<double>>{{}, {18}}));
    EXPECT_EQ(K().Global("shop_unlocked_head1"), 1);
    EXPECT_EQ(K().Global("shop_unlocked_head2"), 1);
    EXPECT_TRUE(std::filesystem::exists(SaveFile()));
    K().Call("room_goto", {asset::room_game});
    K().Step(2);
    K().ClearRecord();
    ASSERT_NE(Go({}), nullptr);
    // Go clears the record before entering, so this looks at the second visit alone, where both
    // unlocked flags are already 1.
    EXPECT_TRUE(K().Lines(" create obj_effect_upgrade ").empty());
}

TEST_F(ShopController, TheVideoButtonShowsFromDayFiveAndIsRevealedOnce) {
    struct Case {
        double day, unlocked;
        size_t spots, effects;
        double unlocked_after;
    };
    for (const Case& c : {Case{4, 0, 20, 0, 0}, Case{5, 0, 21, 1, 1}, Case{6, 0, 21, 1, 1}, Case{5, 1, 21, 0, 1}}) {
        SCOPED_TRACE("day " + std::to_string(c.day) + ", revealed " + std::to_string(c.unlocked));
        std::error_code ec;
        // A save left by the case before would make the check for the file below meaningless.
        std::filesystem::remove(SaveFile(), ec);
        ASSERT_NE(Enter({{"day", c.day}, {"shop_unlocked_youtube", c.unlocked}}), nullptr);
        // The button's hot-spot depends on the day alone: day 5 has 21 spots whether or not the
        // reveal has been made, while day 4 has 20.
        EXPECT_EQ(K().Instances(asset::obj_shop_click).size(), c.spots);
        EXPECT_EQ(K().Lines(" create obj_effect_upgrade ").size(), c.effects);
        for (CInstance* e : K().Instances(asset::obj_effect_upgrade)) EXPECT_EQ(K().Var(e, "is"), 21);
        EXPECT_EQ(K().Global("shop_unlocked_youtube"), c.unlocked_after);
        // The reveal is saved at once; a visit that reveals nothing saves nothing.
        EXPECT_EQ(std::filesystem::exists(SaveFile()), c.effects > 0);
        // From day 5 the kibbeh tag hangs upright at its moved place.
        CInstance* kibbehTag = nullptr;
        for (CInstance* t : K().Instances(asset::obj_shop_tag))
            if (K().Var(t, "is") == 1) kibbehTag = t;
        ASSERT_NE(kibbehTag, nullptr);
        // Before day 5 it stays at its place in the room, (987, 628), upright.
        const bool moved = c.day >= 5;
        EXPECT_EQ(K().Var(kibbehTag, "x"), moved ? 1060 : 987);
        EXPECT_EQ(K().Var(kibbehTag, "y"), moved ? 475 : 628);
        EXPECT_EQ(K().Var(kibbehTag, "xstart"), K().Var(kibbehTag, "x"));
        EXPECT_EQ(K().Var(kibbehTag, "image_angle"), 0);
        Restart();
    }
}

TEST_F(ShopController, OnlyANotchedWideScreenMovesThePlayArea) {
    struct Case {
        double platform, width, shift;
    };
    for (const Case& c : {Case{2, 1600, 0}, Case{2, 1601, 30}, Case{0, 2000, 0}}) {
        SCOPED_TRACE(std::to_string(c.platform) + " at " + std::to_string(c.width));
        Boot();
        // Read before the shop is entered, because the controller may change x1 and x2 on entry.
        const double xx1 = K().Global("xx1"), xx2 = K().Global("xx2"), x1 = K().Global("x1"), x2 = K().Global("x2");
        ASSERT_NE(Go({{"thisisos", c.platform}, {"width", c.width}, {"notch", 30}}), nullptr);
        // The shifted edges are counted from xx1 and xx2, less the notch of 30. A width of 1600
        // leaves them alone and 1601 already moves them by the full notch.
        EXPECT_EQ(K().Global("x1"), c.shift > 0 ? xx1 - c.shift : x1);
        EXPECT_EQ(K().Global("x2"), c.shift > 0 ? xx2 - c.shift : x2);
        Restart();
    }
}

TEST_F(ShopController, TheShopsFontsGetTheirShadowAndThePriceFontOnlyOutsideArabic) {
    struct Case {
        double lang;
        int font;
        bool price;
    };
    for (const Case& c : {Case{0, asset::fnt_arabic, false}, Case{1, asset::fnt_latin, true},
                          Case{9, int(kLanguageFont[9]), true}}) {
        SCOPED_TRACE("language " + std::to_string(c.lang));
        Boot();
        ASSERT_NE(Go({{"lang", c.lang}}), nullptr);
        // The cast gives both pairs the same type, which a loop over a braced list requires.
        for (const auto& [font, shaded] : {std::pair{c.font, true}, std::pair{int(asset::fnt_shop_price), c.price}}) {
            const CFontVH* f = Font_Get(font);
            ASSERT_NE(f, nullptr);
            const FontEffects& e = f->effects;
            EXPECT_EQ(e.enabled, shaded) << Font_GetName(font);
            EXPECT_EQ(e.dropShadowEnabled, shaded) << Font_GetName(font);
            if (!shaded) continue;
            EXPECT_EQ(e.dropShadowSoftness, 12);
            EXPECT_EQ(e.dropShadowOffsetX, 4);
            EXPECT_EQ(e.dropShadowOffsetY, 4);
            EXPECT_FLOAT_EQ(e.dropShadowAlpha, 0.6f);
            EXPECT_FALSE(e.outlineEnabled);
            EXPECT_FALSE(e.glowEnabled);
        }
        Restart();
    }
}

TEST_F(ShopController, TheLoopComesBackOnlyWhenNothingIsBeingSaidOrPressed) {
    Boot();
    K().Call("audio_group_load", {asset::ag_shop});
    // The shop's sounds must be loaded before the purchase sound can really play and hold the loop
    // back.
    for (int n = 0; n < 120 && !K().CallReal("audio_group_is_loaded", {asset::ag_shop}); ++n) K().Step();
    CInstance* shop = Go({{"vol3", 0.8}});
    ASSERT_NE(shop, nullptr);
    K().Step(12);  // the loop is playing
    const std::string restored = " gain " + std::to_string(asset::snd_shop_loop) + " 0.4 500";
    // Sets alarm 0 to fire in the next step, then expects it to be back at 1 with no restoring
    // gain recorded. Each obstacle is removed before the next is tried, so that every call tests
    // its own.
    auto holds = [&](const char* what) {
        K().ClearRecord();
        game::SetAlarm(shop, 0, 1);
        K().Step();
        EXPECT_EQ(game::Alarm(shop, 0), 1) << what << ": tried again next step";
        EXPECT_TRUE(K().Lines(restored).empty()) << what;
    };
    CInstance* back = One(asset::obj_shop_back);
    ASSERT_NE(back, nullptr);
    K().SetVar(back, "pressed", 1);
    holds("the back button pressed");
    K().SetVar(back, "pressed", 0);
    // Played looped, so it cannot run out before the check is made.
    const double buy = K().CallReal("audio_play_sound", {asset::snd_shop_buy, 1, true});
    holds("the purchase sound playing");
    K().Call("audio_stop_sound", {buy});
    CInstance* card = OpenCard(0);
    ASSERT_NE(card, nullptr);
    K().SetVar(card, "snd_read", K().CallReal("audio_play_sound", {asset::snd_shop_buy, 1, true}));
    holds("the card reading out");
    K().Call("audio_stop_sound", {asset::snd_shop_buy});
    K().ClearRecord();
    // No alarm is set here: the last blocked try left it at 1, so this step makes the next try,
    // now with nothing in the way.
    K().Step();
    EXPECT_EQ(K().Lines(restored).size(), 1u);
    K().Step(3);
    // The record was not cleared in between, so a second restoring would raise the count to 2.
    EXPECT_EQ(K().Lines(restored).size(), 1u) << "restored once, then no more tries";
}

TEST_F(ShopController, ThePurchaseAlarmsThudVibrateAndSave) {
    struct Case {
        int alarm;
        bool thud, vibrate, save;
    };
    CInstance* shop = Enter({{"vol1", 0.75}, {"rjaj", 1}});
    ASSERT_NE(shop, nullptr);
    std::error_code ec;
    // Removed after entering, so that the file found at the end must come from the save made by
    // alarm 2.
    std::filesystem::remove(SaveFile(), ec);
    const std::string thud = " sound " + std::to_string(asset::snd_shop_thud) + " 1 0 0.75";
    for (const Case& c : {Case{1, true, true, false}, Case{2, false, false, true}, Case{4, true, false, false}}) {
        SCOPED_TRACE("alarm " + std::to_string(c.alarm));
        K().ClearRecord();
        // An alarm set to 1 fires in the very next step, which lets each case see the effects of
        // one alarm.
        game::SetAlarm(shop, c.alarm, 1);
        K().Step();
        EXPECT_EQ(K().Lines(thud).size(), c.thud ? 1u : 0u);
        EXPECT_EQ(K().Lines(" haptics 1300 60").size(), c.vibrate ? 1u : 0u);
        EXPECT_EQ(K().Lines(" save ").size(), c.save ? 1u : 0u);
    }
    EXPECT_TRUE(std::filesystem::exists(SaveFile()));
}

}  // namespace
}  // namespace VH_UNITY_ID
