// The meat cone on the real game: its music, taps, turning and oil drops, the spit's animation and
// drawing, the knife holder and the player's knife on the pointer, the cuts and the slices that fill
// the meat box, and the automatic knife, all driven through the frame loop and the pointer devices.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include "content/asset_indices.h"
#include "game/base/game_code.h"
#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"
#include "runner/core/gc_globals.h"
#include "runner/core/variable_names.h"
#include "runner/core/vhl.h"
#include "tests/game/kitchen_fixture.h"

namespace VH_UNITY_ID {

namespace {

double Field(const std::string& line, int n) {
    std::istringstream in(line);
    std::string word;
    for (int i = 0; i <= n; ++i) in >> word;
    return std::atof(word.c_str());
}
int StepOf(const std::string& line) { return int(Field(line, 0)); }

// {<name>: value}, as the game's own literals build an instance's initial variables.
RValue* ToLiteral(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue** args) {
    vhl::Set(self, Code_Variable_Find("to"), vhl::Arg(argc, args, 0));
    return result;
}

constexpr double kConeX = 303, kConeTapY = 250;  // a point on the cone
constexpr double kHolderX = 208, kHolderY = 628;
// The knife's grip offset at level 0 and at level 1.
constexpr double kHold0X = 32, kHold0Y = 32, kHold1X = 48, kHold1Y = 12;

class MeatCone : public KitchenTest {
protected:
    void SetUp() override { K().Window(320, 156); }

