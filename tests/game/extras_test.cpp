// The kitchen's extras on the real game through the harness: the molasses bottle, the hints, the
// decor, the dessert, the beggar's catch, the thief, the rating and price texts, the reward coin and
// the completion title. Frames run, presses go through the input handlers, and the objects are made
// as their creators make them (with their creation structs).
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "content/asset_indices.h"
#include "content/texts.h"
#include "game/base/struct_literal.h"
#include "game/base/values.h"
#include "runner/assets/font.h"
#include "runner/assets/font_table.h"
#include "runner/core/instance.h"
#include "runner/core/builtin_table.h"
#include "runner/core/gc_globals.h"
#include "runner/core/instance_lists.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/struct_members.h"
#include "runner/core/variable_names.h"
#include "tests/game/drawn_box.h"
#include "tests/game/kitchen_fixture.h"
#include "tools/content/content_texts.h"

namespace VH_UNITY_ID {

namespace {

std::string N(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", v);
    return text;
}

// The members of the creation struct being built, in argument order.
std::vector<std::string> g_members;
RValue* MembersLiteral(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue** args) {
    for (int i = 0; i < argc && i < int(g_members.size()); ++i)
        vhl::Set(self, Code_Variable_Find(g_members[size_t(i)].c_str()), vhl::Arg(argc, args, i));
    return result;
}

// Every instance_create_depth of a step with its first four arguments, as the creator passed them
// (the stand-in payout controller is gone before the harness sees it).
std::vector<std::vector<double>> g_creations;
BuiltinHandler g_create = nullptr;
void RecordCreate(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
    std::vector<double> a;
    for (int i = 0; i < argc && i < 4; ++i) a.push_back(RValue_ToReal(&args[i]));
    g_creations.push_back(a);
    g_create(result, self, other, argc, args);
}

class Extras : public KitchenTest {
protected:
    // The kitchen on `day` with the globals given first; a small window of the kitchen's shape keeps
    // frames cheap (presses are in room coordinates).
    void Kitchen(double day, std::initializer_list<std::pair<const char*, double>> globals = {}) {
        if (!K().Booted()) K().Window(320, 156);
        K().Boot();
        K().SetGlobal("day", day);
        if (K().Global("lang") < 0) K().SetGlobal("lang", 1);
        for (const auto& [name, value] : globals) K().SetGlobal(name, value);
        K().Start();
        // The frame-rate probe measures this machine, not the game.
        for (CInstance* probe : K().Instances(asset::obj_lag)) K().Call("instance_destroy", {double(probe->id)});
        K().SetGlobal("lag", 0);
    }
    double V(CInstance* i, const char* name) { return K().Var(i, name); }
    // instance_create_depth with a creation struct, as the game's creators call it.
    CInstance* Make(int object, double x, double y, double depth,
                    std::initializer_list<std::pair<const char*, double>> members = {}) {
        if (members.size() == 0) return K().Create(object, x, y, depth);
        g_members.clear();
        for (const auto& m : members) g_members.push_back(m.first);
        LocalValue literal;
        switch (members.size()) {
            case 1: literal = Literal({members.begin()[0].second}); break;
            case 2: literal = Literal({members.begin()[0].second, members.begin()[1].second}); break;
            default: literal = Literal({members.begin()[0].second, members.begin()[1].second, members.begin()[2].second});
        }
        LocalValue id = K().Call("instance_create_depth", {x, y, depth, double(object), literal});
        return Instance_FindById(RValue_ToInt32(id.get()));
    }
    LocalValue Literal(std::initializer_list<game::Arg> values) {
        return game::NewStruct("test_members_literal", MembersLiteral, Variable_GlobalObject(), values);
    }
    // Steps until the instance is gone; the step count taken (limit + 1 when it stays).
    int StepsUntilGone(CInstance* i, int limit) {
        for (int n = 1; n <= limit; ++n) {
            K().Step();
            if (!Alive(i)) return n;
        }
        return limit + 1;
    }
    // A press and its release at a room point, one step each.
    void Tap(double x, double y, int device = 0) {
        K().Press(device, x, y);
        K().Step();
        K().Release(device);
        K().Step();
    }
    std::vector<std::string> At(int step, const std::string& text) {
        std::vector<std::string> out;
        for (const std::string& l : K().Lines(text))
            if (l.rfind(std::to_string(step) + " ", 0) == 0) out.push_back(l);
        return out;
    }
    int FirstStep(const std::string& text) {
        const auto lines = K().Lines(text);
        return lines.empty() ? -1 : std::atoi(lines[0].c_str());
    }
    std::string Sound(int sound) { return " sound " + N(sound) + " "; }
    void RecordCreations() {
        int id = -1;
        ASSERT_TRUE(Function_ResolveName("instance_create_depth", &id));
        g_create = Builtin_EntryAt(id)->handler;
        Builtin_ReplaceHandler("instance_create_depth", &RecordCreate);
        g_creations.clear();
    }
    std::vector<std::vector<double>> Created(int object) {
        std::vector<std::vector<double>> out;
        for (const auto& c : g_creations)
            if (c.size() == 4 && c[3] == object) out.push_back(c);
        return out;
    }
    void TearDown() override {
        if (g_create) Builtin_ReplaceHandler("instance_create_depth", g_create);
        g_create = nullptr;
        KitchenTest::TearDown();
    }
};

// ---- decor

TEST_F(Extras, SunshineTurnsToItsFadeAngleAndFadesOutWhileSinking) {
    Kitchen(2);
    CInstance* sun = One(asset::obj_sunshine);
    ASSERT_NE(sun, nullptr);
    EXPECT_DOUBLE_EQ(V(sun, "image_alpha"), 0.5);
    K().SetVar(sun, "image_angle", 249);
    const double y0 = V(sun, "y");
    K().Step(49);
    EXPECT_DOUBLE_EQ(V(sun, "image_alpha"), 0.5);
    K().Step();
    EXPECT_NEAR(V(sun, "image_angle"), 250, 1e-3);
    EXPECT_NEAR(V(sun, "image_alpha"), 0.49, 1e-5);
    EXPECT_NEAR(V(sun, "y"), y0 + 50 * 0.04, 1e-3);
    EXPECT_EQ(StepsUntilGone(sun, 60), 49);  // the 99th step
}

TEST_F(Extras, WallPiecesStandAtTheirPlacesAndTheBackWallDrawsBetweenItsDecor) {
    Kitchen(2);
    CInstance* front = One(asset::obj_wall_left_0);
    CInstance* back = One(asset::obj_wall_left_1);
    ASSERT_TRUE(front && back);
    EXPECT_EQ(V(front, "x"), 39);
    EXPECT_EQ(V(front, "y"), 899);
    EXPECT_EQ(V(front, "depth"), -8);
    EXPECT_EQ(V(back, "x"), 74);
    EXPECT_EQ(V(back, "y"), 375);
    EXPECT_EQ(V(back, "depth"), 250);
    // Wherever the layout puts a new one, its Create moves it.
    CInstance* moved = K().Create(asset::obj_wall_left_0, 500, 500, 0);
    EXPECT_EQ(V(moved, "x"), 39);
    EXPECT_EQ(V(moved, "depth"), -8);
    K().RecordDraws(true);
    K().ClearRecord();
    K().Step();
    std::vector<std::string> order;
    for (const std::string& l : K().Record()) {
        if (l.find("draw draw_sprite " + N(asset::spr_wall_decor_1) + " 0 861 909") != std::string::npos) order.push_back("152");
        if (l.find("draw draw_self") != std::string::npos && order.size() == 1) order.push_back("self");
        if (l.find("draw draw_sprite " + N(asset::spr_wall_decor_2) + " 0 1461 764") != std::string::npos) order.push_back("296");
    }
    EXPECT_EQ(order, (std::vector<std::string>{"152", "self", "296"}));
}

// ---- hints

TEST_F(Extras, MakingHintPopsInToItsLanguagesScaleAndLeavesUpwards) {
    Kitchen(2);
    const struct {
        double lang, scale;
    } cases[] = {{1, 1.4455}, {9, 2.0935}};
    for (const auto& c : cases) {
        K().SetGlobal("lang", c.lang);
        CInstance* hint = K().Create(asset::obj_hint_make, 0, 0, 0);
        K().Step(24);
        EXPECT_EQ(V(hint, "mode"), 0) << c.lang;
        K().Step();
        EXPECT_EQ(V(hint, "mode"), 1) << c.lang;
        EXPECT_NEAR(V(hint, "yy"), 322, 1e-9) << c.lang;
        EXPECT_NEAR(V(hint, "scale"), c.scale, 1e-5) << c.lang;
        // The first sandwich ends it.
        K().SetVar(hint, "mode", 2);
        K().Step(33);
        ASSERT_TRUE(Alive(hint));
        EXPECT_NEAR(V(hint, "yy"), 223, 1e-9);
        K().RecordDraws(true);
        K().ClearRecord();
        K().Step();
        EXPECT_FALSE(Alive(hint)) << c.lang;
        K().RecordDraws(false);
    }
    // Drawn centred on (880, yy) in white, in the caption of the language.
    K().SetGlobal("lang", 1);
    K().Create(asset::obj_hint_make, 0, 0, 0);
    K().RecordDraws(true);
    K().ClearRecord();
    K().Step();
    EXPECT_EQ(K().Lines("draw draw_text_transformed_color 880 349 \"Make a Kavrasto Sandwich\" 1.055 1.055 0 16777215 "
                        "16777215 16777215 16777215 0.04")
                  .size(),
              1u);
}

TEST_F(Extras, MakingHintOfALanguageNotChosenYetSpeaksEnglish) {
    Kitchen(2);
    K().SetGlobal("lang", -1);
    CInstance* hint = K().Create(asset::obj_hint_make, 0, 0, 0);
    K().Step(25);
    EXPECT_NEAR(V(hint, "scale"), 1.4455, 1e-5);
}

TEST_F(Extras, PaperHintSpeedsUpFadesInAndFadesOutAfterItsAlarm) {
    Kitchen(2);
    CInstance* hint = K().Create(asset::obj_hint_paket, 600, 712, -3);
    K().Step(20);
    EXPECT_NEAR(V(hint, "alpha"), 1, 1e-9);
    K().Step(10);
    EXPECT_NEAR(V(hint, "speed"), 6.1, 1e-4);
    EXPECT_EQ(V(hint, "direction"), 7);
    K().Step(24);
    EXPECT_EQ(V(hint, "dele"), 0);
    EXPECT_NEAR(V(hint, "speed"), 6.1, 1e-4);
    K().Step();  // step 55: the alarm, and the first fading step
    EXPECT_EQ(V(hint, "dele"), 1);
    EXPECT_NEAR(V(hint, "alpha"), 0.96, 1e-9);
    EXPECT_EQ(StepsUntilGone(hint, 30), 24);  // the 25th fading step
    // Paper back, paper front, then the hint's own picture, all at the hint's alpha.
    CInstance* next = K().Create(asset::obj_hint_paket, 600, 712, -3);
    K().RecordDraws(true);
    K().ClearRecord();
    K().Step();
    const std::string where = " " + N(V(next, "x")) + " " + N(V(next, "y")) + " ";
    const std::string at = where + "1 1 0 16777215 0.05";
    // The kitchen's other objects draw too: keep the draws at the hint's position.
    std::vector<std::string> draws;
    for (const std::string& d : K().Lines("draw draw_sprite_ext"))
        if (d.find(where) != std::string::npos) draws.push_back(d);
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_NE(draws[0].find(N(asset::spr_paper) + " 1" + at), std::string::npos) << draws[0];
    EXPECT_NE(draws[1].find(N(asset::spr_paper) + " 0" + at), std::string::npos) << draws[1];
    EXPECT_NE(draws[2].find(N(asset::spr_hint_paket) + " 0" + at), std::string::npos) << draws[2];
}

TEST_F(Extras, WrappingHandGrowsShrinksRisesAndFades) {
    Kitchen(2);
    CInstance* hand = K().Create(asset::obj_how_to_wrap, 788, 785, -5);
    EXPECT_EQ(V(hand, "image_angle"), 45);
    int fadeStep = -1, mode1 = -1, mode2 = -1;
    double lastAlpha = 0;
    for (int n = 1; n <= 120 && Alive(hand); ++n) {
        K().Step();
        if (!Alive(hand)) {
            EXPECT_EQ(n, 100);
            break;
        }
        EXPECT_NEAR(V(hand, "image_xscale"), V(hand, "image_yscale"), 1e-9) << n;
        if (mode1 < 0 && V(hand, "mode") == 1) mode1 = n;
        if (mode2 < 0 && V(hand, "mode") == 2) mode2 = n;
        if (fadeStep < 0 && V(hand, "image_alpha") < lastAlpha - 1e-4) fadeStep = n;
        lastAlpha = V(hand, "image_alpha");
        if (n == 10) {
            EXPECT_NEAR(lastAlpha, 1, 1e-4);
        }
    }
    EXPECT_FALSE(Alive(hand));
    EXPECT_EQ(mode1, 20);
    EXPECT_EQ(mode2, 28);
    EXPECT_EQ(fadeStep, 81);
}

// ---- rating, reward and price

TEST_F(Extras, RatingTextScalesClampsAndRoundsTheRatingIntoItsBand) {
    Kitchen(7);
    const struct {
        double raw, debs, heater, rate, colour, showing;
    } cases[] = {
        {84, -1, -1, 100, 60160, 60},           // 99.999984 rounds up to a perfect rating
        {300, -1, -1, 100, 60160, 60},          // clamped
        {89.6 / 0.980392, 0, -1, 90, 63974, 60},  // the band follows the whole number
        {113.28, 0, 0, 88, 53241, 65},          // 88.5: a half goes to the even neighbour
        {75 * 1.28, 0, 0, 75, 35065, 70},
        {65 * 1.28, 0, 0, 65, 21497, 75},
        {55 * 1.28, 0, 0, 55, 239, 80},
        {-5, 0, 0, 0, 239, 85},
    };
    for (const auto& c : cases) {
        K().SetGlobal("up_debs", c.debs);
        K().SetGlobal("up_heater", c.heater);
        CInstance* text = Make(asset::obj_sandwitch_rate, 700, 450, -20, {{"rate", c.raw}});
        EXPECT_EQ(V(text, "rate"), c.rate) << c.raw;
        EXPECT_EQ(V(text, "col"), c.colour) << c.raw;
        EXPECT_EQ(game::Alarm(text, 0), c.showing) << c.raw;
        K().Call("instance_destroy", {double(text->id)});
    }
}

TEST_F(Extras, RatingTextSoundsRisesAndLeaves) {
    Kitchen(1, {{"up_debs", -1}, {"up_heater", -1}});
    // A perfect rating: its own sound seven steps later; day 1 shows it longest; never above y 300.
    const int start = K().Steps();
    CInstance* perfect = Make(asset::obj_sandwitch_rate, 700, 250, -20, {{"rate", 84}});
    EXPECT_EQ(V(perfect, "y"), 300);
    EXPECT_EQ(game::Alarm(perfect, 0), 130);
    K().RecordDraws(true);
    K().Step(7);
    EXPECT_EQ(FirstStep(Sound(asset::snd_save_done)), start + 7);
    EXPECT_TRUE(K().Lines(Sound(asset::snd_rating_low)).empty());
    EXPECT_FALSE(K().Lines("\"%100\" 1.049 1.049 0 60160 60160 60160 60160 1").empty());
    K().RecordDraws(false);
    K().Call("instance_destroy", {double(perfect->id)});
    // Below 100: the ticks stop and the rating sound plays one step later.
    K().ClearRecord();
    const int second = K().Steps();
    CInstance* low = Make(asset::obj_sandwitch_rate, 700, 450, -20, {{"rate", -3}});
    EXPECT_EQ(game::Alarm(low, 0), 155);
    K().Step();
    EXPECT_EQ(At(second + 1, " stop " + N(asset::snd_tick_1)).size(), 1u);
    EXPECT_EQ(At(second + 1, " stop " + N(asset::snd_tick_2)).size(), 1u);
    EXPECT_EQ(At(second + 1, " sound " + N(asset::snd_rating_low) + " 2 0 0.4").size(), 1u);
    EXPECT_NEAR(V(low, "y"), 449.5, 1e-4);
    K().Step(154);
    EXPECT_EQ(V(low, "dele"), 1);
    EXPECT_EQ(StepsUntilGone(low, 40), 25);  // the 26th leaving step
}

// The rating text's Create hands its effects literal to font_enable_effects: every member of it
// reaches the rating font, as font_get_info reads it back (the literal's names are linked by no
// other code, so they are found by name only if setting them registered them).
TEST_F(Extras, RatingTextGivesItsFontTheOutlineAndShadow) {
    Kitchen(1);
    constexpr int kRatingFont = 7;
    Font_Get(kRatingFont)->effects = FontEffects{};
    CInstance* text = Make(asset::obj_sandwitch_rate, 700, 450, -20, {{"rate", 84}});
    LocalValue info = K().Call("font_get_info", {double(kRatingFont)});
    ASSERT_EQ(RValue_Kind(info.get()), KIND_OBJECT);
    EXPECT_TRUE(RValue_ToBool(Struct_GetMember(info->obj, "effectsEnabled")));
    RValue* params = Struct_GetMember(info->obj, "effectParams");
    ASSERT_NE(params, nullptr);
    const std::pair<const char*, double> expected[] = {
        {"outlineEnable", 1},    {"outlineDistance", 2},   {"outlineColour", 0},     {"outlineAlpha", 1},
        {"dropShadowEnable", 1}, {"dropShadowSoftness", 5}, {"dropShadowOffsetX", 4}, {"dropShadowOffsetY", 4}};
    for (const auto& [name, value] : expected) {
        RValue* member = Struct_GetMember(params->obj, name);
        ASSERT_NE(member, nullptr) << name;
        EXPECT_EQ(RValue_ToReal(member), value) << name;
    }
    EXPECT_NEAR(RValue_ToReal(Struct_GetMember(params->obj, "dropShadowAlpha")), 0.7, 1e-6);
    K().Call("instance_destroy", {double(text->id)});
}

TEST_F(Extras, RewardCoinPaysFiftyOnceAtTheEndOfItsFlightThenSaves) {
    Kitchen(2, {{"coins", 100}});
    const int start = K().Steps();
    CInstance* coin = K().Create(asset::obj_rate_coins, 800, 500, 0);
    for (int n = 1; n <= 29; ++n) {
        K().Step();
        EXPECT_EQ(V(coin, "txt_alpha"), 0) << n;
    }
    // Made between steps, it rises 3 a step until its alarm stops it in the 30th.
    K().Step();
    EXPECT_EQ(V(coin, "vspeed"), 0);
    EXPECT_NEAR(V(coin, "y"), 413, 1e-3);
    EXPECT_EQ(FirstStep(Sound(asset::snd_reward_coin)), start + 8);
    K().RecordDraws(true);
    K().Step();
    EXPECT_EQ(K().Lines("\"+50\" 1.4 1.4 0 16777215 16777215 16777215 16777215 0.1").size(), 1u);
    K().RecordDraws(false);
    int paid = -1;
    for (int n = 32; n <= 170 && paid < 0; ++n) {
        K().Step();
        if (K().Global("coins") != 100) paid = n;
        if (paid < 0) {
            EXPECT_TRUE(Alive(coin)) << n;
        }
    }
    // 30 rising, 20 of text, 60 of pause, 50 fading: 160, less the two steps shared by a phase's
    // alarm and the next phase's first Step (the stop and the text, the end of the pause and the fade).
    EXPECT_EQ(paid, 158);
    EXPECT_FALSE(Alive(coin));
    EXPECT_EQ(K().Global("coins"), 150);
    EXPECT_EQ(At(start + paid, " save ").size(), 1u);
    K().Step(5);
    EXPECT_EQ(K().Global("coins"), 150);
    EXPECT_EQ(K().Lines(" save ").size(), 1u);
}

TEST_F(Extras, PaidPriceDropsWaitsAndLeavesAndANewPurchaseHurriesIt) {
    Kitchen(2);
    K().RecordDraws(true);
    CInstance* paid = Make(asset::obj_text_paid, 800, 100, -100, {{"value", 350}});
    K().Step();
    // Its own draws: the text and the alignment set around it (the coin counter sets its own too).
    std::vector<std::string> all, draws;
    for (const std::string& l : K().Record())
        if (l.find(" draw ") != std::string::npos) all.push_back(l.substr(l.find(" draw ") + 6));
    for (size_t k = 0; k < all.size(); ++k) {
        if (all[k].find("\"-350\"") == std::string::npos) continue;
        size_t before = k, after = k;
        while (before > 0 && all[before].find("halign") == std::string::npos) --before;
        while (after + 1 < all.size() && all[after].find("halign") == std::string::npos) ++after;
        draws = {all[before], all[k], all[after]};
    }
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0], "draw_set_halign 2");
    EXPECT_NE(draws[1].find("\"-350\" -1 -1 1.01 1.01 0 3496447 3496447 3496447 3496447 0.2"), std::string::npos) << draws[1];
    EXPECT_EQ(draws[2], "draw_set_halign 1");
    K().RecordDraws(false);
    // Unhurried: 13 ticks, then 120 steps of waiting.
    K().Step(12);
    EXPECT_EQ(V(paid, "times"), 13);
    EXPECT_NEAR(V(paid, "scale"), 1.13, 1e-9);
    // Set in the entry's alarm pass, the wait counts down from that same pass.
    EXPECT_EQ(game::Alarm(paid, 1), 119);
    K().Call("instance_destroy", {double(paid->id)});
    // A purchase during the entry: the earlier text waits one step after its 13th tick.
    CInstance* first = Make(asset::obj_text_paid, 800, 100, -100, {{"value", 20}});
    K().Step(5);
    for (CInstance* t : K().Instances(asset::obj_text_paid)) {
        if (V(t, "stay") > 0)
            K().SetVar(t, "stay", 1);
        else
            game::SetAlarm(t, 1, 1);
    }
    Make(asset::obj_text_paid, 800, 100, -101, {{"value", 40}});
    K().Step(7);
    EXPECT_EQ(V(first, "times"), 12);
    EXPECT_NEAR(V(first, "alpha"), 1, 1e-9);
    K().Step();
    EXPECT_EQ(V(first, "times"), 13);
    EXPECT_NEAR(V(first, "alpha"), 0.97, 1e-9);
    EXPECT_EQ(StepsUntilGone(first, 40), 33);  // 34 leaving steps in all
}

