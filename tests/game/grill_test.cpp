// The grill, the rolls on the grill and on the counter, the counter's pick resolver and the burnt roll
// thrown away, on the real game: rolls made through the call gate as their creators make them, then
// the frame loop, the pointer devices and the record of sounds, instances and draws.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "content/asset_indices.h"
#include "game/base/struct_literal.h"
#include "game/base/values.h"
#include "runner/core/gc_globals.h"
#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"
#include "runner/core/variable_names.h"
#include "tests/game/kitchen_fixture.h"

namespace VH_UNITY_ID {

namespace {

// Plays the grill and the counter through whole frames of the game and checks instance variables,
// globals and the recorded sounds, creations and draws. Most tests call Day with a grill level (-1
// for none, else 0 to 2), which boots, sets globals, starts the room and clears the record; they
// then make rolls, step, press pointers and read the results. Globals such as place1 and
// place_heat_1 are shared by helpers and game: 1 means taken. Step counts are themselves checked,
// so an extra step in a helper can break the expectations after it.
double Field(const std::string& line, int n) {
    std::istringstream in(line);
    std::string word;
    // Words are counted from 0. A line with fewer than n + 1 words gives its last word, because a
    // failed read leaves word alone, and a word that is no number gives 0.
    for (int i = 0; i <= n; ++i) in >> word;
    return std::atof(word.c_str());
}

// {to: place}, as the toss hands a place to the counter roll.
RValue* ToLiteral(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue** args) {
    // Runs as the constructor that NewStruct calls in TossedRoll: self is the new struct, and
    // argument 0 becomes its member "to".
    vhl::Set(self, Code_Variable_Find("to"), vhl::Arg(argc, args, 0));
    return result;
}

struct Point {
    double x, y;
};
// The counter's places 1 to 3. Place numbers start at 1 and the array at 0, so place p is kBoard[p
// - 1].
constexpr Point kBoard[3] = {{1004, 674}, {998, 717}, {992, 760}};
// The grill's places 1 to 3, indexed the same way as the counter's.
constexpr Point kGrill[3] = {{1226, 674}, {1225, 717}, {1224, 760}};

class Grill : public KitchenTest {
protected:
    // Pointer positions are whole window pixels: at half the room's size even room coordinates are exact.
    void SetUp() override { K().Window(800, 390); }

    // A working day (day 2) at a grill level, with the globals the test gives first.
    // The start-up loads the kitchen's sounds (and the language flags' on a new game), as the board
    // waits for them before it opens the kitchen; a harness ended while a group loads does not end cleanly.
    void Boot() {
        K().Boot();
        auto loaded = [this](int group) { return K().CallReal("audio_group_is_loaded", {group}) == 1; };
        // With lang still -1 the flags group has to load as well; with another value the gameplay
        // group is enough. After 600 steps the wait ends without a failure of its own, so a group
        // that never loads shows up in the tests that follow.
        for (int n = 0; n < 600 && !(loaded(asset::ag_gameplay) && (K().Global("lang") != -1 || loaded(asset::ag_flags)));
             ++n)
            K().Step();
    }
    void Day(double heater, std::initializer_list<std::pair<const char*, double>> globals = {}) {
        Boot();
        K().SetGlobal("day", 2);
        K().SetGlobal("up_heater", heater);
        K().SetGlobal("up_paket", 0);
        K().SetGlobal("up_kibbeh", -1);
        K().SetGlobal("up_dont", 0);
        K().SetGlobal("vol1", 0.5);
        for (const char* ready : {"roll_1_ready", "roll_2_ready", "roll_3_ready"}) K().SetGlobal(ready, 0);
        // The caller's values come after the defaults, so {"up_paket", 2} replaces the 0 set
        // above, and before Start, so the room begins with them.
        for (const auto& [name, value] : globals) K().SetGlobal(name, value);
        K().Start();
        // The frame-rate probe measures this machine, not the game.
        for (CInstance* probe : K().Instances(asset::obj_lag)) K().Call("instance_destroy", {double(probe->id)});
        K().SetGlobal("lag", 0);
        // No customer walks in over the counter during a test.
        for (CInstance* spawner : K().Instances(asset::obj_zbayen)) game::SetAlarm(spawner, 0, -1);
        // The room's paper stack and cola machine, with what their own Create events will give them.
        for (CInstance* stack : K().Instances(asset::obj_pakets)) K().SetVar(stack, "pakets_needed", 0);
        for (CInstance* cola : K().Instances(asset::obj_cola_machine)) {
            K().SetVar(cola, "a_place", 0);
            K().SetVar(cola, "b_place", 0);
        }
        // Sounds and creations of the start-up are dropped here, which lets the tests count lines
        // from zero. A test that needs a line from the start-up itself has to boot without this
        // helper.
        K().ClearRecord();
    }

    double Alarm(CInstance* i, int n) { return game::Alarm(i, n); }