    // The kitchen with the day's globals the test gives first.
    void Kitchen(double day, double knife, std::initializer_list<std::pair<const char*, double>> globals = {},
                 bool coneLoaded = true) {
        K().Boot();
        // The start-up loads the cone's textures in the background; the kitchen opens once they are in.
        for (int n = 0; n < 600 && m_waitForCone && Loaded() < 2; ++n) K().Step();
        if (!coneLoaded) K().Call("texturegroup_unload", {"tg_kavrasto"});
        K().ClearRecord();
        K().SetGlobal("day", day);
        K().SetGlobal("up_knife", knife);
        for (const auto& [name, value] : globals) K().SetGlobal(name, value);
        K().Start();
        // The frame-rate probe measures this machine, not the game.
        for (CInstance* probe : K().Instances(asset::obj_lag)) K().Call("instance_destroy", {double(probe->id)});
        K().SetGlobal("lag", 0);
    }
    CInstance* Cone() { return One(asset::obj_kavrerma); }
    CInstance* Table() { return One(asset::obj_table); }
    double V(CInstance* i, const char* name) { return K().Var(i, name); }
    // Record lines of sound n ("<step> sound n priority loop gain offset pitch").
    std::vector<std::string> Sounds(int sound) { return K().Lines(" sound " + std::to_string(sound) + " "); }
    std::vector<std::string> AtStep(const std::vector<std::string>& lines, int step) {
        std::vector<std::string> out;
        for (const std::string& l : lines)
            if (StepOf(l) == step) out.push_back(l);
        return out;
    }
    void Tap(double x, double y, int device = 0) {
        K().Press(device, x, y);
        K().Step();
        K().Release(device);
    }
    CInstance* CreateWith(int object, double x, double y, double depth, double to) {
        LocalValue init = game::NewStruct("test_to_literal", ToLiteral, Variable_GlobalObject(), {to});
        LocalValue id = K().Call("instance_create_depth", {x, y, depth, double(object), init});
        return Instance_FindById(RValue_ToInt32(id.get()));
    }
    double Loaded() { return K().CallReal("texturegroup_get_status", {"tg_kavrasto"}); }
    bool m_waitForCone = true;
};

// ---- the meat cone

TEST_F(MeatCone, TheDaysMusicStartsTenStepsAfterTheConeAtTheMusicVolume) {
    struct Case {
        double day;
        int music;
    };
    // Day 0 or less (a broken save) plays the first day's music.
    const Case cases[] = {{1, asset::music_1}, {8, asset::music_8}, {9, asset::music_1},
                          {16, asset::music_8}, {0, asset::music_1}, {-3, asset::music_1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.day);
        Kitchen(c.day, 0, {{"vol2", 0.4}});
        EXPECT_EQ(K().Global("music"), c.music);
        const int created = K().Steps();
        K().Step(10);
        const std::vector<std::string> plays = K().Lines(" sound " + std::to_string(c.music) + " 4 1");
        ASSERT_EQ(plays.size(), 1u);
        EXPECT_EQ(StepOf(plays[0]), created + 10);
        const std::vector<std::string> gains = K().Lines(" gain " + std::to_string(c.music) + " 0.4 0");
        ASSERT_EQ(gains.size(), 1u);
        EXPECT_EQ(StepOf(gains[0]), created + 10);
        Restart();
    }
}

TEST_F(MeatCone, MusicAlreadyPlayingStopsAndStartsAgainFromTheBeginning) {
    Kitchen(2, 0);
    K().Step(20);
    ASSERT_TRUE(K().CallReal("audio_is_playing", {double(asset::music_2)}) > 0.5);
    K().ClearRecord();
    K().Start();
    const int created = K().Steps();
    const std::vector<std::string> stops = K().Lines(" stop " + std::to_string(asset::music_2));
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(StepOf(stops[0]), created);
    K().Step(10);
    const std::vector<std::string> plays = K().Lines(" sound " + std::to_string(asset::music_2) + " 4 1");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(StepOf(plays[0]), created + 10);
}

TEST_F(MeatCone, ATapSquashesTheConeWhichGrowsBackInFiveSteps) {
    Kitchen(1, 0, {{"vol1", 0.5}});
    CInstance* cone = Cone();
    K().Step(2);
    K().ClearRecord();
    Tap(kConeX, kConeTapY);
    const int step = K().Steps();
    EXPECT_NEAR(V(cone, "image_xscale"), 0.96, 1e-6);
    EXPECT_EQ(V(cone, "image_yscale"), V(cone, "image_xscale"));
    for (double scale : {0.97, 0.98, 0.99, 1.0}) {
        K().Step();
        EXPECT_NEAR(V(cone, "image_xscale"), scale, 1e-5);
    }
    // The oil drop falls in the tap's own step.
    const std::vector<std::string> drops = K().Lines(" create obj_zeit_drop ");
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(StepOf(drops[0]), step);
    const std::vector<std::string> thud = Sounds(153), meat = Sounds(85);
    ASSERT_EQ(thud.size(), 1u);
    ASSERT_EQ(meat.size(), 1u);
    EXPECT_EQ(Field(thud[0], 3), 1);
    EXPECT_EQ(Field(thud[0], 5), 0.25);
    EXPECT_GE(Field(thud[0], 7), 1);
    EXPECT_LT(Field(thud[0], 7), 1.2);
    EXPECT_EQ(Field(meat[0], 5), 0.4);
    EXPECT_GE(Field(meat[0], 7), 1.1);
    EXPECT_LT(Field(meat[0], 7), 1.3);
    EXPECT_EQ(AtStep(K().Lines(" haptics"), step).size(), 2u) << "the tap's and the ring's";
    const std::vector<std::string> rings = K().Lines(" create obj_circle_hint ");
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_NE(rings[0].find(" 233 594 -12"), std::string::npos) << rings[0];
}

TEST_F(MeatCone, ASecondTapOrASecondDeviceOnASquashedConeOnlyVibrates) {
    Kitchen(2, 0);
    CInstance* cone = Cone();
    K().Step(2);
    K().ClearRecord();
    K().Press(0, kConeX, kConeTapY);
    K().Press(1, kConeX + 10, kConeTapY);
    K().Step();
    K().Release(0);
    K().Release(1);
    Tap(kConeX, kConeTapY);
    EXPECT_NEAR(V(cone, "image_xscale"), 0.97, 1e-6) << "squashed once";
    EXPECT_EQ(K().Lines(" haptics").size(), 3u);
    EXPECT_EQ(Sounds(153).size(), 1u);
    EXPECT_EQ(Sounds(85).size(), 1u);
    EXPECT_EQ(K().Lines(" create obj_zeit_drop ").size(), 1u);
    EXPECT_TRUE(K().Lines(" create obj_circle_hint ").empty()) << "the ring is day 1's";
}

TEST_F(MeatCone, ATapOnTheCooksSignsWhileTheArmWorksThemIsTheSigns) {
    Kitchen(2, 0);
    K().Step(2);
    CInstance* signs = K().Create(asset::obj_signs_click, kConeX, kConeTapY, 0);
    CInstance* arm = K().Create(asset::obj_arm_left, 100, 100, 0);
    ASSERT_NE(signs, nullptr);
    ASSERT_NE(arm, nullptr);
    K().SetVar(signs, "image_xscale", 20);
    K().SetVar(signs, "image_yscale", 20);
    K().SetVar(arm, "mode", 1);
    K().ClearRecord();
    Tap(kConeX, kConeTapY);
    EXPECT_EQ(V(Cone(), "image_xscale"), 1);
    EXPECT_TRUE(K().Lines(" haptics").empty());
    EXPECT_TRUE(Sounds(153).empty());
    // An idle arm leaves the tap to the cone.
    K().SetVar(arm, "mode", 0);
    Tap(kConeX, kConeTapY);
    EXPECT_NEAR(V(Cone(), "image_xscale"), 0.96, 1e-6);
}

TEST_F(MeatCone, TheConeWaitsForItsTexturesThenTurnsAndHoldsEachEndTwentySteps) {
    // The group is gone again before the graphics alarm first looks (10 steps on). Loaded on demand,
    // the spit's drawing of the frozen cone fetches it back at once and that first look finds it; in
    // explicit mode only the cone's own request loads it: the first look asks anew and the next comes
    // 30 steps later.
    struct Case {
        bool explicitMode;
        int waited;
    };
    CInstance* cone = nullptr;
    for (const Case& c : {Case{false, 10}, Case{true, 40}}) {
        SCOPED_TRACE(c.explicitMode ? "explicit" : "on demand");
        Kitchen(2, 0, {}, false);
        cone = Cone();
        // The cone's Create asked for its textures, which the runner loads at once.
        EXPECT_GE(Loaded(), 2);
        K().Call("texturegroup_set_mode", {double(c.explicitMode)});
        K().Call("texturegroup_unload", {"tg_kavrasto"});
        int waited = 0;
        while (V(cone, "image_speed") == 0 && waited < 600) {
            EXPECT_EQ(V(cone, "image_index"), 0);
            EXPECT_EQ(V(cone, "sprite_index"), asset::spr_cone);
            K().Step();
            ++waited;
        }
        EXPECT_EQ(waited, c.waited);
        EXPECT_GE(Loaded(), 2);
        EXPECT_EQ(V(cone, "sprite_index"), asset::spr_cone);
        EXPECT_NEAR(V(cone, "image_speed"), 0.35, 1e-6);
    }
    // One full turn there and back: count the steps each end frame is held.
    std::map<int, int> held;
    std::vector<double> frames;
    for (int n = 0; n < 460; ++n) {
        K().Step();
        const double frame = V(cone, "image_index");
        frames.push_back(frame);
        if (frame == 69 || frame == 0) ++held[int(frame)];
    }
    EXPECT_EQ(held[69], 20);
    EXPECT_EQ(held[0], 20);
    EXPECT_EQ(held.size(), 2u);
    // Backwards after the hold at 69.
    const auto at69 = std::find(frames.begin(), frames.end(), 69.0);
    ASSERT_NE(at69, frames.end());
    ASSERT_LT(at69 + 20, frames.end());
    EXPECT_NEAR(*(at69 + 20), 68.65, 1e-4);
}

TEST_F(MeatCone, OilDropsComeAtIntervalsAndAvoidTheLastSpotAndItsNeighbours) {
    // The spots by x, and the spots each spot leaves out next.
    const std::map<double, int> spotByX = {{268, 1}, {280, 2}, {295, 3}, {303, 4}, {316, 5}, {332, 6}, {342, 7}, {353, 8}};
    const std::map<int, std::set<int>> excluded = {{1, {1, 2}}, {2, {1, 2}}, {3, {3, 4}},    {4, {3, 4, 5}},
                                                   {5, {4, 5}}, {6, {6, 7}}, {7, {6, 7, 8}}, {8, {7, 8}}};
    for (double knife : {0.0, 2.0}) {
        SCOPED_TRACE(knife);
        Kitchen(2, knife);
        CInstance* cone = Cone();
        const int created = K().Steps();
        const double first = game::Alarm(cone, 2);
        EXPECT_GE(first + K().Steps() - created, 35);
        EXPECT_LE(first + K().Steps() - created, 140);
        // The automatic knife's cuts would bring drops forward too: it stays at rest here.
        for (CInstance* k : K().Instances(asset::obj_knife_3)) game::SetAlarm(k, 0, 100000);
        // Each drop is brought forward to the next step; the alarm it sets is the next interval.
        std::vector<int> spots;
        for (int n = 0; n < 150; ++n) {
            game::SetAlarm(cone, 2, 1);
            K().ClearRecord();
            K().Step();
            const double next = game::Alarm(cone, 2);
            EXPECT_GE(next, 40);
            EXPECT_LE(next, 160);
            const std::vector<std::string> drops = K().Lines(" create obj_zeit_drop ");
            ASSERT_EQ(drops.size(), 1u);
            EXPECT_EQ(Field(drops[0], 6), -2) << "depth";
            const int spot = spotByX.at(Field(drops[0], 4));
            EXPECT_EQ(V(cone, "zeit_to_last"), spot);
            spots.push_back(spot);
        }
        std::set<int> seen(spots.begin(), spots.end());
        for (size_t n = 1; n < spots.size(); ++n) {
            if (knife == 2) continue;  // the re-roll away from spot 1 ignores the neighbours
            EXPECT_EQ(excluded.at(spots[n - 1]).count(spots[n]), 0u) << spots[n - 1] << " then " << spots[n];
        }
        if (knife == 2) {
            EXPECT_EQ(seen.count(1), 0u) << "spot 1 lies behind the automatic knife's stand";
        }
        if (knife == 0) {
            EXPECT_EQ(seen.size(), 8u);
        }
        // On a slow device no drop falls, but the next spot still avoids the last one chosen.
        K().SetGlobal("lag", 1);
        const double before = V(cone, "zeit_to_last");
        game::SetAlarm(cone, 2, 1);
        K().ClearRecord();
        K().Step();
        EXPECT_TRUE(K().Lines(" create obj_zeit_drop ").empty());
        const double skipped = V(cone, "zeit_to_last");
        if (knife == 0) {
            EXPECT_EQ(excluded.at(int(before)).count(int(skipped)), 0u);
        }
        K().SetGlobal("lag", 0);
        game::SetAlarm(cone, 2, 1);
        K().ClearRecord();
        K().Step();
        const std::vector<std::string> drops = K().Lines(" create obj_zeit_drop ");
        ASSERT_EQ(drops.size(), 1u);
        if (knife == 0) {
            EXPECT_EQ(excluded.at(int(skipped)).count(spotByX.at(Field(drops[0], 4))), 0u);
        }
        Restart();
    }
}

TEST_F(MeatCone, ADropBurstsBelowItsSpotIntoTwoSplashesThatFadeAway) {
    Kitchen(2, 0);
    game::SetAlarm(Cone(), 2, 100000);  // no drops of the cone's own
    struct Case {
        int spot;
        double x, y, surface;
    };
    for (const Case& c : {Case{7, 342, 450, 513}, Case{8, 353, 400, 513}, Case{4, 303, 460, 535}}) {
        SCOPED_TRACE(c.spot);
        CInstance* drop = CreateWith(asset::obj_zeit_drop, c.x, c.y, -2, c.spot);
        ASSERT_NE(drop, nullptr);
        EXPECT_EQ(V(drop, "image_alpha"), 0);
        double lastY = c.y;
        int steps = 0;
        while (!K().Instances(asset::obj_zeit_drop).empty() && steps < 200) {
            lastY = V(drop, "y");
            K().Step();
            ++steps;
        }
        EXPECT_GT(lastY, c.surface);
        const std::vector<CInstance*> splashes = K().Instances(asset::obj_zeit_splash);
        ASSERT_EQ(splashes.size(), 2u);
        std::vector<double> hs;
        for (CInstance* s : splashes) {
            // Created at (x, y + 7), then moved by one motion update.
            EXPECT_NEAR(V(s, "x") - V(s, "hspeed") + 0.0, c.x, 1e-3);
            EXPECT_NEAR(V(s, "depth"), -2, 0);
            hs.push_back(V(s, "hspeed"));
        }
        std::sort(hs.begin(), hs.end());
        EXPECT_NEAR(hs[0], -1.0114, 1e-4);
        EXPECT_NEAR(hs[1], 1.0114, 1e-4);
        // Made in the drop's Step, a splash has moved once but has not run its own Step yet.
        EXPECT_NEAR(V(splashes[0], "vspeed"), -2.5034, 1e-4);
        EXPECT_NEAR(V(splashes[0], "y") - V(splashes[0], "vspeed"), lastY + 7, 1e-3);
        // The fade starts in the 17th Step and the splash is gone in its 26th.
        int alive = 0;
        double alpha16 = -1, alpha17 = -1;
        while (!K().Instances(asset::obj_zeit_splash).empty() && alive < 40) {
            K().Step();
            ++alive;
            if (alive == 16) alpha16 = V(splashes[0], "image_alpha");
            if (alive == 17) alpha17 = V(splashes[0], "image_alpha");
        }
        EXPECT_EQ(alpha16, 1);
        EXPECT_NEAR(alpha17, 0.9, 1e-6);
        EXPECT_EQ(alive, 26);
    }
}

// ---- the spit

TEST_F(MeatCone, TheSpitRunsForwardAndBackWithShortRestsOnItsEndFrames) {
    Kitchen(2, 0);
    CInstance* spit = One(asset::obj_metal);
    ASSERT_NE(spit, nullptr);
    EXPECT_NEAR(V(spit, "image_speed"), 0.22, 1e-6);
    std::vector<double> speeds;
    std::vector<int> rests;
    int rest = 0;
    double lastSpeed = V(spit, "image_speed");
    for (int n = 0; n < 500; ++n) {
        K().Step();
        const double speed = V(spit, "image_speed"), frame = V(spit, "image_index");
        if (speed == 0) {
            ++rest;
            EXPECT_TRUE(frame == 6 || frame == 0) << frame;
            // A forward run rests on 6, a backward one on 0.
            if (rest == 1) {
                EXPECT_EQ(frame, lastSpeed > 0 ? 6 : 0);
            }
        } else {
            if (rest > 0) rests.push_back(rest), speeds.push_back(speed);
            rest = 0;
            lastSpeed = speed;
        }
    }
    ASSERT_GE(speeds.size(), 6u);
    for (int r : rests) {
        EXPECT_GE(r, 1);
        EXPECT_LE(r, 12);
    }
    for (double s : speeds) {
        EXPECT_GE(std::fabs(s), 0.18);
        EXPECT_LT(std::fabs(s), 0.28);
        EXPECT_NE(std::fabs(s), 0.22);
    }
}

TEST_F(MeatCone, TheSpitDrawsTheConeAssemblyInItsFixedOrder) {
    for (double knife : {0.0, 2.0}) {
        SCOPED_TRACE(knife);
        Kitchen(2, knife);
        CInstance* drop = CreateWith(asset::obj_zeit_drop, 342, 450, -2, 7);
        ASSERT_NE(drop, nullptr);
        K().RecordDraws(true);
        K().ClearRecord();
        K().Step();
        std::vector<std::string> draws;
        for (const std::string& l : K().Record())
            if (l.find(" draw ") != std::string::npos) draws.push_back(l.substr(l.find(" draw ") + 6));
        auto at = [&](const std::string& text) {
            return int(std::find_if(draws.begin(), draws.end(), [&](const std::string& d) { return d.rfind(text, 0) == 0; }) -
                       draws.begin());
        };
        const int behind = at("draw_sprite 231 0 304 166");
        ASSERT_LT(behind, int(draws.size()));
        const std::vector<std::string> expected = {"draw_sprite 231 0 304 166", "draw_self",
                                                   "draw_sprite 232 0 303 500", "draw_sprite 232 1 303 200",
                                                   "draw_sprite 430 0 247 465", "draw_self"};
        for (size_t n = 0; n < expected.size(); ++n) EXPECT_EQ(draws.at(behind + n), expected[n]) << n;
        if (knife == 2) {
            // The stand, no arm while it is in, the drop, then the knife.
            EXPECT_EQ(draws.at(behind + 6), "draw_sprite 178 0 262 552");
            EXPECT_EQ(draws.at(behind + 7), "draw_self");
            EXPECT_EQ(draws.at(behind + 8), "draw_self");
            CInstance* knife3 = One(asset::obj_knife_3);
            K().SetVar(knife3, "knife_x", 85);
            K().ClearRecord();
            K().Step();
            draws.clear();
            for (const std::string& l : K().Record())
                if (l.find(" draw ") != std::string::npos) draws.push_back(l.substr(l.find(" draw ") + 6));
            const int stand = at("draw_sprite 178 0 262 552");
            ASSERT_LT(stand, int(draws.size()));
            std::ostringstream arm;
            arm << "draw_sprite 179 0 " << V(knife3, "x") + 10 << " " << V(knife3, "y");
            EXPECT_EQ(draws.at(stand + 1), arm.str());
            EXPECT_EQ(draws.at(stand + 2), "draw_self");
            EXPECT_EQ(draws.at(stand + 3), "draw_self");
        } else {
            EXPECT_EQ(at("draw_sprite 178"), int(draws.size())) << "no stand without the automatic knife";
        }
        K().RecordDraws(false);
        Restart();
    }
}

// ---- the knife holder and the player's knife

TEST_F(MeatCone, APressOnTheHolderTossesTheKnifeWhichLandsInTheGripInItsTwentyFourthStep) {
    Kitchen(2, 0, {{"vol1", 0.5}});
    CInstance* holder = One(asset::obj_knife_click);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(V(holder, "spr"), asset::spr_knife_rest_0);
    const std::string restingKnife = " draw_sprite " + std::to_string(asset::spr_knife_rest_0) + " ";
    K().RecordDraws(true);
    K().ClearRecord();
    K().Step();
    EXPECT_FALSE(K().Lines(restingKnife).empty()) << "the holder shows the knife while it rests there";
    K().RecordDraws(false);
    K().Press(0, kHolderX, kHolderY);
    K().Step();
    const int pressed = K().Steps();
    CInstance* knife = One(asset::obj_knife);
    ASSERT_NE(knife, nullptr);
    EXPECT_EQ(V(knife, "xstart"), 223);
    EXPECT_EQ(V(knife, "ystart"), 610);
    EXPECT_EQ(V(knife, "depth"), -20);
    EXPECT_EQ(V(knife, "mo_i"), 0);
    const std::vector<std::string> take = Sounds(155), drawn = Sounds(152);
    ASSERT_EQ(take.size(), 1u);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(Field(take[0], 5), 0.5);
    EXPECT_GE(Field(take[0], 7), 0.75);
    EXPECT_LT(Field(take[0], 7), 0.9);
    EXPECT_GE(Field(drawn[0], 7), 0.88);
    EXPECT_LT(Field(drawn[0], 7), 0.95);
    double highest = 0;
    int landed = 0;
    for (int step = 2; step <= 30 && !landed; ++step) {
        K().Step();
        highest = std::max(highest, V(knife, "fly_y"));
        if (V(knife, "fly_mode") == 0) landed = step;
    }
    EXPECT_EQ(highest, 234);
    EXPECT_EQ(landed, 24);
    EXPECT_EQ(V(knife, "mode"), 1);
    EXPECT_EQ(V(knife, "x"), K().CallReal("device_mouse_x", {0}) + kHold0X);
    EXPECT_EQ(V(knife, "y"), K().CallReal("device_mouse_y", {0}) - kHold0Y);
    const int held = K().Steps();
    K().RecordDraws(true);
    K().Step(10);
    K().RecordDraws(false);
    const std::vector<std::string> caught = Sounds(148);
    ASSERT_EQ(caught.size(), 1u) << "once per grip";
    EXPECT_EQ(StepOf(caught[0]), pressed + 23);
    for (const std::string& line : K().Lines(restingKnife))
        EXPECT_LE(StepOf(line), held) << "the holder is empty while the knife is held: " << line;
}

TEST_F(MeatCone, AKnifeLetGoFliesHomeAtADistanceOverFourteenButNeverBelowFive) {
    Kitchen(2, 0);
    struct Case {
        double x, y;
        int heldSteps;
    };
    for (const Case& c : {Case{900, 150, 4}, Case{kHolderX, kHolderY, 1}}) {
        SCOPED_TRACE(c.x);
        K().Press(0, kHolderX, kHolderY);
        K().Step();
        K().Move(0, c.x, c.y);
        K().Step(c.heldSteps - 1);
        CInstance* knife = One(asset::obj_knife);
        ASSERT_NE(knife, nullptr);
        const double distance = std::hypot(V(knife, "x") - 223, V(knife, "y") - 610);
        K().Release(0);
        K().ClearRecord();
        K().Step();
        EXPECT_EQ(V(knife, "mode"), 3);
        EXPECT_EQ(V(knife, "mo_i"), -1);
        EXPECT_EQ(V(knife, "depth"), -18);
        EXPECT_EQ(V(knife, "fly_mode"), 0);
        EXPECT_NEAR(V(knife, "spd"), std::max(distance / 14, 5.0), 1e-3);
        EXPECT_EQ(K().Lines(" gain 152 0 100").size(), 1u);
        int steps = 0;
        while (!K().Instances(asset::obj_knife).empty() && steps < 200) K().Step(), ++steps;
        EXPECT_TRUE(K().Instances(asset::obj_knife).empty());
        EXPECT_EQ(Sounds(151).size(), 1u);
        EXPECT_TRUE(Sounds(148).empty()) << "never held";
    }
}

TEST_F(MeatCone, APressWhileTheKnifeFliesHomeCatchesItAgainWithoutASound) {
    Kitchen(2, 0);
    K().Press(0, kHolderX, kHolderY);
    K().Step();
    K().Move(0, 900, 150);
    K().Step(30);
    K().Release(0);
    K().Step(2);
    CInstance* knife = One(asset::obj_knife);
    ASSERT_NE(knife, nullptr);
    ASSERT_EQ(V(knife, "mode"), 3);
    K().ClearRecord();
    K().Press(1, kHolderX, kHolderY);
    K().Step();
    EXPECT_EQ(K().Instances(asset::obj_knife).size(), 1u);
    EXPECT_EQ(V(knife, "mo_i"), 1);
    EXPECT_EQ(V(knife, "depth"), -20);
    EXPECT_EQ(V(knife, "mode"), 0);
    EXPECT_GT(V(knife, "spd"), 2) << "grown by its first Step";
    EXPECT_TRUE(Sounds(155).empty());
    EXPECT_TRUE(Sounds(152).empty());
    // Back in the hand: the catch sounds again, as the release reset it.
    K().Step(40);
    EXPECT_EQ(V(knife, "mode"), 1);
    EXPECT_EQ(Sounds(148).size(), 1u);
}

TEST_F(MeatCone, TwoDevicesOnTheHolderInOneStepMakeOneKnife) {
    Kitchen(2, 0);
    K().Press(0, kHolderX, kHolderY);
    K().Press(1, kHolderX, kHolderY);
    K().Step();
    ASSERT_EQ(K().Instances(asset::obj_knife).size(), 1u);
    EXPECT_EQ(V(One(asset::obj_knife), "mo_i"), 0);
    EXPECT_EQ(V(One(asset::obj_knife_click), "mo_i"), 1);
    EXPECT_EQ(Sounds(155).size(), 1u);
    EXPECT_EQ(Sounds(152).size(), 1u);
}

TEST_F(MeatCone, PressesThatAreNotTheHoldersTakeNoKnife) {
    Kitchen(2, 0, {{"up_juice", 0}});
    CInstance* holder = One(asset::obj_knife_click);
    auto press = [&](int device) {
        K().ClearRecord();
        K().Press(device, kHolderX, kHolderY);
        K().Step();
        K().Release(device);
        // Let go at once, a new knife is home again within a few steps.
        K().Step(5);
        EXPECT_TRUE(K().Instances(asset::obj_knife).empty());
        return K().Lines(" create obj_knife ").size();
    };
    // Paused: not even the next device is looked at.
    CInstance* pause = One(asset::obj_pause);
    K().SetVar(pause, "visible", 0);
    K().Press(0, kHolderX, kHolderY);
    K().Press(1, kHolderX, kHolderY);
    K().Step();
    K().Release(0);
    K().Release(1);
    K().Step();
    EXPECT_TRUE(K().Lines(" create obj_knife ").empty());
    EXPECT_EQ(V(holder, "mo_i"), -1);
    K().SetVar(pause, "visible", 1);
    // The juice rack over the holder while a cup is being taken.
    CInstance* rack = One(asset::obj_juice);
    K().SetVar(rack, "x", kHolderX);
    K().SetVar(rack, "y", kHolderY);
    LocalValue held = game::NewStruct("test {to, mo_i}", HeldStruct, Variable_GlobalObject(), {1, -1});
    LocalValue made = K().Call("instance_create_depth", {0, 0, 0, double(asset::obj_juice_take), held});
    CInstance* cup = Instance_FindById(RValue_ToInt32(made.get()));
    ASSERT_NE(cup, nullptr);
    K().SetVar(cup, "mode", 1);
    EXPECT_EQ(press(2), 0u);
    EXPECT_EQ(V(holder, "mo_i"), 2) << "the device is kept";
    K().Call("instance_destroy", {double(cup->id)});
    K().SetVar(rack, "x", 275);
    K().SetVar(rack, "y", 720);
    // The cook's raised signs while the worker is untrained.
    CInstance* signs = K().Create(asset::obj_signs_click, kHolderX, kHolderY, 0);
    ASSERT_NE(signs, nullptr);
    EXPECT_EQ(press(0), 1u) << "without the arm the signs count as lowered";
    CInstance* arm = K().Create(asset::obj_arm_left, 100, 100, 0);
    ASSERT_NE(arm, nullptr);
    struct Case {
        double sign2y, sign3y, sign4y, upMan;
        size_t knives;
    };
    const Case cases[] = {{81, 0, 0, 0, 0}, {0, 51, 0, 0, 0}, {80, 50, 0, 0, 1}, {0, 0, 90, 0, 0}, {90, 90, 90, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sign2y + c.sign3y + c.sign4y + c.upMan);
        K().SetVar(arm, "sign2y", c.sign2y);
        K().SetVar(arm, "sign3y", c.sign3y);
        K().SetVar(arm, "sign4y", c.sign4y);
        K().SetGlobal("up_man", c.upMan);
        EXPECT_EQ(press(0), c.knives);
        EXPECT_EQ(V(holder, "mo_i"), c.knives ? 0 : -1);
    }
}

TEST_F(MeatCone, TheHoldersLayoutIsChosenOnceFromTheBottleAndTheJuiceRack) {
    struct Case {
        double debs, juice, j1, frame;
    };
    const Case cases[] = {{-1, -1, 2, 0}, {0, -1, 2, 1}, {-1, 0, 2, 2}, {2, 1, 2, 3}, {-1, 0, 1, 0}, {1, 0, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.debs) + " " + std::to_string(c.juice) + " " + std::to_string(c.j1));
        Kitchen(2, 0, {{"up_debs", c.debs}, {"up_juice", c.juice}});
        // The rack's cup state is there before the holder looks, in the step after its creation.
        for (CInstance* rack : K().Instances(asset::obj_juice)) K().SetVar(rack, "j1", c.j1);
        CInstance* holder = One(asset::obj_knife_click);
        K().Step();
        EXPECT_EQ(V(holder, "image_index"), c.frame);
        K().SetGlobal("up_debs", c.debs > -1 ? -1 : 0);
        K().Step(3);
        EXPECT_EQ(V(holder, "image_index"), c.frame) << "chosen once";
        Restart();
    }
}

TEST_F(MeatCone, AtTheTopKnifeLevelThereIsNoHolderAndNoPlayersKnife) {
    Kitchen(2, 2);
    EXPECT_TRUE(K().Instances(asset::obj_knife_click).empty());
    K().Create(asset::obj_knife, 223, 610, -20);
    EXPECT_TRUE(K().Instances(asset::obj_knife).empty()) << "gone in its Create";
    Tap(kHolderX, kHolderY);
    EXPECT_TRUE(K().Instances(asset::obj_knife).empty());
}

// ---- cuts

// Cuts are measured in room pixels: these tests run the room at its own size, so a pointer move
// is exact.
class Slicing : public MeatCone {
protected:
    void SetUp() override {
        K().Window(1600, 780);
        m_waitForCone = false;  // the cone's mask is there without its textures; big frames are slow
    }