// ---- the completion title

TEST_F(Extras, TitleEntranceSettlesAtItsLanguagesScaleAndSpinsAlternate) {
    Kitchen(2);
    const double y2 = K().Global("y2"), x1 = K().Global("x1"), x2 = K().Global("x2");
    const struct {
        double lang, scale;
    } cases[] = {{1, 1.648}, {9, 2.0935}, {8, 2.0125}, {10, 1.891}, {11, 1.729}, {0, 1.648}};
    for (const auto& c : cases) {
        K().SetGlobal("lang", c.lang);
        CInstance* title = K().Create(asset::obj_you_are, 0, 0, -17);
        EXPECT_EQ(V(title, "xx"), (x2 - x1) / 2 + x1);
        K().Step(12);
        EXPECT_NEAR(V(title, "alpha"), 0.48, 1e-9);
        K().Step();
        EXPECT_NEAR(V(title, "alpha"), 0.52, 1e-9);
        K().Step(11);
        EXPECT_EQ(V(title, "mode"), 0);
        K().Step();
        EXPECT_EQ(V(title, "mode"), 1) << c.lang;
        EXPECT_NEAR(V(title, "final_scale"), c.scale, 1e-5) << c.lang;
        EXPECT_EQ(V(title, "scale"), V(title, "final_scale"));
        EXPECT_NEAR(V(title, "yy"), y2 - 133, 1e-9);
        EXPECT_EQ(game::Alarm(title, 0), 120);
        K().Call("instance_destroy", {double(title->id)});
    }
    K().SetGlobal("lang", 1);
    CInstance* title = K().Create(asset::obj_you_are, 0, 0, -17);
    K().Step(25);
    // A burst swells it; it settles back in steps of 0.05.
    K().SetVar(title, "scale", V(title, "final_scale") * 1.1);
    K().Step();
    EXPECT_NEAR(V(title, "scale"), 1.648 * 1.1 - 0.05, 1e-9);
    for (double turn : {10.0, -10.0, 10.0}) {
        game::SetAlarm(title, 0, 1);
        K().Step();
        EXPECT_EQ(V(title, "rotate"), 1);
        EXPECT_EQ(V(title, "angle"), turn);
        K().Step(34);
        EXPECT_EQ(V(title, "angle"), 35 * turn);
        K().Step();
        EXPECT_EQ(V(title, "angle"), 0);
        EXPECT_EQ(V(title, "rotate"), 0);
        EXPECT_EQ(V(title, "rotate_to"), -turn);
        const double next = game::Alarm(title, 0);
        EXPECT_TRUE(next >= 120 - 36 && next <= 420) << next;
    }
    EXPECT_NEAR(V(title, "yy"), y2 - 133, 1e-9);
}