    // A counter roll as the bread makes it (no grill) or a grill roll hands it over (-14), with fillings.
    CInstance* CounterRoll(double x, double y, double depth) {
        CInstance* roll = K().Create(asset::obj_roll_1, x, y, depth);
        if (!roll) return nullptr;
        // Each filling gets its own number, so a filling lost or swapped when one roll turns into
        // another is noticed.
        for (int n = 1; n <= 5; ++n) K().SetVar(roll, ("fill_" + std::to_string(n)).c_str(), n);
        return roll;
    }
    // The same, made with {to: place} as the level-2 toss makes it.
    CInstance* TossedRoll(double x, double y, double to) {
        LocalValue place = game::NewStruct("test_to_literal", ToLiteral, Variable_GlobalObject(), {to});
        // The struct goes in as the last argument of instance_create_depth, so "to" is there when
        // the roll's Create event runs. Setting it after the creation, as CounterRoll does with
        // the fillings, would be too late for choosing the place.
        LocalValue id = K().Call("instance_create_depth", {x, y, -11, double(asset::obj_roll_1), place});
        return Instance_FindById(RValue_ToInt32(id.get()));
    }
    // Steps until the roll has landed (done 1).
    void Land(CInstance* roll, int limit = 60) {
        for (int n = 0; n < limit && K().Var(roll, "done") != 1; ++n) K().Step();
        // A failed ASSERT leaves this helper but not the test that called it, so the caller runs
        // on with a roll still in the air.
        ASSERT_EQ(K().Var(roll, "done"), 1);
    }
    // A counter roll that has landed on the next free place.
    CInstance* LandedRoll() {
        // The place is the game's choice, so the order of calls decides it: the first call in a
        // fresh kitchen gives the roll on place 1, the next the one on place 2.
        CInstance* roll = CounterRoll(900, 600, -5);
        if (roll) Land(roll);
        return roll;
    }
    // A wrapped sandwich lying on a counter place, as the wrapping makes it (no code of its own here).
    CInstance* Sandwich(int place) {
        CInstance* s = K().Create(asset::obj_sandwich, kBoard[place - 1].x, kBoard[place - 1].y, -5 - place);
        if (!s) return nullptr;
        // The sandwich marks its place as taken by itself, since it is put down without the game's
        // own bookkeeping. Without this a roll made later would fly to the same place.
        K().SetGlobal("place" + std::to_string(place), 1);
        const std::pair<const char*, double> vars[] = {{"mode", 2}, {"placed", place}, {"clicked", 0},
                                                       {"mo_i", -1}, {"yhold", 15}, {"spd", 0}};
        for (const auto& [name, value] : vars) K().SetVar(s, name, value);
        return s;
    }
    void Tap(double x, double y, int device = 0) {
        // The press is seen by exactly one step, and the release follows after it, so it is first
        // seen by the step the test makes next. Expectations after a Tap therefore describe the
        // frame of the press itself.
        K().Press(device, x, y);
        K().Step();
        K().Release(device);
    }
    // Sound lines of one sound asset: "<step> sound <asset> <priority> <loop> <gain> <offset> <pitch>".
    std::vector<std::string> Sounds(int sound) { return K().Lines(" sound " + std::to_string(sound) + " "); }
};

// ---- the roll on the counter

TEST_F(Grill, CounterRollsTakeTheFirstFreePlaceFlyThereAndLandWithASound) {
    Day(-1);
    CInstance* rolls[3];
    for (int k = 0; k < 3; ++k) {
        rolls[k] = CounterRoll(700, 600, -5);
        ASSERT_NE(rolls[k], nullptr);
        EXPECT_EQ(K().Var(rolls[k], "placed"), k + 1);
        EXPECT_EQ(K().Var(rolls[k], "xx"), kBoard[k].x);
        EXPECT_EQ(K().Var(rolls[k], "yy"), kBoard[k].y);
        // The three rolls lie at depths -5, -6 and -7, so a later place is drawn in front of an
        // earlier one.
        EXPECT_EQ(K().Var(rolls[k], "depth"), -5 - k) << "without a grill places 2 and 3 fly in front";
        EXPECT_EQ(K().Global("place" + std::to_string(k + 1)), 1);
        EXPECT_EQ(K().Var(rolls[k], "scale"), 1.1);
        EXPECT_EQ(K().Var(rolls[k], "dont1"), -1);
        EXPECT_EQ(K().Var(rolls[k], "image_angle"), 90);
        EXPECT_EQ(K().Var(rolls[k], "image_speed"), 0.5);
    }
    // From (700, 600) to place 1 it is 304 px across and 74 px down, about 312.9 px; divided by 14
    // that is a speed of 22.3, well under the limit of 40.
    const double distance = std::hypot(kBoard[0].x - 700, kBoard[0].y - 600);
    EXPECT_NEAR(K().Var(rolls[0], "speed"), std::min(40.0, distance / 14), 1e-5) << "speed is kept in single precision";
    // Each roll gets its own wait. Those that landed during an earlier wait pass at once, because
    // Land looks at done before it steps.
    for (CInstance* roll : rolls) Land(roll);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(K().Var(rolls[k], "x"), kBoard[k].x);
        EXPECT_EQ(K().Var(rolls[k], "y"), kBoard[k].y);
        EXPECT_EQ(K().Var(rolls[k], "speed"), 0);
        EXPECT_EQ(K().Var(rolls[k], "depth"), -5 - k);
        EXPECT_EQ(K().Global("roll_" + std::to_string(k + 1) + "_ready"), 0) << "no ready flag without the stack";
    }
    const std::vector<std::string> lands = Sounds(1098);
    ASSERT_EQ(lands.size(), 3u);
    for (const std::string& l : lands) {
        EXPECT_EQ(Field(l, 3), 1);
        EXPECT_EQ(Field(l, 4), 0);
        // Gains are products of vol1, which Day sets to 0.5, and a factor of the sound: 0.5 * 0.55
        // = 0.275 here. The pitch is drawn at random, so just its range can be checked.
        EXPECT_NEAR(Field(l, 5), 0.5 * 0.55, 1e-6);
        EXPECT_GE(Field(l, 7), 0.75);
        EXPECT_LE(Field(l, 7), 0.9);
    }
    // A roll made after place 1 was freed takes place 1 again.
    K().SetGlobal("place1", 0);
    CInstance* again = CounterRoll(700, 600, -5);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(K().Var(again, "placed"), 1);
    EXPECT_EQ(K().Var(again, "depth"), -5);
}

// Distance / divisor (14 without a grill, 10 at levels 0 and 1, 12 at level 2), raised to the minimum
// first and lowered to the maximum. One kitchen per level: each roll is made, measured and removed.
struct SpeedCase {
    // The place in "to" counts at level 2, where the toss has chosen it; the rows of the other
    // levels carry 0 and it is not read.
    double x, y, to, speed;
};

class CounterRollSpeed : public Grill {
protected:
    void Check(double heater, std::initializer_list<SpeedCase> cases) {
        Day(heater);
        for (const SpeedCase& c : cases) {
            SCOPED_TRACE(std::to_string(heater) + " from " + std::to_string(c.x) + "," + std::to_string(c.y));
            // With the three places free again, a roll at the levels below 2 goes to place 1, so
            // the distances in the rows can be worked out from (1004, 674).
            for (int k = 1; k <= 3; ++k) K().SetGlobal("place" + std::to_string(k), 0);
            CInstance* roll = heater == 2 ? TossedRoll(c.x, c.y, c.to) : CounterRoll(c.x, c.y, -14);
            ASSERT_NE(roll, nullptr);
            EXPECT_NEAR(K().Var(roll, "spd"), c.speed, 1e-9);
            // The runtime keeps speed in single precision and spd in double, hence the wider
            // tolerance here than on the line above.
            EXPECT_NEAR(K().Var(roll, "speed"), K().Var(roll, "spd"), 1e-5);
            if (heater == 2) {
                EXPECT_EQ(K().Var(roll, "placed"), c.to);
                EXPECT_EQ(K().Var(roll, "scale"), 1);
                EXPECT_EQ(K().Var(roll, "image_speed"), 0);
                EXPECT_EQ(K().Var(roll, "image_index"), 5);
                for (int k = 1; k <= 3; ++k) EXPECT_EQ(K().Global("place" + std::to_string(k)), 0) << "untouched at level 2";
            } else {
                EXPECT_EQ(K().Var(roll, "placed"), 1);
            }
            K().Call("instance_destroy", {double(roll->id)});
            // The step lets the destroyed roll leave the room before the next one is made.
            K().Step();
        }
    }
};

// 30 px / 14 = 2.1 is raised to the minimum 3; 500 px / 14 = 35.7 lies between the limits and
// stays.
TEST_F(CounterRollSpeed, WithoutAGrill) { Check(-1, {{1004, 644, 0, 3}, {504, 674, 0, 500.0 / 14}}); }
// 30 px / 10 = 3 is raised to 4, 600 px / 10 = 60 is lowered to 50, and 200 px / 10 = 20 stays.
TEST_F(CounterRollSpeed, AtGrillLevelZero) { Check(0, {{1004, 644, 0, 4}, {1004, 74, 0, 50}, {1004, 474, 0, 20}}); }
// 500 px / 10 gives exactly the maximum of 50, and 30 px / 10 = 3 is raised to the minimum of 4.
TEST_F(CounterRollSpeed, AtGrillLevelOne) { Check(1, {{504, 674, 0, 50}, {1004, 644, 0, 4}}); }
TEST_F(CounterRollSpeed, AtGrillLevelTwoToThePlaceTheTossReserved) {
    // 30 px / 12 = 2.5 is raised to 3, 500 px / 12 = 41.7 is lowered to 40, and 300 px / 12 = 25
    // stays. The second and third rows aim at place 2, (998, 717).
    Check(2, {{1004, 644, 1, 3}, {998, 217, 2, 40}, {998, 417, 2, 25}});
}

TEST_F(Grill, ALandingRollRaisesItsReadyFlagAndAsksTheStackForAWrapping) {
    for (double paket : {1.0, 2.0}) {
        SCOPED_TRACE(paket);
        Day(0, {{"up_paket", paket}});
        CInstance* stack = One(asset::obj_pakets);  // the room's paper stack
        ASSERT_NE(stack, nullptr);
        K().SetVar(stack, "pakets_needed", 2);
        game::SetAlarm(stack, 1, -1);
        // With place 1 taken the roll goes to place 2, which explains the depth of -6 and why
        // roll_2_ready is raised and not roll_1_ready.
        K().SetGlobal("place1", 1);
        CInstance* roll = CounterRoll(900, 700, -14);
        ASSERT_NE(roll, nullptr);
        Land(roll);
        EXPECT_EQ(K().Var(roll, "depth"), -6);
        EXPECT_EQ(K().Global("roll_2_ready"), 1);
        EXPECT_EQ(K().Global("roll_1_ready"), 0);
        // At up_paket 2 the landing adds one to the 2 set above and arms alarm 1 of the stack with
        // 1. At up_paket 1 the ready flag is raised, but the stack is left as it was.
        EXPECT_EQ(K().Var(stack, "pakets_needed"), paket == 2 ? 3 : 2);
        EXPECT_EQ(Alarm(stack, 1), paket == 2 ? 1 : -1);
        Restart();
    }
}

TEST_F(Grill, ARollTappedOnItsPlaceBouncesWithARingAndItsOwnSound) {
    Day(0);
    CInstance* raw = LandedRoll();
    CInstance* toasted = LandedRoll();
    ASSERT_TRUE(raw && toasted);
    K().SetVar(toasted, "toasted", 1);
    K().SetVar(toasted, "sprite", 309);
    K().Step(10);  // both back to scale 1 after landing
    K().ClearRecord();
    Tap(1004, 692);  // on both rolls, nearer the raw one: 18 px from place 1, 26 from place 2
    EXPECT_TRUE(K().Instances(asset::obj_roll_clicked).empty()) << "the resolver lives for one alarm";
    const std::vector<std::string> ring = K().Lines(" create obj_circle_hint ");
    ASSERT_EQ(ring.size(), 1u);
    EXPECT_NE(ring[0].find(" 600 712 -10"), std::string::npos) << ring[0];
    // The scale tells which roll reacted: a press sets it to 0.9, and the roll's own step then
    // moves it back towards 1 by 0.02.
    EXPECT_NEAR(K().Var(raw, "scale"), 0.92, 1e-9) << "0.9, then back by 0.02 in the same step";
    EXPECT_EQ(K().Var(toasted, "scale"), 1);
    EXPECT_EQ(K().Var(raw, "clicked"), 0);
    ASSERT_EQ(Sounds(1099).size(), 1u);
    EXPECT_NEAR(Field(Sounds(1099)[0], 5), 0.5 * 0.6, 1e-6);
    EXPECT_GE(Field(Sounds(1099)[0], 7), 1.1);
    EXPECT_LE(Field(Sounds(1099)[0], 7), 1.25);
    // Four more steps of 0.02 take 0.92 to exactly 1. The fifth step below shows that the scale
    // stops there and does not grow past it.
    K().Step(4);
    EXPECT_NEAR(K().Var(raw, "scale"), 1, 1e-9);
    K().Step();
    EXPECT_NEAR(K().Var(raw, "scale"), 1, 1e-9);

    K().ClearRecord();
    // This point is 13 px from place 2 and about 56 px from place 1, so the toasted roll answers,
    // with sound 1098 in place of the raw roll's 1099.
    Tap(998, 730);
    EXPECT_EQ(K().Lines(" create obj_circle_hint ").size(), 1u) << "the ring stands at the same point for any roll";
    ASSERT_EQ(Sounds(1098).size(), 1u);
    EXPECT_NEAR(Field(Sounds(1098)[0], 5), 0.5 * 0.6, 1e-6);
    EXPECT_GE(Field(Sounds(1098)[0], 7), 1);
    EXPECT_LE(Field(Sounds(1098)[0], 7), 1.2);
    EXPECT_TRUE(Sounds(1099).empty());
}

TEST_F(Grill, PressesACounterRollIgnores) {
    struct Case {
        const char* what;
        std::pair<const char*, double> global;
        bool flying, paused;
        double sprite, pressY;
        bool answered;
    };
    // Most rows change one thing against a roll that would answer. The kibbeh rows bracket the
    // tray's edge: with the station (up_kibbeh 0) y 632 is ignored and y 634 answered, and without
    // it (-1) y 632 is answered too. The two heights are even because odd room coordinates are not
    // exact at the half-size window.
    const Case cases[] = {
        {"flying", {"up_paket", 0}, true, false, 239, 660, false},
        {"wrapped raw", {"up_paket", 0}, false, false, 238, 660, false},
        {"wrapped toasted", {"up_paket", 0}, false, false, 308, 660, false},
        {"paused", {"up_paket", 0}, false, true, 239, 660, false},
        {"stack wraps by itself", {"up_paket", 2}, false, false, 239, 660, false},
        {"stack wraps ready rolls", {"up_paket", 1}, false, false, 239, 660, true},
        {"kibbeh tray over place 1", {"up_kibbeh", 0}, false, false, 239, 632, false},
        {"kibbeh tray bottom row", {"up_kibbeh", 0}, false, false, 239, 634, true},
        {"no kibbeh station", {"up_kibbeh", -1}, false, false, 239, 632, true},
        {"kibbeh tray, roll at rest", {"up_kibbeh", 0}, false, false, 239, 660, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Day(0, {c.global});
        // The flying roll starts straight above place 1, at the same x of 1004, so stopping it at
        // y 660 puts it right under the press.
        CInstance* roll = c.flying ? CounterRoll(1004, 400, -14) : LandedRoll();
        ASSERT_NE(roll, nullptr);
        K().SetVar(roll, "sprite", c.sprite);
        // A paper hovering over it keeps a wrapped sprite.
        if (c.sprite == 238 || c.sprite == 308) K().SetVar(roll, "chosen", 1);
        if (c.flying) {
            K().SetVar(roll, "speed", 0);  // held in the air under the pointer
            K().SetVar(roll, "y", 660);
        }
        // Pausing shows as obj_pause with visible 0, not 1, so hiding it is what makes the kitchen
        // count as paused here.
        if (c.paused) K().SetVar(One(asset::obj_pause), "visible", 0);
        // Ten steps bring the scale back to 1 after the landing and give a chosen roll the five
        // steps its wrapping takes. A scale below 1 afterwards can then be put down to the press.
        K().Step(10);
        // At rest the drawn roll ends below the tray's line (y 634); held 18 px higher, its upper part
        // reaches across it, so presses either side of the line both land on the roll.
        if (c.pressY < 640) K().SetVar(roll, "y", 656);
        K().ClearRecord();
        Tap(1004, c.pressY);
        EXPECT_EQ(K().Lines(" create obj_circle_hint ").size(), c.answered ? 1u : 0u);
        EXPECT_EQ(K().Var(roll, "scale") < 1, c.answered);
        EXPECT_EQ(K().Var(roll, "clicked"), 0);
        Restart();
    }
}

TEST_F(Grill, TwoRollsPressedInOneStepMakeOneResolverWithTheFirstPointer) {
    Day(0);
    CInstance* first = LandedRoll();
    CInstance* second = LandedRoll();
    CInstance* third = LandedRoll();
    ASSERT_TRUE(first && second && third);
    K().Step(10);
    K().ClearRecord();
    // Pointer 0 is 14 px from the roll on place 1 and pointer 1 is 20 px from the roll on place 3,
    // so the roll that bounces shows which pointer the resolver was given.
    K().Press(0, 1004, 660);
    K().Press(1, 992, 740);
    K().Step();
    K().Release(0);
    K().Release(1);
    // One resolver, with pointer 0: it bounced the roll nearest that pointer, once.
    EXPECT_EQ(K().Lines(" create obj_circle_hint ").size(), 1u);
    EXPECT_LT(K().Var(first, "scale"), 1);
    EXPECT_EQ(K().Var(third, "scale"), 1);
    for (CInstance* r : {first, second, third}) EXPECT_EQ(K().Var(r, "clicked"), 0);
}

// ---- the pick resolver

TEST_F(Grill, TheResolverPicksASandwichBeforeARollAndTheNearerOfTwoSandwiches) {
    Day(0);
    CInstance* roll = LandedRoll();  // place 1
    ASSERT_NE(roll, nullptr);
    CInstance* near = Sandwich(2);
    CInstance* far = Sandwich(3);
    ASSERT_TRUE(near && far);
    K().Step(10);
    // Both sandwiches were pressed in this step by their own presses (pointer 0 held them).
    for (CInstance* s : {near, far}) {
        // The sandwiches have no code of their own in this test, so the marks that a press leaves
        // for the resolver, clicked and the pointer number in mo_i, are written by hand.
        K().SetVar(s, "clicked", 1);
        K().SetVar(s, "mo_i", 0);
    }
    K().ClearRecord();
    K().Press(0, 1000, 650);  // on the roll; 67 px from the place-2 sandwich, 110 from place 3
    // The roll is by far the nearest item, about 24 px from the pointer, yet the sandwich at 67 px
    // wins: kind is decided before distance. This step runs both the roll's press and the
    // resolver.
    K().Step();
    K().Release(0);
    EXPECT_EQ(K().Var(near, "mode"), 3);
    EXPECT_EQ(K().Var(near, "depth"), -20);
    EXPECT_GT(K().Var(near, "spd"), 5) << "5 at the pick-up, then its flight's first speed-up";
    EXPECT_EQ(K().Var(near, "mo_i"), 0) << "a carried sandwich keeps its pointer";
    EXPECT_GT(K().Var(near, "speed"), 0);
    EXPECT_EQ(K().Var(far, "mode"), 2);
    EXPECT_EQ(K().Var(far, "mo_i"), -1);
    // -8 is the depth Sandwich(3) gave it, -5 - 3, so the sandwich that lost was not moved to the
    // front.
    EXPECT_EQ(K().Var(far, "depth"), -8);
    for (CInstance* i : {roll, near, far}) EXPECT_EQ(K().Var(i, "clicked"), 0);
    EXPECT_EQ(K().Var(roll, "scale"), 1) << "the roll does not react";
    EXPECT_TRUE(K().Lines(" create obj_circle_hint ").empty());
    std::vector<std::string> sounds;
    // Sound 1098 is let through the filter although none is expected: a toasted roll's answer
    // would make a third line and fail the count below.
    for (const std::string& l : K().Lines(" sound "))
        if (Field(l, 2) == 1099 || Field(l, 2) == 422 || Field(l, 2) == 1098) sounds.push_back(l);
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(Field(sounds[0], 2), 1099);
    EXPECT_EQ(Field(sounds[1], 2), 422);
    for (const std::string& l : sounds) EXPECT_NEAR(Field(l, 5), 0.5 * 0.5, 1e-6) << l;
    EXPECT_GE(Field(sounds[0], 7), 0.9);
    EXPECT_LE(Field(sounds[0], 7), 1.1);
    EXPECT_GE(Field(sounds[1], 7), 1);
    EXPECT_LE(Field(sounds[1], 7), 1.2);
}

TEST_F(Grill, ItemsAtTheSameDistanceFromThePointerAllReact) {
    Day(0);
    CInstance* a = LandedRoll();
    CInstance* b = LandedRoll();
    ASSERT_TRUE(a && b);
    K().Step(10);
    // Roll b lies 20 px under roll a: a pointer half way between is 10 px from both and on both.
    K().SetVar(b, "x", 1004);
    K().SetVar(b, "y", 694);
    K().ClearRecord();
    // Being chosen means having the smallest distance, not being the first item found with it.
    // Both rolls are exactly 10 px away, so both shrink and both make a ring.
    Tap(1004, 684);
    EXPECT_LT(K().Var(a, "scale"), 1);
    EXPECT_LT(K().Var(b, "scale"), 1);
    EXPECT_EQ(K().Lines(" create obj_circle_hint ").size(), 2u);
}

TEST_F(Grill, WithNothingPressedTheResolverChoosesAThousandAndEnds) {
    Day(0);
    CInstance* roll = LandedRoll();  // (1004, 674)
    CInstance* other = LandedRoll();
    ASSERT_TRUE(roll && other);
    K().Step(10);
    CInstance* sandwich = Sandwich(3);
    ASSERT_NE(sandwich, nullptr);
    K().SetVar(sandwich, "mo_i", 1);  // a stale claim
    // The pointer is put 1000 px to the left of place 1 at the same height, which makes the
    // distance to the first roll exactly 1000.
    K().Move(0, 4, 674);
    K().Step();
    K().ClearRecord();
    CInstance* resolver = K().Create(asset::obj_roll_clicked, 0, 0, 0);
    ASSERT_NE(resolver, nullptr);
    // A resolver made by hand has to be told its pointer; in the game the pressed roll's pointer
    // is the one it works with.
    K().SetVar(resolver, "mo_i", 0);
    K().Step();
    EXPECT_TRUE(K().Instances(asset::obj_roll_clicked).empty());
    EXPECT_LT(K().Var(roll, "scale"), 1) << "the one roll exactly 1000 px from the pointer";
    // With nothing clicked the smallest distance stays at its starting value of 1000, and a roll
    // reacts when its own distance equals that value. The roll on place 2 is nearer, about 995 px
    // away, but not equal, so it keeps its scale of 1.
    EXPECT_EQ(K().Var(other, "scale"), 1);
    // The resolver also clears the pointer claim of a sandwich it did not pick, even when no press
    // had set one in this step.
    EXPECT_EQ(K().Var(sandwich, "mo_i"), -1);
    EXPECT_EQ(K().Lines(" create obj_circle_hint ").size(), 1u);
}

}  // namespace

namespace {

// The grill and its rolls: rolls made as the bread makes them (depth -8), at their place when the
// test wants them lying at once.
class GrillRolls : public Grill {
protected:
    CInstance* Heater() { return One(asset::obj_heater); }
    CInstance* GrillRoll(double x, double y) {
        CInstance* roll = K().Create(asset::obj_roll_2, x, y, -8);
        if (!roll) return nullptr;
        // Numbered fillings as for the counter roll, so the handover from the grill to the counter
        // can be followed one by one.
        for (int n = 1; n <= 5; ++n) K().SetVar(roll, ("fill_" + std::to_string(n)).c_str(), n);
        return roll;
    }
    // A roll made on the first free grill place, lying there after the step.
    CInstance* Lying(int place) {
        // The roll takes the first free grill place whatever is passed here; the argument just
        // sets where it starts. So the lower places have to be taken first: Lying(2) with place 1
        // free would make a roll that still has to fly to place 1.
        CInstance* roll = GrillRoll(kGrill[place - 1].x, kGrill[place - 1].y);
        if (!roll) return nullptr;
        K().Step();
        EXPECT_EQ(K().Var(roll, "mode"), 1);
        return roll;
    }
    // Steps until a variable takes a value; the step count, or -1.
    int Until(CInstance* i, const char* name, double value, int limit) {
        // A step comes before each look, so the result is at least 1 even when the value held from
        // the start. Callers that count frames rely on this.
        for (int n = 1; n <= limit; ++n) {
            K().Step();
            // The roll may be destroyed by the step just made, so it has to be checked before its
            // variable is read.
            if (!Alive(i)) return -1;
            if (std::fabs(K().Var(i, name) - value) < 1e-6) return n;
        }
        return -1;
    }
    // A press on a roll at (x, y) with pointer 0, then the pointer moved to (px, py) and held until the
    // roll hangs there.
    void Carry(CInstance* roll, double x, double y, double px, double py) {
        K().Press(0, x, y);
        K().Step();
        // A press turns the roll's mode to 2 and it flies to the pointer; mode 3 means it has
        // arrived. It then hangs 15 px above the pointer (its yhold), so callers who want it at
        // height y pass y + 15.
        K().Move(0, px, py);
        ASSERT_GT(Until(roll, "mode", 3, 60), 0);
        K().Step();
    }
    // Each grill place has a heating sound of its own: 321, 322 and 323 for places 1 to 3. Pausing
    // or stopping one leaves the other places' sounds alone.
    int HeatingSound(int place) { return 320 + place; }
};

TEST_F(GrillRolls, TheGrillOfEachLevelTakesItsLookAndClearsItsPlaces) {
    struct Case {
        double level, sprite, x, y;
    };
    for (const Case& c : {Case{-1, 0, 0, 0}, Case{0, 433, 1227, 719}, Case{1, 158, 1227, 719}, Case{2, 159, 1122, 699}}) {
        SCOPED_TRACE(c.level);
        // The flags are set to 1 beforehand, so a 0 after the start is the grill's doing. At level
        // -1 there is no grill to clear them and they must still be 1.
        for (const char* g : {"place_heat_1", "place_heat_2", "place_heat_3"}) K().SetGlobal(g, 1);
        Day(c.level);
        if (c.level == -1) {
            EXPECT_TRUE(K().Instances(asset::obj_heater).empty());
            for (const char* g : {"place_heat_1", "place_heat_2", "place_heat_3"}) EXPECT_EQ(K().Global(g), 1) << g;
            Restart();
            continue;
        }
        CInstance* heater = Heater();
        ASSERT_NE(heater, nullptr);
        for (const char* g : {"place_heat_1", "place_heat_2", "place_heat_3"}) EXPECT_EQ(K().Global(g), 0) << g;
        EXPECT_EQ(K().Var(heater, "sprite_index"), c.sprite);
        EXPECT_EQ(K().Var(heater, "x"), c.x);
        EXPECT_EQ(K().Var(heater, "y"), c.y);
        EXPECT_EQ(K().Var(heater, "image_speed"), 0);
        // The lamp and heat variables are asked for from level 1 on, as this part of the check
        // does not apply to the level-0 grill.
        if (c.level >= 1) {
            for (const char* v : {"light1", "light2", "light3", "heat1", "heat2", "heat3"})
                EXPECT_EQ(K().Var(heater, v), 0) << v;
        }
        Restart();
    }
}

TEST_F(GrillRolls, TheBreathingGlowFirstRisesThreeStepsAfterCreateAndCyclesIn427Steps) {
    K().Window(160, 78);
    for (double level : {0.0, 1.0}) {
        SCOPED_TRACE(level);
        // Day is not used here, because it clears the record and with it the line that tells in
        // which step the grill was created.
        Boot();
        K().SetGlobal("day", 2);
        K().SetGlobal("up_heater", level);
        K().Start();
        CInstance* heater = Heater();
        ASSERT_NE(heater, nullptr);
        const std::vector<std::string> made = K().Lines(" create obj_heater ");
        ASSERT_EQ(made.size(), 1u);
        const int created = int(Field(made[0], 0));
        std::vector<double> alpha;  // after step created + 1 + n
        // Catches up with the creation step if the start has not reached it yet, so that the
        // samples below begin one step after Create.
        for (int n = K().Steps(); n < created; ++n) K().Step();
        // Three steps of lead plus two whole cycles of 427 give 857 samples, enough to compare
        // each point of one cycle with the same point of the next.
        for (int n = 0; n < 3 + 2 * 427; ++n) {
            K().Step();
            const double a = K().Var(heater, "heat_alpha"), s = K().Var(heater, "heat_scale");
            alpha.push_back(a);
            EXPECT_GE(a, -1e-9);
            EXPECT_LE(a, 0.3 + 0.005 + 1e-9);
            EXPECT_NEAR(s, 0.8 + a, 1e-9);
            // Stops sampling once the value leaves its range; otherwise hundreds of further steps
            // would repeat the same failure.
            if (a < -1e-9 || a > 0.31) break;
        }
        // Index n stands for n + 1 steps after Create, so alpha[1] is the second step, still
        // without glow, and alpha[2] the third, with the first rise of 0.005.
        EXPECT_EQ(alpha[1], 0);
        EXPECT_NEAR(alpha[2], 0.005, 1e-9) << "the first run, 3 steps after Create";
        // Starts at the first rise and compares values 427 steps apart, up to alpha[429] against
        // alpha[856].
        for (size_t n = 2; n + 427 < alpha.size(); ++n) ASSERT_NEAR(alpha[n], alpha[n + 427], 1e-6) << n;
        double top = 0;
        for (double a : alpha) top = std::max(top, a);
        EXPECT_GE(top, 0.3 - 1e-9);
        Restart();
        K().Window(160, 78);
    }
}

TEST_F(GrillRolls, AGrillRollTakesTheFirstFreePlaceAndLandsWithItsHeatingSound) {
    struct Case {
        double level, fromY, speed, factor;
    };
    // Place 3 is (1224, 760): 500 px below it, 30 px and 1060 px.
    for (const Case& c : {Case{0, 260, 500.0 / 17, 1.0}, Case{1, 730, 3, 1.1}, Case{2, -300, 40, 1.2}}) {
        SCOPED_TRACE(c.level);
        Day(c.level);
        // With places 1 and 2 taken the roll has to choose place 3, to which the distances in the
        // rows are measured.
        K().SetGlobal("place_heat_1", 1);
        K().SetGlobal("place_heat_2", 1);
        CInstance* roll = GrillRoll(1224, c.fromY);
        ASSERT_NE(roll, nullptr);
        EXPECT_EQ(K().Var(roll, "placed"), 3);
        EXPECT_EQ(K().Var(roll, "xx"), 1224);
        EXPECT_EQ(K().Var(roll, "yy"), 760);
        EXPECT_EQ(K().Global("place_heat_3"), 1);
        // The rows cover the middle and both limits: 500 / 17 = 29.4 stays as it is, the 30 px
        // flight is raised to 3 and the 1060 px flight is lowered to 40.
        EXPECT_NEAR(K().Var(roll, "spd"), c.speed, 1e-9);
        EXPECT_EQ(K().Var(roll, "mo_i"), -1);
        EXPECT_EQ(K().Var(roll, "yhold"), 15);
        EXPECT_NEAR(K().Var(roll, "image_xscale"), 1.1, 1e-6);
        ASSERT_EQ(Sounds(1100).size(), 1u);
        EXPECT_NEAR(Field(Sounds(1100)[0], 5), 0.5 * 0.4, 1e-6);
        ASSERT_GT(Until(roll, "mode", 1, 80), 0);
        EXPECT_EQ(K().Var(roll, "x"), 1224);
        EXPECT_EQ(K().Var(roll, "y"), 760);
        EXPECT_EQ(K().Var(roll, "depth"), -10);
        ASSERT_EQ(Sounds(1098).size(), 1u);
        const std::vector<std::string> heating = Sounds(HeatingSound(3));
        ASSERT_EQ(heating.size(), 1u);
        EXPECT_EQ(Field(heating[0], 3), 3) << "priority";
        EXPECT_EQ(Field(heating[0], 4), 0) << "not looping: the sound lasts the longest toasting";
        EXPECT_NEAR(Field(heating[0], 5), 0.5 * 0.3, 1e-6);
        // The random pitch range of 0.9 to 1.1 is multiplied by a factor of the level: at level 2
        // it runs from 1.08 to 1.32.
        EXPECT_GE(Field(heating[0], 7), 0.9 * c.factor - 1e-6);
        EXPECT_LE(Field(heating[0], 7), 1.1 * c.factor + 1e-6);
        EXPECT_EQ(K().Lines(" stop " + std::to_string(HeatingSound(3))).size(), 1u);
        Restart();
    }
}

TEST_F(GrillRolls, AtLevelZeroARollToastsInItsHeatingStep394AndBurns394StepsLater) {
    K().Window(160, 78);
    Day(0);
    CInstance* roll = GrillRoll(1226, 674);
    ASSERT_NE(roll, nullptr);
    K().Step();  // lands and heats once
    ASSERT_EQ(K().Var(roll, "mode"), 1);
    // The added 1 is the landing step above, in which the roll already heated once before Until
    // began to count.
    const int toasted = Until(roll, "toasted", 1, 500) + 1;
    EXPECT_EQ(toasted, 394);
    EXPECT_EQ(K().Var(roll, "sprite_index"), 309);
    EXPECT_NEAR(K().Var(roll, "image_xscale"), 1.2, 1e-6);
    // The second start comes with the toasting: at level 0 the roll goes on towards burning, and
    // its sound begins again at a higher pitch.
    const std::vector<std::string> again = Sounds(HeatingSound(1));
    ASSERT_EQ(again.size(), 2u);
    EXPECT_GE(Field(again[1], 7), 1.2);
    EXPECT_LE(Field(again[1], 7), 1.35);
    K().ClearRecord();
    // Counted from the step after the toasting, with no added 1, because the toasting step itself
    // does not burn the roll yet.
    EXPECT_EQ(Until(roll, "mode", 4, 500), 394);
    EXPECT_EQ(K().Var(roll, "sprite_index"), 95);
    EXPECT_NEAR(K().Var(roll, "image_xscale"), 1.2, 1e-6);
    ASSERT_EQ(Sounds(20).size(), 1u);
    EXPECT_NEAR(Field(Sounds(20)[0], 5), 0.5 * 0.5, 1e-6);
    EXPECT_EQ(K().Lines(" haptics").size(), 1u);
    EXPECT_EQ(K().Lines(" stop " + std::to_string(HeatingSound(1))).size(), 1u);
}

TEST_F(GrillRolls, AtLevelsOneAndTwoARollToastsSoonerNeverBurnsAndItsSoundFadesOut) {
    K().Window(160, 78);
    for (const auto& [level, steps] : {std::pair{1.0, 197}, std::pair{2.0, 118}}) {
        SCOPED_TRACE(level);
        Day(level);
        // Every counter place taken: a toasted roll stays on the level-2 grill.
        for (const char* g : {"place1", "place2", "place3"}) K().SetGlobal(g, 1);
        CInstance* roll = GrillRoll(1226, 674);
        ASSERT_NE(roll, nullptr);
        K().Step();
        // The landing step is added as at level 0. 197 steps is half of level 0's 394, and level 2
        // needs just 118.
        EXPECT_EQ(Until(roll, "toasted", 1, 300) + 1, steps);
        EXPECT_EQ(K().Lines(" gain " + std::to_string(HeatingSound(1)) + " 0 400").size(), 1u);
        // One start in all: unlike at level 0, the toasting fades the sound and does not begin it
        // again.
        EXPECT_EQ(Sounds(HeatingSound(1)).size(), 1u);
        EXPECT_EQ(K().Var(Heater(), "light1"), level == 1 ? 2 : 0);
        // 450 steps are more than the 394 that burn a toasted roll at level 0, so a roll that
        // could burn would have done so by now.
        K().Step(450);
        EXPECT_EQ(K().Var(roll, "mode"), 1) << "never burns";
        EXPECT_TRUE(Sounds(20).empty());
        Restart();
        // The test's own window size is given again after each Restart, so that the next round
        // runs at it as well.
        K().Window(160, 78);
    }
}

TEST_F(GrillRolls, AReleaseOverTheCounterMakesACounterRollAnywhereElseTheRollFliesBack) {
    // The window has the room's full size here, because the cases need odd room coordinates such
    // as 701 and 481, which are not exact at half size.
    K().Window(1600, 780);
    struct Case {
        double x, y;
        bool toasted, counter;
    };
    // The rows probe the borders of the counter area: x 700, x 1135 and y 480 still send the roll
    // back, while (701, 481), one pixel inside the left and upper border, makes a counter roll.
    // The last two rows differ in the toasted state that has to be handed over.
    const Case cases[] = {{700, 500, false, false}, {1135, 500, false, false}, {900, 480, false, false},
                          {701, 481, false, true},  {701, 481, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + (c.toasted ? " toasted" : ""));
        Day(0);
        CInstance* roll = Lying(1);
        ASSERT_NE(roll, nullptr);
        if (c.toasted) {
            // Puts the roll into the state it has right after toasting, which saves the 394 steps
            // at level 0.
            K().SetVar(roll, "red", 59);
            K().SetVar(roll, "toasted", 1);
            K().SetVar(roll, "black", 0);
            K().SetVar(roll, "sprite_index", 309);
        }
        // The pointer goes 15 px below the wanted point, because a held roll hangs that far above
        // it. The two asserts that follow make sure that the roll stands exactly on the border
        // being tested.
        Carry(roll, 1226, 660, c.x, c.y + 15);
        ASSERT_EQ(K().Var(roll, "x"), c.x);
        ASSERT_EQ(K().Var(roll, "y"), c.y);
        K().ClearRecord();
        K().Release(0);
        K().Step();
        if (!c.counter) {
            ASSERT_TRUE(Alive(roll));
            EXPECT_EQ(K().Var(roll, "mode"), 0);
            EXPECT_EQ(K().Var(roll, "depth"), -18);
            EXPECT_EQ(K().Var(roll, "mo_i"), -1);
            const double distance = std::hypot(1226 - c.x, 674 - c.y);
            // From (1135, 500) it is 91 px across and 174 px down to place 1, about 196 px, which
            // gives 196 / 18 = 10.9. The limits of 3 and 40 are not reached by these cases.
            EXPECT_NEAR(K().Var(roll, "spd"), std::clamp(distance / 18, 3.0, 40.0), 1e-5);
            // The place stays reserved while the roll is carried and flies back; it is freed when
            // the roll leaves for the counter.
            EXPECT_EQ(K().Global("place_heat_1"), 1);
            Restart();
            K().Window(1600, 780);
            continue;
        }
        EXPECT_FALSE(Alive(roll));
        CInstance* counter = One(asset::obj_roll_1);
        ASSERT_NE(counter, nullptr);
        const std::vector<std::string> made = K().Lines(" create obj_roll_1 ");
        ASSERT_EQ(made.size(), 1u);
        EXPECT_NE(made[0].find(" 701 481 -14"), std::string::npos) << made[0];
        for (int n = 1; n <= 5; ++n) EXPECT_EQ(K().Var(counter, ("fill_" + std::to_string(n)).c_str()), n);
        EXPECT_EQ(K().Var(counter, "toasted"), c.toasted ? 1 : 0);
        EXPECT_EQ(K().Var(counter, "sprite"), c.toasted ? 309 : 239);
        // The frame goes with the sprite: a raw roll arrives as sprite 239 on frame 5, a toasted
        // one as sprite 309 on frame 0.
        EXPECT_EQ(K().Var(counter, "image_index"), c.toasted ? 0 : 5);
        EXPECT_EQ(K().Var(counter, "placed"), 1);
        EXPECT_EQ(K().Global("place_heat_1"), 0);
        EXPECT_EQ(K().Lines(" stop " + std::to_string(HeatingSound(1))).size(), 1u);
        Restart();
        K().Window(1600, 780);
    }
}

TEST_F(GrillRolls, APressPicksUpTheNearestRollAndDropsTheOthersClaims) {
    for (double level : {0.0, 1.0}) {
        SCOPED_TRACE(level);
        Day(level);
        CInstance* near = Lying(1);
        CInstance* far = Lying(2);
        ASSERT_TRUE(near && far);
        K().ClearRecord();
        K().Press(0, 1226, 692);  // on both: 18 px from place 1, 25 from place 2
        K().Step();
        EXPECT_EQ(K().Var(near, "mode"), 2);
        EXPECT_EQ(K().Var(near, "depth"), -20);
        // The pick-up sets the scale to 1.2 and the roll's own step takes off 0.02 at once, within
        // the frame of the press.
        EXPECT_NEAR(K().Var(near, "image_xscale"), 1.2 - 0.02, 1e-6);
        EXPECT_EQ(K().Var(near, "mo_i"), 0);
        EXPECT_EQ(K().Var(near, "clicked"), 0);
        EXPECT_EQ(K().Var(far, "mode"), 1);
        // Both rolls lay under the press, so the loser has to give up its pointer too. If it kept
        // the claim, it would still be tied to a pointer that carries another roll.
        EXPECT_EQ(K().Var(far, "mo_i"), -1);
        EXPECT_EQ(K().Var(far, "clicked"), 0);
        EXPECT_EQ(K().Lines(" pause " + std::to_string(HeatingSound(1))).size(), 1u);
        EXPECT_TRUE(K().Lines(" pause " + std::to_string(HeatingSound(2))).empty());
        ASSERT_EQ(Sounds(1099).size(), 1u);
        EXPECT_NEAR(Field(Sounds(1099)[0], 5), 0.5 * 0.6, 1e-6);
        EXPECT_GE(Field(Sounds(1099)[0], 7), 1.1);
        EXPECT_LE(Field(Sounds(1099)[0], 7), 1.4);
        if (level == 1) {
            EXPECT_EQ(K().Var(Heater(), "light1"), 0);
            // The lamp of the lifted roll goes out, while the other, still raw, keeps the value 1.
            EXPECT_EQ(K().Var(Heater(), "light2"), 1);
        }
        Restart();
    }
}

TEST_F(GrillRolls, RollsAtTheSameDistanceFromThePressAreBothPickedUp) {
    Day(0);
    CInstance* a = Lying(1);
    CInstance* b = Lying(2);
    ASSERT_TRUE(a && b);
    K().SetVar(b, "x", 1226);
    K().SetVar(b, "y", 694);
    // The press is 10 px from both rolls, now at y 674 and y 694. As on the counter, equal
    // distances mean that both are chosen.
    K().Press(0, 1226, 684);
    K().Step();
    EXPECT_EQ(K().Var(a, "mode"), 2);
    EXPECT_EQ(K().Var(b, "mode"), 2);
}

TEST_F(GrillRolls, ABurntRollPressedIsThrownAwayFromItsPlace) {
    for (double level : {0.0, 1.0}) {
        for (int place = 1; place <= 3; ++place) {
            SCOPED_TRACE(std::to_string(level) + " place " + std::to_string(place));
            Day(level);
            CInstance* rolls[3] = {nullptr, nullptr, nullptr};
            // The lower places are filled first, since a roll goes to the first free one. The
            // extra rolls also let the press pick among neighbours.
            for (int k = 1; k <= place; ++k) rolls[k - 1] = Lying(k);
            CInstance* roll = rolls[place - 1];
            ASSERT_NE(roll, nullptr);
            if (level == 0) {
                // The last burning step: the burn itself comes by the roll's own step.
                K().SetVar(roll, "red", 59);
                K().SetVar(roll, "toasted", 1);
                K().SetVar(roll, "black", 58.9);
                K().Step();
            } else {
                // A roll never burns by itself at level 1, so the burnt mode is set directly to
                // test the throw there.
                K().SetVar(roll, "mode", 4);
            }
            ASSERT_EQ(K().Var(roll, "mode"), 4);
            K().ClearRecord();
            const double x = K().Var(roll, "x"), y = K().Var(roll, "y");
            K().Press(0, x + 10, y - 8);
            K().Step();
            K().Release(0);
            EXPECT_FALSE(Alive(roll));
            EXPECT_EQ(K().Global("place_heat_" + std::to_string(place)), 0);
            const std::vector<std::string> trash = K().Lines(" create obj_roll_trash ");
            ASSERT_EQ(trash.size(), 1u);
            // Field 6 of a create line is the depth: -17, -18 or -19 for places 1 to 3, in front
            // of the rolls lying at -10.
            EXPECT_EQ(Field(trash[0], 6), -16 - place);
            EXPECT_EQ(K().Lines(" haptics").size(), 1u);
            Restart();
        }
    }
}

TEST_F(GrillRolls, AThrownRollFliesUpSpinsAndIsGoneOnlyBelow1250) {
    Day(0);
    K().ClearRecord();
    CInstance* trash = K().Create(asset::obj_roll_trash, 1226, 674, -17);
    ASSERT_NE(trash, nullptr);
    EXPECT_EQ(K().Var(trash, "image_angle"), 90);
    const double speed = K().Var(trash, "speed"), direction = K().Var(trash, "direction"), angle = K().Var(trash, "angle");
    EXPECT_GE(speed, 12);
    EXPECT_LE(speed, 16);
    // The direction is a whole number of degrees, which this check shows by rounding it.
    EXPECT_EQ(direction, std::round(direction));
    EXPECT_GE(direction, 42);
    EXPECT_LE(direction, 57);
    EXPECT_GE(angle, -4);
    EXPECT_LE(angle, -1.5);
    ASSERT_EQ(Sounds(19).size(), 1u);
    EXPECT_NEAR(Field(Sounds(19)[0], 5), 0.5 * 0.9, 1e-6);
    std::vector<double> ys;
    for (int n = 0; n < 120 && Alive(trash); ++n) {
        K().Step();
        // Heights are kept as long as the roll exists after the step, so the last entry is what
        // was seen just before it vanished.
        if (Alive(trash)) ys.push_back(K().Var(trash, "y"));
    }
    EXPECT_FALSE(Alive(trash));
    ASSERT_GE(ys.size(), 2u);
    EXPECT_GT(ys.back(), 1250) << "seen below the line after its last move";
    // The entry before the last is still at or above the line. So the roll passes y 1250 in one
    // step, is seen there, and is removed in the next.
    EXPECT_LE(ys[ys.size() - 2], 1250);
    // y grows downwards, so the smallest value is the highest point: at least 40 px above the
    // start at 674.
    EXPECT_LT(*std::min_element(ys.begin(), ys.end()), 674 - 40) << "it rose first";
}

TEST_F(GrillRolls, AtLevelTwoAPressOnlySoundsAndShrinksAnUntoastedRoll) {
    struct Case {
        double red, toasted;
        bool shrinks;
        int sound;
    };
    // An untoasted roll answers with sound 1099, but shrinks at red 10 and no longer at red 54,
    // close to its toasting. A toasted roll answers with 1098 and does not shrink.
    for (const Case& c : {Case{10, 0, true, 1099}, Case{54, 0, false, 1099}, Case{59, 1, false, 1098}}) {
        SCOPED_TRACE(c.red);
        Day(2);
        // The full counter keeps the toasted roll from being tossed away, and the taken first
        // grill place sends the roll to place 2, where the press at (1225, 700) falls.
        for (const char* g : {"place1", "place2", "place3", "place_heat_1"}) K().SetGlobal(g, 1);
        CInstance* roll = Lying(2);
        ASSERT_NE(roll, nullptr);
        K().Step(5);  // down from its landing scale to 1
        K().SetVar(roll, "red", c.red);
        // With red_add at 0 the roll stops heating, so red stays at the value of the row through
        // the step of the press.
        K().SetVar(roll, "red_add", 0);
        K().SetVar(roll, "toasted", c.toasted);
        K().ClearRecord();
        K().Press(0, 1225, 700);
        K().Step();
        K().Release(0);
        EXPECT_EQ(K().Var(roll, "mode"), 1);
        EXPECT_EQ(K().Var(roll, "mo_i"), -1) << "the grill lets go a claim it does not pick up";
        EXPECT_EQ(K().Var(roll, "clicked"), 0);
        // 0.92 is the 0.9 of the press plus 0.02 from the roll's own step, as on the counter.
        EXPECT_NEAR(K().Var(roll, "image_xscale"), c.shrinks ? 0.92 : 1, 1e-6);
        EXPECT_EQ(Sounds(c.sound).size(), 1u);
        Restart();
    }
}

}  // namespace

namespace {

TEST_F(GrillRolls, AtLevelTwoAPlaceHeatsAndAToastedRollTossesItselfOntoTheCounter) {
    K().Window(160, 78);
    Day(2);
    CInstance* heater = Heater();
    CInstance* roll = Lying(1);
    ASSERT_TRUE(heater && roll);
    EXPECT_EQ(K().Var(heater, "light1"), 1);
    std::vector<double> heat;
    for (int n = 0; n < 30; ++n) {
        K().Step();
        heat.push_back(K().Var(heater, "heat1"));
    }
    EXPECT_NEAR(heat[0], 0.025, 1e-9);
    EXPECT_NEAR(heat[1], 0.05, 1e-9);
    // The heat grows by 0.025 a step, so the 24th step, index 23, reaches 24 * 0.025 = 0.6.
    EXPECT_NEAR(heat[23], 0.6, 1e-9);
    EXPECT_NEAR(heat[29], 0.6, 1e-9) << "stays at its top";
    ASSERT_GT(Until(roll, "toasted", 1, 200), 0);
    EXPECT_EQ(K().Var(heater, "heat1"), 0);
    EXPECT_EQ(K().Var(heater, "light1"), 0);
    EXPECT_EQ(K().Var(roll, "sprite_index"), 309);
    const int toasted = K().Steps();
    K().ClearRecord();
    // Down from 1.2 to 1 in 10 steps, then the toss 4 steps later.
    K().Step(10);
    EXPECT_NEAR(K().Var(roll, "image_xscale"), 1, 1e-5);
    K().Step(3);
    EXPECT_EQ(K().Var(roll, "mode"), 1);
    K().Step();
    EXPECT_EQ(K().Var(roll, "mode"), 5);
    EXPECT_EQ(K().Steps() - toasted, 14);
    EXPECT_EQ(K().Var(roll, "to"), 1);
    // The place is taken as soon as the toss begins, nine steps before the counter roll exists.
    // Otherwise another toasted roll could choose it in the meantime.
    EXPECT_EQ(K().Global("place1"), 1) << "reserved by the toss";
    EXPECT_EQ(K().Var(roll, "depth"), -8);
    EXPECT_EQ(K().Var(heater, "image_angle"), 15.5) << "tipped to 16, then its first half degree back";
    ASSERT_EQ(Sounds(105).size(), 1u);
    ASSERT_EQ(Sounds(104).size(), 1u);
    EXPECT_NEAR(Field(Sounds(105)[0], 5), 0.5 * 0.9, 1e-6);
    EXPECT_EQ(K().Lines(" haptics").size(), 1u);
    const int tossed = K().Steps();
    while (K().Instances(asset::obj_roll_1).empty() && K().Steps() - tossed < 20) K().Step();
    CInstance* counter = One(asset::obj_roll_1);
    ASSERT_NE(counter, nullptr);
    // Its alarm is armed within the toss's own alarm pass, which counts it once already.
    EXPECT_EQ(K().Steps() - tossed, 9);
    EXPECT_FALSE(Alive(roll));
    const std::vector<std::string> made = K().Lines(" create obj_roll_1 ");
    ASSERT_EQ(made.size(), 1u);
    // -11 is the depth that TossedRoll uses too, so the rolls it makes match the ones from a real
    // toss.
    EXPECT_EQ(Field(made[0], 6), -11);
    EXPECT_EQ(K().Var(counter, "placed"), 1);
    EXPECT_EQ(K().Var(counter, "toasted"), 1);
    EXPECT_EQ(K().Var(counter, "sprite"), 309);
    EXPECT_EQ(K().Var(counter, "image_index"), 0);
    for (int n = 1; n <= 5; ++n) EXPECT_EQ(K().Var(counter, ("fill_" + std::to_string(n)).c_str()), n);
    // The grill place becomes free when the counter roll has taken over, and the old roll is gone
    // by then.
    EXPECT_EQ(K().Global("place_heat_1"), 0);
    // The flap lies flat 32 steps after it was tipped.
    K().Step(30 - 9);
    // 30 steps after the toss the flap has come back by 30 * 0.5 = 15 degrees from the 15.5
    // measured in the toss step, which leaves 0.5 for the next step.
    EXPECT_EQ(K().Var(heater, "image_angle"), 0.5);
    K().Step();
    EXPECT_EQ(K().Var(heater, "image_angle"), 0);
    Land(counter);
    EXPECT_EQ(K().Var(counter, "depth"), -5);
}

TEST_F(GrillRolls, WithTheCounterFullTossesWaitAndTheGrillReleasesTheFirstInPlaceOrder) {
    K().Window(160, 78);
    Day(2);
    for (const char* g : {"place1", "place2", "place3"}) K().SetGlobal(g, 1);
    CInstance* rolls[3];
    for (int k = 1; k <= 3; ++k) {
        rolls[k - 1] = Lying(k);
        ASSERT_NE(rolls[k - 1], nullptr);
    }
    K().SetVar(rolls[0], "red_add", 0);  // the roll of place 1 never toasts
    // Waits for the roll that was laid down last. The roll on place 2 began to heat earlier, so it
    // must already be on hold as well.
    ASSERT_GT(Until(rolls[2], "onhold", 1, 200), 0);
    EXPECT_EQ(K().Var(rolls[1], "onhold"), 1);
    EXPECT_EQ(K().Var(rolls[1], "mode"), 1);
    EXPECT_EQ(K().Var(rolls[0], "onhold"), 0);
    K().Step(30);
    EXPECT_EQ(K().Var(rolls[1], "mode"), 1) << "it waits";

    // A sandwich leaves place 1: the grill's user event 0, as the sandwich raises it.
    K().SetGlobal("place1", 0);
    // An alarm that is running marks a roll that is already about to try. The grill skips it and
    // gives the free place's chance to the next waiting roll.
    game::SetAlarm(rolls[1], 0, 5);  // still counting: passed over
    K().Call("event_user", {0}, Heater());
    EXPECT_EQ(K().Var(rolls[1], "onhold"), 1);
    EXPECT_EQ(K().Var(rolls[2], "onhold"), 0);
    EXPECT_EQ(Alarm(rolls[2], 0), 20);
    game::SetAlarm(rolls[1], 0, -1);
    // No step has been made since the first call, so both rolls now have alarm 0 at 20 and will
    // try in the same step.
    K().Call("event_user", {0}, Heater());
    EXPECT_EQ(K().Var(rolls[1], "onhold"), 0) << "the first waiting roll in place order";
    EXPECT_EQ(Alarm(rolls[1], 0), 20);
    K().Step(19);
    EXPECT_EQ(K().Var(rolls[1], "mode"), 1);
    K().Step();
    // The 20th step runs the alarm. One free place serves one roll, which reserves it; the other
    // finds the counter full and is put back on hold.
    EXPECT_EQ(K().Var(rolls[1], "mode"), 5);
    EXPECT_EQ(K().Var(rolls[1], "to"), 1);
    // Both tries came in one step: the one before it in instance order took the free place.
    EXPECT_EQ(K().Var(rolls[2], "mode"), 1);
    EXPECT_EQ(K().Var(rolls[2], "onhold"), 1);
}

TEST_F(GrillRolls, AtLevelTwoAPressOnAFullCupPlaceOverPlaceOneIsTheCups) {
    Day(2, {{"up_cola", 0}});  // the cola machine bought
    for (const char* g : {"place1", "place2", "place3"}) K().SetGlobal(g, 1);
    CInstance* roll = Lying(1);
    CInstance* cola = One(asset::obj_cola_machine);
    ASSERT_TRUE(roll && cola);
    K().Step(5);
    // The machine is moved so that its cup reaches over the left part of place 1. Both presses hit
    // the roll, 6 px to the left and to the right of its middle, and just the left one falls on
    // the cup.
    K().SetVar(cola, "x", 1226);
    K().SetVar(cola, "y", 600);
    K().SetVar(cola, "a_place", 1);
    for (const auto& [x, answered] : {std::pair{1220.0, false}, std::pair{1232.0, true}}) {
        SCOPED_TRACE(x);
        K().ClearRecord();
        K().Press(0, x, 650);
        K().Step();
        K().Release(0);
        K().Step();
        EXPECT_EQ(Sounds(1099).size(), answered ? 1u : 0u);
        EXPECT_EQ(K().Var(roll, "mo_i"), -1);
    }
}

TEST_F(GrillRolls, AtLevelOneTheLampsShowEachRollsStateAndARollLaidBackKeepsItsSound) {
    K().Window(160, 78);
    Day(1);
    CInstance* heater = Heater();
    CInstance* raw = Lying(1);
    CInstance* toasted = Lying(2);
    ASSERT_TRUE(heater && raw && toasted);
    // The first roll is kept raw by stopping its heating, so the lamps have to show two different
    // states at once.
    K().SetVar(raw, "red_add", 0);
    ASSERT_GT(Until(toasted, "toasted", 1, 250), 0);
    K().RecordDraws(true);
    K().Step();
    K().RecordDraws(false);
    // The frame drawn is the lamp's value less one. Place 3 is empty, its lamp is 0 and nothing is
    // drawn for it, hence two lines in all.
    EXPECT_EQ(K().Lines("draw draw_sprite 155 0 1180 638").size(), 1u) << "place 1: value 1, frame 0";
    EXPECT_EQ(K().Lines("draw draw_sprite 155 1 1196 638").size(), 1u) << "place 2: value 2, frame 1";
    EXPECT_EQ(K().Lines("draw draw_sprite 155 ").size(), 2u);

    struct Case {
        CInstance* roll;
        double x, y;
        int place;
        double lamp;
    };
    for (const Case& c : {Case{toasted, 1225, 700, 2, 2}, Case{raw, 1226, 670, 1, 1}}) {
        SCOPED_TRACE(c.place);
        const std::string sound = std::to_string(HeatingSound(c.place));
        K().ClearRecord();
        // (1400, 600) is to the right of the counter area, so the release sends the roll back to
        // its grill place and does not make a counter roll.
        Carry(c.roll, c.x, c.y, 1400, 600);
        EXPECT_EQ(K().Var(heater, ("light" + std::to_string(c.place)).c_str()), 0) << "off while it is carried";
        EXPECT_EQ(K().Lines(" pause " + sound).size(), 1u);
        EXPECT_EQ(K().CallReal("audio_is_paused", {double(HeatingSound(c.place))}), 1);
        K().Release(0);
        ASSERT_GT(Until(c.roll, "mode", 1, 60), 0);
        EXPECT_EQ(K().Var(heater, ("light" + std::to_string(c.place)).c_str()), c.lamp);
        EXPECT_TRUE(Sounds(HeatingSound(c.place)).empty()) << "neither restarted";
        EXPECT_TRUE(K().Lines(" stop " + sound).empty());
        // Picking up pauses the place's sound in both cases. Laying it back resumes the raw roll's
        // sound, while the toasted roll's stays paused, as there is nothing left to heat at this
        // level.
        EXPECT_EQ(K().CallReal("audio_is_paused", {double(HeatingSound(c.place))}), c.lamp == 1 ? 0 : 1)
            << "only the raw roll's sound resumed";
    }
}

TEST_F(GrillRolls, TheTopGrillDrawsItsRollsBetweenItsFlapsAndTheGlowsOnlyOnAFastDevice) {
    K().Window(160, 78);
    Day(2);
    for (const char* g : {"place1", "place2", "place3"}) K().SetGlobal(g, 1);
    CInstance* heater = Heater();
    CInstance* roll = Lying(1);
    ASSERT_TRUE(heater && roll);
    // Nine steps and the recorded one bring heat1 to 10 * 0.025 = 0.25 in the first round, so the
    // glow has an opacity of its own to be compared.
    K().Step(9);
    for (double lag : {0.0, 1.0}) {
        SCOPED_TRACE(lag);
        K().SetGlobal("lag", lag);
        K().ClearRecord();
        K().RecordDraws(true);
        K().Step();
        K().RecordDraws(false);
        const double red = K().Var(roll, "red");
        std::vector<std::string> mine;
        // Keeps the draws of the grill and its roll out of the whole frame and cuts off what
        // stands before "draw", so the lines can be compared as they are.
        for (const std::string& l : K().Lines("draw "))
            if (l.find(" 160 0 1248 794") != std::string::npos || l.find("draw_sprite_ext 161 ") != std::string::npos ||
                l.find("draw_sprite_ext 159 ") != std::string::npos || l.find("draw_sprite_part_ext") != std::string::npos ||
                l.find("draw_sprite 156 ") != std::string::npos)
                mine.push_back(l.substr(l.find("draw ")));
        std::vector<std::string> want = {"draw draw_sprite 160 0 1248 794"};
        std::ostringstream glow1, part1, part2;
        glow1 << "draw draw_sprite_ext 161 0 1226 674 1 1 0 16777215 " << K().Var(heater, "heat1");
        // The glows are left out while the global lag is not 0; the flaps and the roll are drawn
        // in both rounds.
        if (lag == 0) want.push_back(glow1.str());
        // The heat as it stood when drawn: the step's heating ran before the Draw.
        char scale[32];
        std::snprintf(scale, sizeof scale, "%.10g", K().Var(roll, "image_xscale"));
        // The negative vertical scale makes the fill grow upwards from y 704: with red at 10 it
        // takes the top 10 rows of the sprite and covers about 10 px above that line.
        part1 << "draw draw_sprite_part_ext 237 0 0 0 186 " << red << " 1133 704 " << scale << " -" << scale
              << " 16777215 0.17";
        // The edge is a strip 3 rows high that moves up with the fill. With red at 10 it is cut
        // out at row 58 - 10 = 48 and drawn at y 703 - 10 = 693.
        part2 << "draw draw_sprite_part_ext 236 0 0 " << 58 - red << " 186 3 1133 " << 703 - red << " " << scale << " "
              << scale << " 16777215 0.5";
        want.push_back(part1.str());
        want.push_back(part2.str());
        want.push_back("draw draw_sprite_ext 159 1 1122 745 1 1 0 16777215 1");
        // Places 2 and 3 hold no roll, but their glows are still drawn, with an opacity of 0.
        if (lag == 0) want.push_back("draw draw_sprite_ext 161 1 1227 720 1 1 0 16777215 0");
        want.push_back("draw draw_sprite_ext 159 2 1122 791 1 1 0 16777215 1");
        if (lag == 0) want.push_back("draw draw_sprite_ext 161 2 1226 765 1 1 0 16777215 0");
        want.push_back("draw draw_sprite 156 0 1207 812");
        // Comparing whole lists checks the order as well, and the order is what puts the roll of
        // place 1 behind the flaps that come after it.
        EXPECT_EQ(mine, want);
    }
}

}  // namespace

namespace {

TEST_F(Grill, AHoveringPaperLiftsAndWrapsALyingRollAndItsLeavingUnwrapsIt) {
    for (double sprite : {239.0, 309.0}) {
        SCOPED_TRACE(sprite);
        Day(0);
        CInstance* roll = LandedRoll();
        ASSERT_NE(roll, nullptr);
        K().SetVar(roll, "sprite", sprite);
        K().Step(10);
        K().SetVar(roll, "chosen", 1);  // as the dragged paper chooses the roll under it
        K().Step(4);
        // The lift goes by 0.02 in scale and 2 px in height a step: after four steps 1.08 and -8.
        // The sprite is still the unwrapped one.
        EXPECT_NEAR(K().Var(roll, "scale"), 1.08, 1e-9);
        EXPECT_EQ(K().Var(roll, "y_chosen"), -8);
        EXPECT_EQ(K().Var(roll, "sprite"), sprite);
        K().Step();
        // The fifth step finishes the lift: the scale jumps back to 1, the roll stays 10 px up and
        // the sprite becomes the one below it in number, 238 for raw and 308 for toasted.
        EXPECT_EQ(K().Var(roll, "scale"), 1);
        EXPECT_EQ(K().Var(roll, "y_chosen"), -10);
        EXPECT_EQ(K().Var(roll, "sprite"), sprite - 1);
        K().Step(3);
        EXPECT_EQ(K().Var(roll, "sprite"), sprite - 1) << "it stays wrapped and lifted";
        EXPECT_EQ(K().Var(roll, "y_chosen"), -10);
        K().SetVar(roll, "chosen", 0);
        K().Step(4);
        // The way back mirrors the lift: the scale falls by 0.02 a step to 0.92 and the height
        // returns from -10 to -2. The fifth step then puts scale, height and sprite back.
        EXPECT_NEAR(K().Var(roll, "scale"), 0.92, 1e-9);
        EXPECT_EQ(K().Var(roll, "y_chosen"), -2);
        K().Step();
        EXPECT_EQ(K().Var(roll, "scale"), 1);
        EXPECT_EQ(K().Var(roll, "y_chosen"), 0);
        EXPECT_EQ(K().Var(roll, "sprite"), sprite);
        Restart();
    }
}

TEST_F(Grill, ARollLandedAboveFullSizeShrinksThroughTheHoverEndOnlyWhenPapersAreDraggedByHand) {
    // The hover end shrinks while the scale is above 1: from 1.02 one step brings it to 1, where it stops.
    for (double paket : {0.0, 1.0}) {
        SCOPED_TRACE(paket);
        Day(0, {{"up_paket", paket}});
        CInstance* roll = CounterRoll(1004, 662, -14);  // 12 px away: lands in its fourth step
        ASSERT_NE(roll, nullptr);
        // 12 px at the minimum speed of 4 take three steps and the fourth lands. The scale has
        // gone from 1.1 down by 4 * 0.02 to 1.02 by then, so the roll lands before it is back to
        // 1.
        K().Step(4);
        ASSERT_EQ(K().Var(roll, "done"), 1);
        EXPECT_NEAR(K().Var(roll, "scale"), 1.02, 1e-9);
        // Starts above any scale seen here, so the first step replaces it. The lowest value would
        // show a dip below 1 that the final value alone could hide.
        double lowest = 2;
        for (int n = 0; n < 12; ++n) {
            K().Step();
            lowest = std::min(lowest, K().Var(roll, "scale"));
        }
        if (paket == 0) {
            EXPECT_NEAR(lowest, 1, 1e-9);
            EXPECT_NEAR(K().Var(roll, "scale"), 1, 1e-9);
        } else {
            // At up_paket 1 the shrinking does not run for a landed roll, so the rest of the
            // flight's scale stays after twelve steps.
            EXPECT_NEAR(K().Var(roll, "scale"), 1.02, 1e-9) << "kept";
        }
        Restart();
    }
}

TEST_F(Grill, ACounterRollDrawsItsMarksOnlyWhereNoOtherObjectDoes) {
    struct Case {
        double heater, depth;
        bool land, ownMarks;
    };
    // Landed rolls at grill levels 0 and 1 leave their marks to obj_draw_dont.
    const Case cases[] = {{-1, -5, true, true}, {0, -14, true, false}, {0, -14, false, true}, {1, -14, false, true}};
    auto step = [this](CInstance* roll) {
        // Records a single frame and counts the draws of the mark in it. The position is read
        // after the step, because the mark goes where the roll stands when it is drawn, 73 px to
        // the right and 2 px down.
        K().ClearRecord();
        K().RecordDraws(true);
        K().Step();
        K().RecordDraws(false);
        const double x = K().Var(roll, "x"), y = K().Var(roll, "y");
        char line[96];
        std::snprintf(line, sizeof line, "draw draw_sprite 127 2 %.10g %.10g", x + 73, y + 2);
        EXPECT_TRUE(K().Lines("draw draw_sprite 128 ").empty()) << "no second mark";
        return K().Lines(line).size();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.heater) + (c.land ? " landed" : " flying"));
        Day(c.heater, {{"up_dont", 1}});
        // From (800, 600) it is about 217 px to place 1. At levels 0 and 1 that is 21.7 px a step,
        // ten steps of flight, so a roll not waited for is still flying in both measured frames.
        CInstance* roll = CounterRoll(800, 600, c.depth);
        ASSERT_NE(roll, nullptr);
        K().SetVar(roll, "dont1", 2);
        if (c.land) Land(roll);
        EXPECT_EQ(step(roll), 1u) << "the mark is drawn once, by the roll or by the drawer";
        // Without the drawer only the roll's own marks are left.
        for (CInstance* drawer : K().Instances(asset::obj_draw_dont)) K().Call("instance_destroy", {double(drawer->id)});
        EXPECT_EQ(step(roll), c.ownMarks ? 1u : 0u);
        Restart();
    }
}