    // The knife taken from the holder and held with its grip at (gx, gy) until it rests on the cone.
    CInstance* KnifeOnCone(double gx, double gy) {
        const double level = K().Global("up_knife");
        m_holdX = level == 1 ? kHold1X : kHold0X;
        m_holdY = level == 1 ? kHold1Y : kHold0Y;
        K().Press(0, kHolderX, kHolderY);
        K().Step();
        CInstance* knife = One(asset::obj_knife);
        if (!knife) return nullptr;
        Grip(gx, gy);
        for (int n = 0; n < 40 && V(knife, "mode") != 2; ++n) K().Step();
        EXPECT_EQ(V(knife, "mode"), 2);
        EXPECT_EQ(V(Cone(), "knife_y"), gy) << "the landing sets the cone's reference";
        return knife;
    }
    void Grip(double gx, double gy) { K().Move(0, gx - m_holdX, gy + m_holdY); }
    // Moves the grip to (gx, gy) for one step; the slices that step made.
    std::vector<std::string> CutAt(double gx, double gy) {
        K().ClearRecord();
        Grip(gx, gy);
        K().Step();
        return K().Lines(" create obj_kavrerma_cuts ");
    }
    double m_holdX = kHold0X, m_holdY = kHold0Y;
};

TEST_F(Slicing, AtLevelZeroADownStrokeOfMoreThanThirtyPixelsFromTheHighestPointCuts) {
    Kitchen(2, 0, {{"vol1", 0.5}});
    game::SetAlarm(Cone(), 2, 100000);
    CInstance* knife = KnifeOnCone(300, 250);
    ASSERT_NE(knife, nullptr);
    CInstance* cone = Cone();
    EXPECT_TRUE(CutAt(300, 200).empty());
    EXPECT_EQ(V(cone, "knife_y"), 200) << "the reference follows the knife up";
    EXPECT_TRUE(CutAt(300, 230).empty()) << "30 pixels down";
    EXPECT_TRUE(CutAt(300, 220).empty());
    EXPECT_EQ(V(cone, "knife_y"), 200) << "and never down";
    const std::vector<std::string> slices = CutAt(300, 231);
    ASSERT_EQ(slices.size(), 1u) << "31 pixels down";
    const int cut = K().Steps();
    EXPECT_EQ(Field(slices[0], 4), 325);
    EXPECT_EQ(Field(slices[0], 5), 216);
    EXPECT_EQ(Field(slices[0], 6), -2);
    const std::vector<std::string> sound = Sounds(149);
    ASSERT_EQ(sound.size(), 1u);
    EXPECT_EQ(Field(sound[0], 5), 0.1);
    EXPECT_GE(Field(sound[0], 7), 0.9);
    EXPECT_LT(Field(sound[0], 7), 1.2);
    EXPECT_EQ(K().Lines(" haptics 45 80").size(), 1u);
    EXPECT_EQ(V(knife, "cutting"), 1);
    EXPECT_EQ(game::Alarm(knife, 0), 20);
    EXPECT_NEAR(V(cone, "image_xscale"), 0.95, 1e-6);
    EXPECT_EQ(V(cone, "knife_y"), 231);
    EXPECT_EQ(V(cone, "knife_x"), 300);
    // The next stroke waits for the cone to grow back: five steps.
    K().Step(3);
    EXPECT_TRUE(CutAt(300, 262).empty());
    EXPECT_EQ(K().Steps(), cut + 4);
    K().ClearRecord();
    K().Step();
    EXPECT_EQ(K().Lines(" create obj_kavrerma_cuts ").size(), 1u) << "grown back at the fifth step";
    // Away from the cone the knife stops cutting.
    EXPECT_TRUE(CutAt(700, 250).empty());
    EXPECT_EQ(V(knife, "mode"), 1);
    EXPECT_EQ(V(knife, "cutting"), 0);
}

TEST_F(Slicing, AtLevelOneEighteenPixelsEitherWayCutWithTheTwoSoundsInTurn) {
    Kitchen(2, 1);
    game::SetAlarm(Cone(), 2, 100000);
    CInstance* knife = KnifeOnCone(300, 250);
    ASSERT_NE(knife, nullptr);
    EXPECT_EQ(V(knife, "sprite_index"), asset::spr_knife_1);
    EXPECT_TRUE(CutAt(300, 267).empty()) << "17 down";
    EXPECT_TRUE(CutAt(300, 233).empty()) << "17 up";
    std::vector<std::string> slices = CutAt(300, 268);
    ASSERT_EQ(slices.size(), 1u) << "18 down";
    EXPECT_EQ(Field(slices[0], 4), 332);
    EXPECT_EQ(Field(slices[0], 5), 263);
    EXPECT_EQ(game::Alarm(knife, 0), 15);
    EXPECT_EQ(K().Lines(" haptics 35 60").size(), 1u);
    EXPECT_EQ(Sounds(149).size(), 1u);
    // Four steps to grow back; the reference stays at the cut.
    K().Step(3);
    slices = CutAt(300, 250);
    ASSERT_EQ(slices.size(), 1u) << "18 up";
    EXPECT_EQ(Sounds(150).size(), 1u);
    EXPECT_TRUE(Sounds(149).empty());
    K().Step(4);
    EXPECT_EQ(CutAt(300, 268).size(), 1u);
    EXPECT_EQ(Sounds(149).size(), 1u);
    // The player's knife never cuts at the top level.
    K().SetGlobal("up_knife", 2);
    K().Step(4);
    for (double y : {200.0, 268.0, 210.0, 290.0}) {
        EXPECT_TRUE(CutAt(300, y).empty()) << y;
        K().Step(4);
    }
}

TEST_F(Slicing, AFullBoxRefusesTheCutButTheConeStillSquashes) {
    Kitchen(2, 0);
    game::SetAlarm(Cone(), 2, 100000);
    CInstance* table = Table();
    K().SetVar(table, "cap1", 99);
    CInstance* knife = KnifeOnCone(300, 250);
    ASSERT_NE(knife, nullptr);
    CInstance* cone = Cone();
    ASSERT_EQ(CutAt(300, 281).size(), 1u) << "99 with none in the air has room for one";
    EXPECT_EQ(V(table, "cap1cuts"), 1);
    const double alarm = game::Alarm(knife, 0);
    K().Step(4);
    EXPECT_TRUE(CutAt(300, 240).empty());
    K().ClearRecord();
    EXPECT_TRUE(CutAt(300, 271).empty()) << "the slice in the air fills the box";
    EXPECT_EQ(K().Lines(" haptics").size(), 1u);
    EXPECT_EQ(K().Lines(" haptics ").size(), 0u) << "the plain pulse";
    const std::vector<std::string> thud = Sounds(153), meat = Sounds(85);
    ASSERT_EQ(thud.size(), 1u);
    ASSERT_EQ(meat.size(), 1u);
    EXPECT_GE(Field(thud[0], 7), 0.9);
    EXPECT_LT(Field(thud[0], 7), 1.1);
    EXPECT_NEAR(V(cone, "image_xscale"), 0.95, 1e-6);
    EXPECT_EQ(V(cone, "knife_y"), 271);
    EXPECT_EQ(V(cone, "add"), 0.0025);
    EXPECT_EQ(game::Alarm(knife, 0), alarm - 6) << "the knife's alarm is left to run";
    K().Step(19);
    EXPECT_LT(V(cone, "image_xscale"), 1);
    K().Step();
    EXPECT_EQ(V(cone, "image_xscale"), 1) << "twenty steps to grow back";
}

// ---- slices

TEST_F(MeatCone, ASliceIsPulledAgainstTheConeByAtMostSevenMovesAPass) {
    struct Case {
        double knife, x, y, placedX, placedY;
    };
    const Case cases[] = {
        {0, 303, 250, 303, 250},  // already touching
        {0, 500, 260, 430, 260},  // right: seven moves, still apart
        {0, 390, 260, 350, 260},  // right: stops at the first touch
        {0, 200, 330, 260, 252},  // left, rising at level 0: the sixth move touches
        {1, 200, 250, 260, 250},  // left, level 1: sideways only
        {0, 300, 560, 300, 490},  // below: seven moves up
        {0, 350, 480, 280, 460},  // right under the cone, then up from where the first pass left it
    };
    double level = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        if (c.knife != level) {
            if (level >= 0) Restart();
            Kitchen(2, c.knife);
            level = c.knife;
        }
        CInstance* slice = K().Create(asset::obj_kavrerma_cuts, c.x, c.y, -2);
        ASSERT_NE(slice, nullptr);
        EXPECT_EQ(V(slice, "x"), c.placedX);
        EXPECT_EQ(V(slice, "y"), c.placedY);
        EXPECT_EQ(V(slice, "image_xscale"), 1.5);
        K().Call("instance_destroy", {double(slice->id)});
    }
}