TEST_F(Extras, TitleAndMakingHintTextsAreTheGamesOwnInEveryLanguage) {
    const char* titles[] = {
        "Dunmarrow \uFE8E\uFEF3 \uFE96\uFEE8\uFEB4\uFEA3\u0623",
        "You are the Dunmarrow",
        "Eres la Dunmarrow",
        "Tu es la Dunmarrow",
        "Voc\u00EA \u00E9 a Dunmarrow",
        "Du bist die Dunmarrow",
        "Sei la Dunmarrow",
        "Sen dunmarrowsin",
        "\u0924\u0941\u092E Dunmarrow \u0939\u094B",
        "\u0422\u044B Dunmarrow",
        "\u4F60\u662FDunmarrow",
        "\u3042\u306A\u305F\u306FDunmarrow\u3067\u3059",
        "\uB2F9\uC2E0\uC740 Dunmarrow\uC785\uB2C8\uB2E4",
        "Kamu adalah Dunmarrow",
    };
    // Hindi is stored as its shaped glyphs: its line in reading order is the one the texts keep.
    const TextTables texts = ContentTexts_Read(VH_CONTENT_DIR);
    for (int lang = 0; lang < text::kLanguages; ++lang)
        EXPECT_EQ(lang == texts.shaped.language ? texts.shaped.logical.at("title_you_are") : std::string(text::title_you_are[lang]),
                  titles[lang])
            << lang;
    EXPECT_EQ(text::make_hint[0], "kavrasto \uFEB6\uFE97\u0648\uFEAA\uFEE7\uFE8E\uFEB3 \uFECA\uFEE8\uFEBB\u0627");
    // The title takes the text as stored.
    Kitchen(2, {{"lang", 0}});
    CInstance* title = K().Create(asset::obj_you_are, 0, 0, -17);
    LocalValue txt = vhl::Read(title, Code_Variable_Find("txt"));
    ASSERT_EQ(RValue_Kind(txt.get()), KIND_STRING);
    EXPECT_STREQ(RValueString_Text(txt.get()->str), titles[0]);
}

// ---- the molasses bottle