TEST_F(GrillRolls, OnTheGrillsFirstDaysAHeldRollShowsWhereToDropIt) {
    struct Case {
        double level, heaterDay;
        bool place1Taken, hint;
    };
    // The hint needs level 0 and a recent purchase: on day 2 it shows for a grill with heater_day
    // 1 but not for one with heater_day 0. With place 1 taken it has to move on to place 2.
    const Case cases[] = {{0, 1, false, true}, {0, 1, true, true}, {0, 0, false, false}, {1, 1, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " bought on day " + std::to_string(c.heaterDay));
        Day(c.level, {{"heater_day", c.heaterDay}});
        if (c.place1Taken) K().SetGlobal("place1", 1);
        CInstance* roll = Lying(1);
        ASSERT_NE(roll, nullptr);
        // Recording stays on while the roll is carried, so the hint is caught in whichever frame
        // it is drawn.
        K().RecordDraws(true);
        K().Step();
        EXPECT_TRUE(K().Lines("draw draw_sprite_ext 239 5 ").empty()) << "not while it lies";
        K().ClearRecord();
        Carry(roll, 1226, 660, 1300, 600);
        K().RecordDraws(false);
        const std::string at = c.place1Taken ? "998 717" : "1004 674";
        // The hint is repeated in several frames, so the check is whether it was drawn and not how
        // often.
        EXPECT_EQ(K().Lines("draw draw_sprite_ext 239 5 " + at + " 1 1 90 16777215 0.35").size() > 0, c.hint);
        Restart();
    }
}

