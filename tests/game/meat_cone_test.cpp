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
        for (int n = 0; n < 600 && Loaded() < 2; ++n) K().Step();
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
    CInstance* One(int object) {
        const std::vector<CInstance*> all = K().Instances(object);
        EXPECT_EQ(all.size(), 1u) << "instances of object " << object;
        return all.empty() ? nullptr : all[0];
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
    Kitchen(2, 0, {}, false);
    CInstance* cone = Cone();
    EXPECT_LT(Loaded(), 2);
    int waited = 0;
    while (V(cone, "image_speed") == 0 && waited < 600) {
        EXPECT_EQ(V(cone, "image_index"), 0);
        K().Step();
        ++waited;
    }
    ASSERT_GE(Loaded(), 2);
    EXPECT_EQ(V(cone, "sprite_index"), asset::spr_cone);
    EXPECT_NEAR(V(cone, "image_speed"), 0.35, 1e-6);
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

}  // namespace