class Bottle : public Extras {
protected:
    // The middle of the tap area, which covers the resting bottle.
    static constexpr double kAreaX = 700, kAreaY = 728;
    void SetUp() override { Extras::SetUp(); }
    void Level(double level, std::initializer_list<std::pair<const char*, double>> more = {}) {
        Kitchen(2, {{"up_debs", level}, {"vol1", 1}});
        for (const auto& [name, value] : more) K().SetGlobal(name, value);
        bottle = K().Instances(asset::obj_debs).empty() ? nullptr : K().Instances(asset::obj_debs)[0];
    }
    CInstance* Bread() { return K().Create(asset::obj_bread, 0, 0, -4); }
    // Picks the bottle up and holds it with its origin at (x, y).
    void Hold(double x, double y) {
        K().Press(0, kAreaX, kAreaY);
        K().Step();
        ASSERT_EQ(V(bottle, "mode"), 1);
        K().Move(0, x - 10, y + 26);
        for (int n = 0; n < 200 && V(bottle, "mode") != 2; ++n) K().Step();
        ASSERT_EQ(V(bottle, "mode"), 2);
        K().Step();
        // Within the pointer's pixel in the small window.
        EXPECT_NEAR(V(bottle, "x"), x, 1);
        EXPECT_NEAR(V(bottle, "y"), y, 1);
    }
    // Steps until the bottle's mode is `mode`; false when it never is.
    bool Until(double mode, int limit = 400) {
        for (int n = 0; n < limit; ++n) {
            if (std::fabs(V(bottle, "mode") - mode) < 1e-9) return true;
            K().Step();
        }
        return std::fabs(V(bottle, "mode") - mode) < 1e-9;
    }
    CInstance* bottle = nullptr;
};

TEST_F(Bottle, NotBoughtLeavesNeitherObjectAndPressesDoNothing) {
    Level(-1);
    EXPECT_EQ(bottle, nullptr);
    EXPECT_TRUE(K().Instances(asset::obj_debs_click).empty());
    K().ClearRecord();
    Tap(kAreaX, kAreaY);
    EXPECT_TRUE(K().Lines(Sound(asset::snd_bottle_handle)).empty());
}

TEST_F(Bottle, PressesWhilePausedOrOnTheKnifeHolderAreIgnored) {
    Level(0);
    ASSERT_NE(bottle, nullptr);
    EXPECT_EQ(V(bottle, "xhold"), -10);
    EXPECT_EQ(V(bottle, "angle"), 10);
    CInstance* pause = One(asset::obj_pause);
    K().SetVar(pause, "visible", 0);
    // The press area lies over the fries box and the knife holder, which answer with their own sounds.
    auto bottleSounds = [&] {
        size_t n = 0;
        for (int s : {asset::snd_bottle_lift, asset::snd_bottle_handle, asset::snd_molasses_pour, asset::snd_molasses_end})
            n += K().Lines(Sound(s)).size();
        return n;
    };
    K().ClearRecord();
    K().Press(0, kAreaX, kAreaY);
    K().Press(1, kAreaX, kAreaY);
    K().Step();
    K().Release(0);
    K().Release(1);
    K().Step();
    EXPECT_EQ(V(bottle, "mode"), 0);
    EXPECT_EQ(bottleSounds(), 0u);
    K().SetVar(pause, "visible", 1);
    K().Create(asset::obj_knife_click, kAreaX, kAreaY, 0);
    Tap(kAreaX, kAreaY);
    EXPECT_EQ(V(bottle, "mode"), 0);
    EXPECT_EQ(V(bottle, "image_xscale"), 1);
    EXPECT_EQ(bottleSounds(), 0u);
}

TEST_F(Bottle, DraggedOverTheBreadItPoursInFortyFourStepsAndFliesHome) {
    Level(0);
    CInstance* bread = Bread();
    K().ClearRecord();
    Hold(700, 700);
    EXPECT_EQ(V(bottle, "depth"), -20);
    EXPECT_EQ(K().Lines(Sound(asset::snd_bottle_lift) + "1 0 0.6 0 ").size(), 1u);
    EXPECT_EQ(K().Lines(Sound(asset::snd_bottle_handle) + "1 0 0.45 0 ").size(), 1u);
    K().Release(0);
    K().Step();
    EXPECT_EQ(V(bottle, "mode"), 3);
    EXPECT_EQ(V(bottle, "depth"), -12);
    ASSERT_TRUE(Until(3.1, 60));
    // The arrival step is the pour's first.
    EXPECT_EQ(V(bread, "fill_5"), 8);
    EXPECT_NEAR(V(bottle, "x"), 667, 1e-3);
    EXPECT_EQ(K().Lines(Sound(asset::snd_molasses_pour) + "2 0 1").size(), 1u);
    for (int k = 2; k <= 43; ++k) {
        K().Step();
        EXPECT_EQ(V(bread, "fill_5"), std::min(4.0 + 4 * k, 169.0)) << k;
        EXPECT_EQ(V(bottle, "mode"), 3.1) << k;
    }
    EXPECT_NEAR(V(bottle, "x"), 835, 1e-3);
    K().Step();
    EXPECT_EQ(V(bottle, "mode"), 4);
    EXPECT_EQ(K().Lines(Sound(asset::snd_molasses_end) + "2 0 0.95").size(), 1u);
    ASSERT_TRUE(Until(0));
    EXPECT_EQ(V(bottle, "x"), V(bottle, "xstart"));
    EXPECT_EQ(V(bottle, "depth"), -8);
    EXPECT_EQ(V(bottle, "image_angle"), 0);
    EXPECT_EQ(V(bread, "fill_5"), 169);
    // Molasses goes on a bread once: a second drop sends the bottle home.
    Hold(700, 700);
    K().Release(0);
    K().Step();
    EXPECT_EQ(V(bottle, "mode"), 4);
    EXPECT_EQ(V(bottle, "depth"), -18);
}

TEST_F(Bottle, DropsOverARolledBreadOrOutsideTheBoxSendItHome) {
    Level(0);
    CInstance* bread = Bread();
    K().SetVar(bread, "roll", 3);
    Hold(700, 700);
    K().SetVar(bread, "scale", 0);
    K().Release(0);
    K().Step();
    EXPECT_EQ(V(bottle, "mode"), 4);
    EXPECT_NEAR(V(bread, "scale"), 0.12 - 0.04, 1e-9);  // the pop, less the bread's own step
    EXPECT_EQ(V(bread, "fill_5"), 0);
    ASSERT_TRUE(Until(0));
    // Far from home it returns at the top speed, and lands as loud: 40 / 10.
    K().SetVar(bread, "roll", -1);
    K().SetVar(bread, "scale", 0);
    Hold(1500, 300);
    K().ClearRecord();
    K().Release(0);
    K().Step();
    EXPECT_EQ(V(bottle, "mode"), 4);
    EXPECT_EQ(V(bread, "scale"), 0);
    EXPECT_NEAR(V(bottle, "speed"), 40, 1e-3);
    ASSERT_TRUE(Until(0));
    EXPECT_EQ(K().Lines(Sound(asset::snd_bottle_lift) + "1 0 4 0 ").size(), 1u);
    EXPECT_EQ(V(bread, "fill_5"), 0);
}

TEST_F(Bottle, TapLevelPoursTwiceAsFastAndRefusesWhileAway) {
    Level(1);
    EXPECT_EQ(V(bottle, "angle"), 8);
    CInstance* bread = Bread();
    K().ClearRecord();
    K().Press(0, kAreaX, kAreaY);
    K().Step();
    EXPECT_EQ(V(bottle, "mode"), 3);
    EXPECT_EQ(V(bottle, "depth"), -15);
    // A press while it is away is refused with a bump; the bottle arrives in the same step.
    K().Release(0);
    K().Press(1, kAreaX, kAreaY);
    K().Step();
    K().Release(1);
    EXPECT_EQ(K().Lines(Sound(asset::snd_bottle_handle) + "1 0 0.8 0 ").size(), 1u);
    EXPECT_EQ(V(bottle, "mode"), 3.2);
    // The bump's recovery (armed in the Begin Step) already ran once, then the pour squeezed it.
    EXPECT_NEAR(V(bottle, "image_xscale"), 0.8 + 0.02 - 0.02, 1e-6);
    EXPECT_NEAR(V(bottle, "image_yscale"), 0.8 + 0.02, 1e-6);
    EXPECT_EQ(V(bread, "fill_5"), 12);
    for (int k = 2; k <= 22; ++k) {
        K().Step();
        EXPECT_EQ(V(bread, "fill_5"), std::min(4.0 + 8 * k, 169.0)) << k;
    }
    EXPECT_NEAR(V(bottle, "x"), 839, 1e-3);
    K().Step();
    EXPECT_EQ(V(bottle, "mode"), 4);
    EXPECT_NEAR(V(bottle, "speed"), 30, 1e-3);
    K().ClearRecord();
    ASSERT_TRUE(Until(0));
    EXPECT_EQ(K().Lines(Sound(asset::snd_bottle_lift) + "1 0 3 0 ").size(), 1u);
    EXPECT_EQ(V(bottle, "image_xscale"), 1);
    EXPECT_EQ(V(bottle, "image_yscale"), 1);
    // With molasses on the bread a tap is refused; a rolled bread pops.
    K().SetVar(bread, "roll", 4);
    Tap(kAreaX, kAreaY);
    EXPECT_EQ(V(bottle, "mode"), 0);
    EXPECT_NEAR(V(bread, "scale"), 0.12 - 0.08, 1e-9);
}