TEST_F(MeatCone, SlicesInFlightAreCountedUntilTheyLandAndFillTheBox) {
    Kitchen(2, 0, {{"vol1", 0.5}});
    CInstance* table = Table();
    K().SetVar(table, "cap1", 98);
    for (double x : {500.0, 200.0, 303.0}) K().Create(asset::obj_kavrerma_cuts, x, 250, -2);
    EXPECT_EQ(V(table, "cap1cuts"), 3);
    std::vector<double> inFlight;
    for (int n = 0; n < 120 && V(table, "cap1cuts") > 0; ++n) {
        K().Step();
        int flying = 0;
        for (CInstance* s : K().Instances(asset::obj_kavrerma_cuts)) flying += V(s, "mode") == 0;
        EXPECT_EQ(V(table, "cap1cuts"), flying);
    }
    EXPECT_EQ(V(table, "cap1cuts"), 0);
    EXPECT_EQ(V(table, "cap1"), 100) << "the third landing keeps the full box at 100";
    EXPECT_EQ(V(table, "cap1_index"), 20);
    const std::vector<std::string> landed = Sounds(85);
    ASSERT_EQ(landed.size(), 3u);
    EXPECT_EQ(Field(landed[0], 5), 0.075);
    // A landed slice lies still and fades out over fifty steps.
    CInstance* slice = K().Instances(asset::obj_kavrerma_cuts).at(0);
    EXPECT_EQ(V(slice, "speed"), 0);
    EXPECT_LE(V(slice, "y") - V(slice, "yy"), V(slice, "vspeed") + 40);
    K().Step(60);
    EXPECT_TRUE(K().Instances(asset::obj_kavrerma_cuts).empty());
}