TEST_F(GrillRolls, AtLevelZeroTheRollDrawsItsToastingAndThenItsBurning) {
    K().Window(160, 78);
    Day(0);
    CInstance* roll = Lying(1);
    ASSERT_NE(roll, nullptr);
    K().RecordDraws(true);
    K().Step();
    const double red = K().Var(roll, "red");
    char fill[128];
    std::snprintf(fill, sizeof fill, "draw draw_sprite_part_ext 237 0 0 0 186 %.10g 1133 704 ", red);
    EXPECT_EQ(K().Lines(fill).size(), 1u) << fill;
    K().RecordDraws(false);
    // The limit of 450 leaves room above the 394 steps that toasting takes at this level.
    ASSERT_GT(Until(roll, "toasted", 1, 450), 0);
    K().Step(9);
    K().ClearRecord();
    K().RecordDraws(true);
    K().Step();
    K().RecordDraws(false);
    // In black now, the fill at 0.35 and the edge at 0.6 (the scales are the roll's, in single precision).
    std::snprintf(fill, sizeof fill, "draw draw_sprite_part_ext 237 0 0 0 186 %.10g 1133 704 ", K().Var(roll, "black"));
    const std::vector<std::string> fills = K().Lines(fill);
    ASSERT_EQ(fills.size(), 1u) << fill;
    // The last two words of the line are the colour and the opacity, so this tail of seven
    // characters says colour 0 at 0.35.
    EXPECT_EQ(fills[0].substr(fills[0].size() - 7), " 0 0.35");
    const std::vector<std::string> edges = K().Lines("draw draw_sprite_part_ext 236 ");
    ASSERT_EQ(edges.size(), 1u);
    EXPECT_EQ(edges[0].substr(edges[0].size() - 6), " 0 0.6");
}

TEST_F(GrillRolls, WhilePausedNoGrillRollAnswersAPress) {
    Day(0);
    CInstance* roll = Lying(1);
    ASSERT_NE(roll, nullptr);
    K().SetVar(One(asset::obj_pause), "visible", 0);
    K().ClearRecord();
    // The press lies 14 px above the middle of the roll and would pick it up in a running kitchen.
    // Paused, the roll must not even note the pointer in mo_i.
    K().Press(0, 1226, 660);
    K().Step();
    K().Release(0);
    EXPECT_EQ(K().Var(roll, "mode"), 1);
    EXPECT_EQ(K().Var(roll, "mo_i"), -1);
    EXPECT_TRUE(Sounds(1099).empty());
}

}  // namespace
}  // namespace VH_UNITY_ID