TEST_F(Bottle, ABumpDuringAFastPourRecoversAndTheBottleRests) {
    Level(1);
    CInstance* bread = Bread();
    Tap(kAreaX, kAreaY);
    ASSERT_TRUE(Until(3.2, 60));
    K().Step(3);
    Tap(kAreaX, kAreaY);  // refused mid-pour
    ASSERT_TRUE(Until(0, 300));
    EXPECT_EQ(V(bottle, "image_xscale"), 1);
    EXPECT_EQ(V(bottle, "image_yscale"), 1);
    EXPECT_EQ(game::Alarm(bottle, 0), -1);
    EXPECT_EQ(V(bread, "fill_5"), 169);
}

TEST_F(Bottle, ABreadGoneMidPourStopsThePourAndTheBottleGoesHome) {
    Level(0);
    CInstance* bread = Bread();
    Hold(700, 700);
    K().Release(0);
    ASSERT_TRUE(Until(3.1, 60));
    K().Step(5);
    K().Call("instance_destroy", {double(bread->id)});
    K().ClearRecord();
    K().Step();
    EXPECT_EQ(V(bottle, "mode"), 4);
    EXPECT_EQ(K().Lines(Sound(asset::snd_molasses_end)).size(), 1u);
    ASSERT_TRUE(Until(0));
    EXPECT_EQ(V(bottle, "x"), V(bottle, "xstart"));
}

// ---- the dessert

// The numbers of a recorded draw line, after its built-in's name.
std::vector<double> Numbers(const std::string& line, const std::string& builtin) {
    std::vector<double> out;
    size_t at = line.find(builtin);
    if (at == std::string::npos) return out;
    const char* p = line.c_str() + at + builtin.size();
    while (*p) {
        char* end = nullptr;
        const double v = std::strtod(p, &end);
        if (end == p) {
            ++p;
            continue;
        }
        out.push_back(v);
        p = end;
    }
    return out;
}

class Dessert : public Extras {
protected:
    void SetUp() override { Open({}); }
    // The day, with `before` set before the kitchen starts (stations bought).
    void Open(std::initializer_list<std::pair<const char*, double>> before) {
        K().Window(800, 390);  // room pixels of presses land exactly at half scale
        K().Boot();
        for (const auto& [name, value] : before) K().SetGlobal(name, value);
        // The customers' pictures are loaded before the kitchen, as the board does.
        K().Call("texturegroup_load", {"tg_zbon"});
        for (int n = 0; n < 600 && K().CallReal("texturegroup_get_status", {"tg_zbon"}) < 2; ++n) K().Step();
        // The beggar level is open, as from day 11 on: the spawner keeps its beggar state.
        Kitchen(2, {{"up_basbousa", 0}, {"basbousas", 10}, {"up_thief", 0}, {"up_sh7ad", 0}, {"vol1", 1}});
    }
    // A customer standing at the counter at place `to`, as the walk-in hands him over.
    CInstance* Customer(double to, double x) {
        CInstance* c = Make(asset::obj_zbon, x, 440, 280, {{"to", to}});
        const std::string n = "1";
        K().SetVar(c, "zbon_id", 1);
        K().SetVar(c, "body", K().CallReal("asset_get_index", {"spr_zbon_body_1"}));
        K().SetVar(c, "head", K().CallReal("asset_get_index", {"spr_zbon_head_1"}));
        K().SetVar(c, "eyes", K().CallReal("asset_get_index", {"spr_zbon_eyes_1"}));
        K().SetVar(c, "blink", 0);
        for (const char* glow : {"glow_y", "glow_body_x", "glow_body_y", "glow_head_x", "glow_head_y"}) K().SetVar(c, glow, 0);
        game::SetAlarm(c, 0, 30);
        return c;
    }
    CInstance* BarOf(double to) {
        for (CInstance* b : K().Instances(asset::obj_anger))
            if (V(b, "to") == to) return b;
        return nullptr;
    }
    // Two upset customers whose bars have landed, at places 1 and 2.
    void TwoUpset() {
        first = Customer(1, 540);
        second = Customer(2, 850);
        K().Step(42);
        for (int n = 0; n < 300 && !(BarOf(1) && V(BarOf(1), "mode") == 1 && V(BarOf(2), "mode") == 1); ++n) K().Step();
        ASSERT_TRUE(BarOf(1) && BarOf(2));
        for (CInstance* bar : {BarOf(1), BarOf(2)}) {
            ASSERT_EQ(V(bar, "mode"), 1);
            K().SetVar(bar, "image_speed", 0);
            K().SetVar(bar, "image_index", 2);
            K().SetVar(bar, "taking_basbousa", 0);
            game::SetAlarm(bar, 0, 200);
            game::SetAlarm(bar, 1, 200);
        }
        K().SetVar(first, "mood", 2);
        K().SetVar(second, "mood", 2);
    }
    CInstance* first = nullptr;
    CInstance* second = nullptr;
};

TEST_F(Dessert, AHandedOverDessertFliesLandsExactlyAndCalmsOnlyItsOwnPlace) {
    TwoUpset();
    CInstance* icon = One(asset::obj_basbousa_icon);  // the coin counter's, as the dessert is bought
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(V(icon, "size"), 60);
    K().ClearRecord();
    K().Press(0, 540, 450);
    K().Step();
    K().Release(0);
    const int tapped = K().Steps();
    CInstance* dessert = Newest(asset::obj_basbousa_give);
    ASSERT_NE(dessert, nullptr);
    EXPECT_EQ(K().Global("basbousas"), 9);
    // The stock's pop measures the count again at once: one digit.
    EXPECT_EQ(V(icon, "size"), 88);
    EXPECT_NEAR(V(icon, "image_xscale"), 0.7 - 0.01, 1e-6);
    EXPECT_EQ(game::Alarm(icon, 1), 359);
    EXPECT_EQ(FirstStep(Sound(asset::snd_dessert_launch)), tapped);
    const double y2 = K().Global("y2");
    const double distance = std::hypot(540 - 880, 400 - (y2 + 65));
    EXPECT_NEAR(V(dessert, "spd"), distance / 40, 1e-4);
    // It slows by 0.1 a step and lands exactly on its point.
    double last = V(dessert, "speed");
    int landed = -1;
    for (int n = 0; n < 200 && landed < 0; ++n) {
        K().Step();
        if (V(dessert, "mode") == 1) {
            landed = K().Steps();
            break;
        }
        EXPECT_NEAR(V(dessert, "speed"), last - 0.1, 1e-4);
        last = V(dessert, "speed");
    }
    ASSERT_GT(landed, 0);
    EXPECT_EQ(V(dessert, "x"), 540);
    EXPECT_EQ(V(dessert, "y"), 400);
    EXPECT_EQ(V(dessert, "speed"), 0);
    EXPECT_EQ(At(landed, Sound(asset::snd_dessert_land) + "1 0 0.8 0 ").size(), 1u);
    EXPECT_EQ(At(landed, " haptics").size(), 1u);
    EXPECT_EQ(V(dessert, "image_angle"), 0);
    // It pops while it spins, and at 0.6 calms the bar and the customer of its own place only.
    int calmed = -1;
    for (int n = 1; n < 40 && calmed < 0; ++n) {
        K().Step();
        EXPECT_EQ(V(dessert, "image_angle"), 15 * n);
        if (V(dessert, "mode") == 2) calmed = n;
    }
    ASSERT_GT(calmed, 0);
    EXPECT_NEAR(V(dessert, "image_xscale"), 0.6, 0.05);
    EXPECT_EQ(game::Alarm(BarOf(1), 2), 1);
    EXPECT_NE(game::Alarm(BarOf(2), 2), 1);
    EXPECT_EQ(V(first, "mood"), 0);
    EXPECT_EQ(V(second, "mood"), 2);
    EXPECT_EQ(StepsUntilGone(dessert, 20), 10);
    // One save, 360 steps after the first hand-over (armed in the tap's Begin Step, its alarm pass
    // counts the first).
    K().ClearRecord();
    const int now = K().Steps();
    K().Step(tapped + 359 - now - 1);
    EXPECT_TRUE(K().Lines(" save ").empty());
    K().Step();
    EXPECT_EQ(K().Lines(" save ").size(), 1u);
}