// ---- the automatic knife

TEST_F(MeatCone, TheAutomaticKnifeTurnsSweepsCutsAndGoesHomeOnAFullBox) {
    Kitchen(2, 2, {{"vol1", 0.5}});
    CInstance* knife = One(asset::obj_knife_3);
    ASSERT_NE(knife, nullptr);
    CInstance* cone = Cone();
    game::SetAlarm(cone, 2, 100000);
    const double rest = V(knife, "y");
    K().Step(29);
    EXPECT_EQ(V(knife, "mode"), 0);
    K().Step();
    EXPECT_EQ(V(knife, "mode"), 1);
    ASSERT_EQ(Sounds(147).size(), 1u);
    EXPECT_EQ(Field(Sounds(147)[0], 5), 0.375);
    // The turn starts in the alarm's own step: thirty steps to turn, the arm out in the 51st, and the
    // sweep begins in that same step.
    EXPECT_EQ(V(knife, "image_angle"), -3);
    int turned = 0, sweeping = 0;
    for (int n = 2; n <= 60 && !sweeping; ++n) {
        K().Step();
        if (!turned && V(knife, "image_angle") == -90) turned = n;
        if (V(knife, "mode") == 2) sweeping = n;
    }
    EXPECT_EQ(turned, 30);
    EXPECT_EQ(sweeping, 51);
    EXPECT_EQ(V(cone, "knife_y"), rest) << "the sweep's start hands the cone the knife";
    EXPECT_EQ(V(cone, "add"), 0.01);
    EXPECT_NEAR(V(knife, "y"), rest - 2.8, 1e-4);
    EXPECT_EQ(V(knife, "knife_x"), 77);
    // Sweeping: the cuts come at least six steps apart and the blade turns at the top.
    std::vector<int> cuts;
    std::vector<double> ys;
    for (int n = 0; n < 160; ++n) {
        K().ClearRecord();
        K().Step();
        ys.push_back(V(knife, "y"));
        if (!K().Lines(" create obj_kavrerma_cuts ").empty()) cuts.push_back(n);
    }
    ASSERT_GE(cuts.size(), 3u);
    for (size_t n = 1; n < cuts.size(); ++n) EXPECT_GE(cuts[n] - cuts[n - 1], 6);
    const auto top = std::find_if(ys.begin(), ys.end(), [](double y) { return y < 228; });
    ASSERT_NE(top, ys.end());
    ASSERT_LT(top + 1, ys.end());
    EXPECT_NEAR(*(top + 1) - *top, 2.8, 1e-4) << "down from the step after";
    EXPECT_NEAR(*top - *(top - 1), -2.8, 1e-4);
    // A full box sends it home at once: one squash.
    K().SetVar(Table(), "cap1", 100);
    for (int n = 0; n < 120 && V(knife, "mode") == 2; ++n) {
        K().ClearRecord();
        K().Step();
    }
    ASSERT_EQ(V(knife, "mode"), 3);
    EXPECT_EQ(K().Lines(" gain 145 1 0").size(), 1u);
    const std::vector<std::string> running = Sounds(145);
    ASSERT_EQ(running.size(), 1u);
    EXPECT_EQ(Field(running[0], 5), 0.3);
    EXPECT_EQ(V(knife, "spd"), 3);
    EXPECT_NEAR(V(cone, "image_xscale"), 0.95, 1e-6);
    EXPECT_TRUE(K().Lines(" create obj_kavrerma_cuts ").empty());
    K().ClearRecord();
    int home = 0;
    for (int n = 0; n < 400 && V(knife, "mode") != 0; ++n) K().Step(), home = n;
    EXPECT_EQ(V(knife, "mode"), 0);
    EXPECT_EQ(V(knife, "y"), rest);
    EXPECT_EQ(V(knife, "image_angle"), 0);
    EXPECT_EQ(V(knife, "image_index"), 0);
    EXPECT_EQ(Sounds(146).size(), 1u) << "one stop sound per way home";
    EXPECT_EQ(K().Lines(" gain 145 0 250").size(), 1u);
    EXPECT_GT(home, 45) << "the blade turns back 2 degrees a step";
    // The meat box restarts it (as its press does, with the knife as self); the next sweep runs at 3.
    K().SetVar(Table(), "cap1", 20);
    K().SetVar(knife, "played_snd_off", 0);
    K().Call("audio_play_sound", {double(asset::snd_autoknife_start), 1, false, 0.375}, knife);
    K().SetVar(knife, "cutting", 0);
    K().SetVar(knife, "mode", 1);
    K().SetVar(knife, "image_index", 1);
    K().SetVar(knife, "image_speed", 0.15);
    K().Step(51);
    EXPECT_EQ(V(knife, "mode"), 2);
    EXPECT_NEAR(V(knife, "y"), rest - 3, 1e-4);
    K().ClearRecord();
    K().Step(60);
    EXPECT_FALSE(K().Lines(" create obj_kavrerma_cuts ").empty());
}