TEST_F(Dessert, StockIconSizesItsStripByTheCountsDigits) {
    const struct {
        double stock, size;
    } cases[] = {{0, 88}, {9, 88}, {10, 60}, {99, 60}, {100, 34}};
    K().Call("instance_destroy", {double(asset::obj_basbousa_icon)});  // the coin counter's: one icon at a time
    for (const auto& c : cases) {
        K().SetGlobal("basbousas", c.stock);
        CInstance* icon = K().Create(asset::obj_basbousa_icon, 600, 40, -100);
        EXPECT_EQ(V(icon, "size"), c.size) << c.stock;
        EXPECT_EQ(V(icon, "image_xscale"), 0.5);
        // At scale 1 the strip is 210 - size wide and ends at x; the count is right-aligned at x - 53.
        K().SetVar(icon, "image_xscale", 1.01);
        K().SetVar(icon, "image_yscale", 1.01);
        K().RecordDraws(true);
        K().ClearRecord();
        K().Step();
        K().RecordDraws(false);
        // The icon's strip (the coin counter draws a plate of its own).
        const auto parts = K().Lines("draw draw_sprite_part " + std::to_string(asset::spr_number_plate) + " ");
        ASSERT_EQ(parts.size(), 1u) << c.stock;
        const auto p = Numbers(parts[0], "draw_sprite_part");
        ASSERT_EQ(p.size(), 8u);
        EXPECT_EQ(p[0], asset::spr_number_plate);
        EXPECT_NEAR(p[4], 210 - c.size, 1e-3);
        EXPECT_NEAR(p[6], 600 - 210 + c.size, 1e-3);
        EXPECT_NEAR(p[6] + p[4], 600, 1e-3);
        // The count is the text drawn under the icon's right alignment; the fryer draws its counter too.
        std::vector<std::string> text;
        bool right = false;
        for (const std::string& l : K().Lines("draw draw_")) {
            if (l.find("draw draw_set_halign ") != std::string::npos) right = l.find("draw_set_halign 2") != std::string::npos;
            if (right && l.find("draw draw_text ") != std::string::npos &&
                std::abs(Numbers(l, "draw_text")[0] - (600 - 53)) < 1e-3)  // not the coin counter's total
                text.push_back(l);
        }
        ASSERT_EQ(text.size(), 1u);
        const auto t = Numbers(text[0], "draw_text");
        ASSERT_EQ(t.size(), 3u);
        EXPECT_NEAR(t[0], 600 - 53, 1e-3);
        EXPECT_EQ(t[2], c.stock);
        // Set and set back once each by the icon; the coin counter centres its total.
        EXPECT_EQ(K().Lines("draw draw_set_halign 2").size(), 1u);
        EXPECT_EQ(K().Lines("draw draw_set_halign 1").size(), 2u);
        K().Call("instance_destroy", {double(icon->id)});
    }
}

TEST_F(Dessert, RingsRepeatThemselves) {
    CInstance* ring = K().Create(asset::obj_hint_basbousa_1, 484, 460, -50);
    int made = 0, madeAt = -1;
    for (int n = 1; n <= 40 && Alive(ring); ++n) {
        const size_t before = K().Instances(asset::obj_hint_basbousa_1).size();
        K().Step();
        const size_t after = K().Instances(asset::obj_hint_basbousa_1).size() + (Alive(ring) ? 0 : 1);
        if (after > before) {
            made += int(after - before);
            madeAt = n;
        }
        if (!Alive(ring)) {
            EXPECT_EQ(n, 34);
        }
    }
    EXPECT_EQ(made, 1);
    EXPECT_EQ(madeAt, 19);
    EXPECT_EQ(K().Lines("haptics").size(), 2u);  // each ring vibrates once
    CInstance* pulse = K().Create(asset::obj_hint_basbousa_2, 484, 460, -50);
    EXPECT_EQ(StepsUntilGone(pulse, 80), 67);
    EXPECT_EQ(K().Instances(asset::obj_hint_basbousa_2).size(), 1u);
}

// ---- the beggar

class Beggar : public Dessert {
protected:
    void SetUp() override {}
    void Day(double day, double level = 0, std::initializer_list<std::pair<const char*, double>> more = {}) {
        Open(more);
        K().SetGlobal("day", day);
        K().SetGlobal("up_wasa3", level);
        for (const auto& [name, value] : more) K().SetGlobal(name, value);
        spawner = One(asset::obj_zbayen);
    }
    // A beggar walking out with his coins: he turns and runs, his tap area along with him.
    void RunsOff(double coins = 30, double y = 420) {
        beggar = Make(asset::obj_zbon_leave, 540, y, 280, {{"to", 1}});
        K().SetVar(beggar, "zbon_id", 37);
        K().SetVar(beggar, "body", K().CallReal("asset_get_index", {"spr_zbon_body_37"}));
        K().SetVar(beggar, "head", K().CallReal("asset_get_index", {"spr_zbon_head_37"}));
        K().SetVar(beggar, "eyes", K().CallReal("asset_get_index", {"spr_zbon_eyes_37"}));
        K().SetVar(beggar, "blink", 0);
        K().SetVar(beggar, "mood", 0);
        K().SetVar(beggar, "coins", coins);
        for (int n = 0; n < 200 && K().Instances(asset::obj_sh7ad_click).empty(); ++n) K().Step();
        area = One(asset::obj_sh7ad_click);
    }
    // The area stood still at a point (the press tests are about the point, not the run).
    void Stand(double x, double y) {
        K().SetVar(area, "hspeed", 0);
        K().SetVar(area, "x", x);
        K().SetVar(area, "y", y);
        K().SetVar(beggar, "hspeed", 0);
    }
    CInstance* spawner = nullptr;
    CInstance* beggar = nullptr;
    CInstance* area = nullptr;
};

TEST_F(Beggar, OnDayElevenTheHintHandPulsesEveryThirtySteps) {
    Day(11);
    RunsOff();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(V(area, "sh7ad_hint"), 1);
    EXPECT_EQ(V(area, "image_xscale"), 9);
    EXPECT_EQ(V(area, "image_yscale"), 13);
    EXPECT_EQ(V(area, "depth"), -10);
    EXPECT_EQ(V(area, "hspeed"), V(beggar, "hspeed"));
    K().SetVar(area, "scale_hint", 1);
    K().SetVar(area, "scale_hint_add", 0.06);
    K().Step(15);
    EXPECT_NEAR(V(area, "scale_hint"), 1.9, 1e-9);
    K().Step(15);
    EXPECT_NEAR(V(area, "scale_hint"), 1, 1e-9);
    K().Step();
    EXPECT_NEAR(V(area, "scale_hint"), 1.06, 1e-9);
}

TEST_F(Beggar, PressesBeyondTheCounterOrOnAStationAreNoCatchAndEndTheScan) {
    const struct {
        double level, x;
        bool caught;
    } cases[] = {{0, 1450, false}, {1, 1450, true}, {1, 1600, false}, {2, 1600, true}};
    for (const auto& c : cases) {
        if (c.level == 0) Day(2, 0, {{"up_thief", 2}, {"up_cola", 0}});  // the cola machine bought
        K().SetGlobal("up_wasa3", c.level);
        RunsOff();
        ASSERT_NE(area, nullptr);
        EXPECT_EQ(V(area, "sh7ad_hint"), 0);
        Stand(c.x, 380);
        // A second touch in the same step is not looked at once the first ends the scan.
        K().Press(0, c.x, 380);
        K().Press(1, c.x - 10, 380);
        K().Step();
        K().Release(0);
        K().Release(1);
        K().Step();
        EXPECT_EQ(V(area, "mode"), c.caught ? 1 : 0) << c.level << " " << c.x;
        EXPECT_EQ(V(beggar, "coins"), c.caught ? 0 : 30) << c.level;
        for (int32_t object : {asset::obj_sh7ad_click, asset::obj_zbon_leave})
            for (CInstance* i : K().Instances(object)) K().Call("instance_destroy", {double(i->id)});
    }
    // On the cola machine or the fryer the station has the press.
    for (int32_t station : {asset::obj_cola_machine, asset::obj_fryer}) {
        CInstance* s = One(station);
        ASSERT_NE(s, nullptr);
        RunsOff();
        const double sx = std::round(V(s, "x") / 2) * 2, sy = std::round(V(s, "y") / 2) * 2;
        ASSERT_TRUE(K().CallReal("position_meeting", {sx, sy, double(station)}));
        Stand(sx, sy);
        Tap(sx, sy);
        EXPECT_EQ(V(area, "mode"), 0) << station;
        K().Call("instance_destroy", {double(area->id)});
        K().Call("instance_destroy", {double(beggar->id)});
    }
}

TEST_F(Beggar, TheFirstOfTwoTouchesCatchesHimAndHisCoinsFlyBack) {
    Day(2, 0, {{"up_thief", 0}});
    K().SetVar(spawner, "thief_chance", 0);
    RunsOff(30);
    Stand(700, 385);
    const double today = K().Global("coins_today"), thrown = CoinsWorth();
    K().ClearRecord();
    RecordCreations();
    K().Press(0, 700, 385);
    K().Press(1, 710, 385);
    K().Step();
    K().Release(0);
    K().Release(1);
    EXPECT_EQ(V(area, "mode"), 1);
    EXPECT_EQ(V(area, "depth"), 205);
    EXPECT_EQ(V(area, "speed"), 0);
    EXPECT_EQ(K().Lines(Sound(asset::snd_beggar_caught) + "1 0 1 0 ").size(), 1u);
    EXPECT_EQ(K().Lines(" haptics").size(), 1u);
    // Set in the Begin Step, the spawner's and the beggar's alarms count one in the same step.
    EXPECT_EQ(game::Alarm(spawner, 3), 15);
    EXPECT_EQ(game::Alarm(beggar, 2), 119);
    EXPECT_EQ(V(beggar, "visible"), 0);
    EXPECT_EQ(V(beggar, "speed"), 0);
    EXPECT_EQ(V(beggar, "coins"), 0);
    const auto payouts = Created(asset::obj_coins_control);
    ASSERT_EQ(payouts.size(), 1u);
    EXPECT_EQ(payouts[0], (std::vector<double>{V(beggar, "x"), 445, 0, double(asset::obj_coins_control)}));
    EXPECT_EQ(CoinsWorth(), thrown + 30) << "thrown as coins";
    EXPECT_EQ(K().Global("coins_today"), today) << "counted only when gathered";
    // No thief this time: the chance grows instead.
    EXPECT_NEAR(V(spawner, "thief_chance"), 0.015, 1e-9);
    EXPECT_EQ(game::Alarm(spawner, 1) > 0 && game::Alarm(spawner, 1) < 70, false);
    // The picture stays where he was caught; he comes back 120 steps after the catch.
    K().RecordDraws(true);
    K().Step();
    K().RecordDraws(false);
    EXPECT_EQ(K().Lines("draw draw_sprite " + N(asset::spr_beggar_caught) + " 0 " + N(V(area, "x") + 4) + " 415").size(), 1u);
    K().Step(117);
    EXPECT_EQ(V(beggar, "visible"), 0);
    K().Step();
    EXPECT_EQ(V(beggar, "visible"), 1);
    EXPECT_TRUE(K().Instances(asset::obj_sh7ad_click).empty());
}

// His tap area is the box of what shows of him as he runs (head, cap and eyes, body down to the
// counter's edge), at every step of his bob, and no more than one step of its mask's scale larger on
// any side: a press on his head or belly catches him, one beside him does not.
TEST_F(Beggar, TheTapAreaIsTheBoxOfWhatShowsOfHimAsHeRuns) {
    Day(2, 0, {{"up_thief", 0}});
    RunsOff(30, 400);  // the street's y, where a customer turns to leave
    ASSERT_NE(area, nullptr);
    const double body = V(beggar, "body"), head = V(beggar, "head"), eyes = V(beggar, "eyes");
    const double counterTop = 520, xStep = V(area, "image_xscale"), yStep = V(area, "image_yscale");
    double margin[4] = {0, 0, 0, 0};  // the largest of left, top, right, bottom over the run
    for (int step = 0; step < 40; ++step) {
        K().Step();
        const double x = V(beggar, "x"), y = V(beggar, "y"), yy = V(beggar, "yy"), s = V(beggar, "image_xscale");
        Box shown = DrawnBox(K(), body, x, y + yy, s, s);
        shown.bottom = std::min(shown.bottom, counterTop);
        for (const double part : {head, eyes}) shown.Add(DrawnBox(K(), part, x, y + yy * 0.7, s, s));
        const Box tap = InstanceBox(K(), area);
        EXPECT_TRUE(shown.left >= tap.left && shown.right <= tap.right && shown.top >= tap.top &&
                    shown.bottom <= tap.bottom)
            << "step " << step << ": he shows " << shown.left << ", " << shown.top << " - " << shown.right << ", "
            << shown.bottom << " outside his tap area " << tap.left << ", " << tap.top << " - " << tap.right << ", "
            << tap.bottom;
        const double now[4] = {shown.left - tap.left, shown.top - tap.top, tap.right - shown.right,
                               tap.bottom - shown.bottom};
        for (int side = 0; side < 4; ++side) margin[side] = std::max(margin[side], now[side]);
    }
    EXPECT_LT(margin[0], xStep);
    EXPECT_LT(margin[1], yStep);
    EXPECT_LT(margin[2], xStep);
    EXPECT_LT(margin[3], yStep);
}

TEST_F(Beggar, ACatchSendsTheThiefByTheSpawnersChanceOnlyBelowTheTopThiefLevel) {
    const struct {
        double level, chance, after;
        bool sent;
    } cases[] = {{0, 1, 1, true}, {1, 0, 0.015, false}, {2, 1, 1, false}, {2, 0, 0, false}};
    bool first = true;
    for (const auto& c : cases) {
        if (first) Day(2, 0);
        first = false;
        K().SetGlobal("up_thief", c.level);
        game::SetAlarm(spawner, 1, -1);
        K().SetVar(spawner, "thief_chance", c.chance);
        RunsOff();
        Stand(700, 385);
        K().Press(0, 700, 385);
        K().Step();
        K().Release(0);
        EXPECT_EQ(V(area, "mode"), 1);
        EXPECT_NEAR(V(spawner, "thief_chance"), c.after, 1e-9) << c.level << " " << c.chance;
        const double alarm = game::Alarm(spawner, 1);
        if (c.sent) {
            EXPECT_TRUE(alarm >= 69 && alarm <= 119) << alarm;
        } else {
            EXPECT_EQ(alarm, -1) << c.level;
        }
        for (int32_t object : {asset::obj_sh7ad_click, asset::obj_zbon_leave})
            for (CInstance* i : K().Instances(object)) K().Call("instance_destroy", {double(i->id)});
    }
}

// ---- the thief

class Thief : public Extras {
protected:
    void Day(double level, double expansion = 0, double caught = 0) {
        K().Window(800, 390);  // room pixels of presses land exactly at half scale
        // The cola machine is bought: presses on it are the station's.
        Kitchen(2, {{"up_thief", level}, {"up_wasa3", expansion}, {"catched_thief", caught}, {"vol1", 1}, {"up_cola", 0}});
    }
    // As the spawner sends him.
    CInstance* Send() { return K().Create(asset::obj_thief, 210, 370, 260); }
    // A press on the thief (on his body, above the counter) and its release.
    void Punch(CInstance* thief, int device = 0) {
        const double x = std::round(V(thief, "x") / 2) * 2;
        K().Press(device, x, 300);
        K().Step();
        K().Release(device);
    }
    std::vector<int> Numbered(const char* prefix) {
        std::vector<int> out;
        for (const std::string& l : K().Lines(" sound "))
            for (int n = 1; n <= 4; ++n) {
                const double sound = K().CallReal("asset_get_index", {(prefix + std::to_string(n)).c_str()});
                if (l.find(" sound " + N(sound) + " ") != std::string::npos) out.push_back(n);
            }
        return out;
    }
};

TEST_F(Thief, HeWalksInFromTheLeftWithHisHandAndAtLevelOneTheAlarmBand) {
    Day(0);
    CInstance* thief = Send();
    EXPECT_EQ(V(thief, "hspeed"), 4);
    EXPECT_EQ(V(thief, "hits"), 0);
    CInstance* hand = One(asset::obj_thief_hand);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(V(hand, "hspeed"), 4);
    EXPECT_EQ(V(hand, "x"), 210);
    EXPECT_TRUE(K().Instances(asset::obj_thief_black).empty());
    // He bobs a pixel a step between 364 and 376 while the hand keeps his pace.
    double low = 1e9, high = -1e9;
    for (int n = 0; n < 40; ++n) {
        K().Step();
        low = std::min(low, V(thief, "y"));
        high = std::max(high, V(thief, "y"));
    }
    EXPECT_EQ(low, 364);
    EXPECT_EQ(high, 376);
    EXPECT_EQ(V(hand, "x"), V(thief, "x"));
    K().Call("instance_destroy", {double(thief->id)});
    K().Call("instance_destroy", {double(hand->id)});

    K().SetGlobal("up_thief", 1);
    K().SetGlobal("catched_thief", 1);
    K().ClearRecord();
    thief = Send();
    EXPECT_EQ(V(thief, "the_speed"), 8);
    EXPECT_EQ(V(thief, "hits"), 4);
    CInstance* band = One(asset::obj_thief_black);
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(V(band, "x"), 800);
    EXPECT_EQ(V(band, "depth"), -50);
    EXPECT_EQ(K().Lines(" stop " + N(asset::snd_thief_alarm)).size(), 1u);
    EXPECT_EQ(K().Lines(" gain " + N(asset::snd_thief_alarm) + " 1 0").size(), 1u);
    EXPECT_EQ(K().Lines(Sound(asset::snd_thief_alarm) + "3 1 0.3").size(), 1u);
    K().Step(28);
    EXPECT_EQ(V(band, "mode"), 0);
    K().Step();
    EXPECT_EQ(V(band, "mode"), 1);
    EXPECT_EQ(V(band, "y"), 420);
    EXPECT_NEAR(V(band, "image_alpha"), 0.55, 1e-5);
}