TEST_F(MeatCone, ATapWhileTheAutomaticKnifeSweepsOnlyVibratesAndSounds) {
    Kitchen(2, 2);
    CInstance* knife = One(asset::obj_knife_3);
    ASSERT_NE(knife, nullptr);
    game::SetAlarm(Cone(), 2, 100000);
    // Sweeping, a step before the blade first reaches the cone: from there on it cuts every sixth
    // step, and each cut squashes the cone itself.
    K().Step(81);
    ASSERT_EQ(V(knife, "mode"), 2);
    ASSERT_EQ(V(Cone(), "image_xscale"), 1);
    K().ClearRecord();
    Tap(kConeX, kConeTapY);
    ASSERT_TRUE(K().Lines(" create obj_kavrerma_cuts ").empty());
    EXPECT_EQ(V(Cone(), "image_xscale"), 1);
    EXPECT_EQ(K().Lines(" haptics").size(), 1u);
    EXPECT_EQ(Sounds(153).size(), 1u);
    EXPECT_EQ(Sounds(85).size(), 1u);
    EXPECT_TRUE(K().Lines(" create obj_zeit_drop ").empty());
}

TEST_F(MeatCone, BelowTheTopLevelTheAutomaticKnifeRemovesItself) {
    Kitchen(2, 1);
    EXPECT_TRUE(K().Instances(asset::obj_knife_3).empty());
    K().Step(40);
    EXPECT_TRUE(Sounds(147).empty());
}

}  // namespace
}  // namespace VH_UNITY_ID