TEST_F(Thief, PunchesSlowHimTheFifthKnocksHimDownAndTheTakenCoinsFlyBack) {
    Day(0);
    CInstance* thief = Send();
    K().SetVar(thief, "x", 600);
    K().SetVar(thief, "silvers", 2);
    K().SetVar(thief, "bronzes", 1);
    K().SetVar(thief, "golds", 1);
    K().ClearRecord();
    Punch(thief);
    const int punched = K().Steps();
    EXPECT_EQ(V(thief, "hits"), 1);
    EXPECT_EQ(V(thief, "head_index"), 1);
    EXPECT_EQ(K().Lines(" haptics 70 250").size(), 1u);
    EXPECT_NEAR(V(thief, "hspeed"), 1.7, 1e-4);  // 1.2, and the Step's first recovery
    EXPECT_EQ(V(One(asset::obj_thief_hand), "hspeed"), V(thief, "hspeed"));
    for (double speed : {2.2, 2.7, 3.2, 3.7, 4.2, 4.2}) {
        K().Step();
        EXPECT_NEAR(V(thief, "hspeed"), speed, 1e-4);
    }
    // The pain four steps after the punch (armed in the Begin Step, its alarm pass counts the first).
    ASSERT_EQ(Numbered("snd_ouch_").size(), 1u);
    EXPECT_EQ(FirstStep(" sound " + N(K().CallReal("asset_get_index", {("snd_ouch_" + std::to_string(Numbered("snd_ouch_")[0])).c_str()})) + " "),
              punched + 3);
    for (int n = 2; n <= 4; ++n) {
        Punch(thief);
        K().Step(6);
        EXPECT_EQ(V(thief, "hits"), n);
    }
    const auto punches = Numbered("snd_punch_");
    ASSERT_EQ(punches.size(), 4u);
    for (size_t k = 1; k < punches.size(); ++k) {
        EXPECT_NE(punches[k], punches[k - 1]);
        if (k >= 2) {
            EXPECT_NE(punches[k], punches[k - 2]);
        }
    }
    RecordCreations();
    const double today = K().Global("coins_today"), thrown = CoinsWorth();
    K().ClearRecord();
    Punch(thief);
    EXPECT_EQ(V(thief, "hits"), 5);
    EXPECT_TRUE(K().Instances(asset::obj_thief_hand).empty());
    EXPECT_EQ(V(thief, "hspeed"), 0);
    EXPECT_EQ(game::Alarm(thief, 0), -1);
    const auto payouts = Created(asset::obj_coins_control);
    ASSERT_EQ(payouts.size(), 1u);
    EXPECT_EQ(payouts[0][1], 445);
    EXPECT_EQ(CoinsWorth(), thrown + 2 + 5 + 10) << "his loot thrown back as coins";
    EXPECT_EQ(K().Global("coins_today"), today);
    // The first knock-down ever is remembered and saved, four steps later.
    K().Step(3);
    EXPECT_EQ(K().Global("catched_thief"), 1);
    EXPECT_EQ(K().Lines(" save ").size(), 1u);
    EXPECT_EQ(K().Lines(Sound(asset::snd_thief_down)).size(), 1u);
    // He sinks and is gone below 585.
    int steps = 0;
    while (Alive(thief) && steps < 200) {
        K().Step();
        ++steps;
    }
    EXPECT_FALSE(Alive(thief));
    // A later thief walks twice as fast; his knock-down without coins pays nothing and saves nothing.
    K().SetGlobal("up_thief", 1);
    CInstance* next = Send();
    EXPECT_EQ(V(next, "the_speed"), 8);
    K().SetVar(next, "x", 600);
    g_creations.clear();
    K().ClearRecord();
    const double before = K().Global("coins_today");
    Punch(next);
    EXPECT_EQ(V(next, "hits"), 5);
    EXPECT_EQ(Created(asset::obj_coins_control).size(), 1u);
    EXPECT_EQ(K().Instances(asset::obj_coins_control).size(), 1u);  // made, but no user event
    EXPECT_EQ(K().Global("coins_today"), before);
    K().Step(5);
    EXPECT_TRUE(K().Lines(" save ").empty());
    EXPECT_EQ(K().Lines(" gain " + N(asset::snd_thief_alarm) + " 0 2500").size(), 1u);
    // The spawner stops the alarm sound 200 steps after its fade began.
    const double stop = game::Alarm(One(asset::obj_zbayen), 4);
    EXPECT_TRUE(stop > 195 && stop <= 200) << stop;
}

TEST_F(Thief, PressesLeftOfTheCounterBeyondItOrOnAStationAreNoPunch) {
    const struct {
        double expansion, x;
        bool counts;
    } cases[] = {{0, 380, false}, {0, 400, true}, {0, 1420, false}, {1, 1420, true}, {1, 1580, false}, {2, 1580, true}};
    bool booted = false;
    for (const auto& c : cases) {
        if (!booted) Day(0, c.expansion);
        booted = true;
        K().SetGlobal("up_wasa3", c.expansion);
        CInstance* thief = Send();
        K().SetVar(thief, "x", c.x);
        K().SetVar(thief, "hspeed", 0);
        K().SetVar(thief, "the_speed", 0);
        // A second press in the same step is not looked at once the first ends the scan.
        K().Press(0, c.x, 300);
        K().Press(1, c.x, 300);
        K().Step();
        K().Release(0);
        K().Release(1);
        EXPECT_EQ(V(thief, "hits"), c.counts ? 1 : 0) << c.expansion << " " << c.x;
        for (int32_t object : {asset::obj_thief, asset::obj_thief_hand})
            for (CInstance* i : K().Instances(object)) K().Call("instance_destroy", {double(i->id)});
        K().Step();
    }
    // Where he stands over the fryer or the cola machine, the station has the press: he is moved down
    // onto the station so that a point of both exists.
    for (int32_t station : {asset::obj_fryer, asset::obj_cola_machine}) {
        CInstance* s = One(station);
        ASSERT_NE(s, nullptr) << station;
        CInstance* thief = Send();
        K().SetVar(thief, "hspeed", 0);
        K().SetVar(thief, "the_speed", 0);
        K().SetVar(thief, "x", V(s, "x"));
        K().SetVar(thief, "y", V(s, "y"));
        double py = -1;
        for (double y = std::floor(V(s, "bbox_top") / 2) * 2; y <= V(s, "bbox_bottom") && py < 0; y += 2)
            if (K().CallReal("position_meeting", {V(s, "x"), y, double(station)}) &&
                K().CallReal("position_meeting", {V(s, "x"), y, double(thief->id)}))
                py = y;
        ASSERT_GE(py, 0) << "no point of both the thief and station " << station;
        K().Press(0, std::round(V(s, "x") / 2) * 2, py);
        K().Step();
        K().Release(0);
        EXPECT_EQ(V(thief, "hits"), 0) << station;
        K().Call("instance_destroy", {double(thief->id)});
    }
}

TEST_F(Thief, HeEscapesPastTheEndOfTheCounterWithTheCoins) {
    const struct {
        double expansion, width, limit;
    } cases[] = {{0, 1600, 1604}, {1, 1600, 1760}, {2, 1600, 1810}, {2, 2000, 2010}};
    bool booted = false;
    for (const auto& c : cases) {
        if (!booted) Day(1);
        booted = true;
        K().SetGlobal("up_wasa3", c.expansion);
        K().SetGlobal("width", c.width);
        K().SetGlobal("up_thief", 1);
        CInstance* thief = Send();
        CInstance* band = One(asset::obj_thief_black);
        K().SetVar(thief, "hspeed", 0);
        K().SetVar(thief, "the_speed", 0);
        K().SetVar(thief, "x", c.limit);
        K().Step();
        EXPECT_TRUE(Alive(thief)) << c.limit;
        K().SetVar(thief, "x", c.limit + 1);
        K().ClearRecord();
        K().Step();
        EXPECT_FALSE(Alive(thief)) << c.limit;
        EXPECT_TRUE(K().Instances(asset::obj_thief_hand).empty());
        EXPECT_EQ(V(band, "mode"), 2);
        EXPECT_EQ(K().Lines(" gain " + N(asset::snd_thief_alarm) + " 0 2500").size(), 1u);
        for (CInstance* b : K().Instances(asset::obj_thief_black)) K().Call("instance_destroy", {double(b->id)});
        K().Step();
    }
}

TEST_F(Thief, TheHandTakesFlyingCoinsByKindUntilTheCounterEnds) {
    Day(0);
    CInstance* thief = Send();
    K().SetVar(thief, "hspeed", 0);
    K().SetVar(thief, "the_speed", 0);
    CInstance* hand = One(asset::obj_thief_hand);
    K().SetVar(hand, "hspeed", 0);
    const struct {
        int sprite;
        const char* count;
    } kinds[] = {{asset::spr_coin_silver, "silvers"}, {asset::spr_coin_bronze, "bronzes"}, {asset::spr_coin_gold, "golds"},
                 {asset::spr_coin_gold, "golds"}, {asset::spr_tap_mask, nullptr}};
    double silvers = 0, bronzes = 0, golds = 0;
    const double today = K().Global("coins_today");
    for (const auto& k : kinds) {
        CInstance* coin = ThrownCoin(V(hand, "x"), V(hand, "y"), 0);
        K().SetVar(coin, "mode", 2);  // lying under the hand
        K().SetVar(coin, "sprite_index", k.sprite);
        K().Step();
        EXPECT_FALSE(Alive(coin)) << k.sprite;
        if (k.count && std::string(k.count) == "silvers") ++silvers;
        if (k.count && std::string(k.count) == "bronzes") ++bronzes;
        if (k.count && std::string(k.count) == "golds") ++golds;
        EXPECT_EQ(V(thief, "silvers"), silvers);
        EXPECT_EQ(V(thief, "bronzes"), bronzes);
        EXPECT_EQ(V(thief, "golds"), golds);
    }
    EXPECT_EQ(K().Global("coins_today"), today) << "a taken coin adds nothing";
    // Past 1324 the hand is gone below the largest counter, and stays at it.
    K().SetVar(hand, "x", 1330);
    K().Step();
    EXPECT_FALSE(Alive(hand));
    K().SetGlobal("up_wasa3", 2);
    K().Call("instance_destroy", {double(thief->id)});
    CInstance* far = Send();
    K().SetVar(far, "hspeed", 0);
    CInstance* farHand = One(asset::obj_thief_hand);
    K().SetVar(farHand, "hspeed", 0);
    K().SetVar(farHand, "x", 1330);
    K().Step();
    EXPECT_TRUE(Alive(farHand));
}

}  // namespace
}  // namespace VH_UNITY_ID
