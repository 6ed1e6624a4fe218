// Customers through the harness: the spawner's arrivals and places, the looks, the walk-in, the
// customer at the counter and the walk-out, driven by the alarms, the steps and the mouse.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "content/asset_indices.h"
#include "game/base/struct_literal.h"
#include "game/base/values.h"
#include "runner/core/builtin_table.h"
#include "runner/core/gc_globals.h"
#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"
#include "runner/core/variable_names.h"
#include "tests/game/kitchen_fixture.h"

namespace VH_UNITY_ID {

namespace {

// Calls of draw_sprite_ext made with each instance as self.
std::map<QBObjectBase*, int> g_draws;
// Null means the builtin table still holds its own handler. A test that counts draws sets this,
// and TearDown reads it to decide whether there is something to put back.
BuiltinHandler g_drawSprite = nullptr;
// Counts the call under the drawing instance and then forwards it unchanged, so the frame is drawn
// as usual. It calls through g_drawSprite without a null check, so that pointer must be set before
// this function goes into the table.
void CountDraw(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
    ++g_draws[self];
    g_drawSprite(result, self, other, argc, args);
}

// {is, mo_i}, as the fries station hands a bag its slot and pointer.
RValue* BagLiteral(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue** args) {
    // The struct being built is self here; the two arguments become its members in the order in
    // which the callers list them, {1, -1} giving is = 1 and mo_i = -1.
    vhl::Set(self, Code_Variable_Find("is"), vhl::Arg(argc, args, 0));
    vhl::Set(self, Code_Variable_Find("mo_i"), vhl::Arg(argc, args, 1));
    return result;
}

// {to: to}, as the customers' own literals build it.
RValue* PlaceLiteral(QBObjectBase* self, QBObjectBase*, RValue* result, int argc, RValue** args) {
    vhl::Set(self, Code_Variable_Find("to"), vhl::Arg(argc, args, 0));
    return result;
}

// Fixture for a kitchen day with customers. Day starts the day, Arrive makes the spawner send one
// walk-in, WalkIn steps until that one has become the customer at the counter, and CustomerAt
// chains the three for a chosen place. Places are the spawner's variables p1 to p5, where 0 is
// free and 1 is taken.
class Customers : public KitchenTest {
protected:
    // A small window: the room is the same and its drawing costs less.
    void SetUp() override { K().Window(200, 98); }
    // Puts the counted builtin back before the base class tears down, so that a later test in the
    // same process does not run through CountDraw. Clearing the pointer marks the table as
    // restored.
    void TearDown() override {
        if (g_drawSprite) Builtin_ReplaceHandler("draw_sprite_ext", g_drawSprite);
        g_drawSprite = nullptr;
        KitchenTest::TearDown();
    }

    // A working day at an expansion level, with the day's globals the test gives first.
    void Day(double day, double level = 0, std::initializer_list<std::pair<const char*, double>> globals = {}) {
        // As the board does before it opens the kitchen: the customers' textures are loaded first
        // (the start-up steps run before the day's globals are set).
        K().Boot();
        K().Call("texturegroup_load", {"tg_zbon"});
        // Loading goes on over several steps, so the status is polled after each one, for at most
        // 600. Status 2 is loaded and 3 is fetched; both end the wait.
        for (int n = 0; n < 600 && K().CallReal("texturegroup_get_status", {"tg_zbon"}) < 2; ++n) K().Step();
        // A failed ASSERT returns from the function it stands in, which is why Day returns void.
        ASSERT_GE(K().CallReal("texturegroup_get_status", {"tg_zbon"}), 2);
        K().SetGlobal("day", day);
        K().SetGlobal("up_wasa3", level);
        // The test's own globals are written after day and up_wasa3 and before Start, so an entry
        // in the list can also override those two.
        for (const auto& [name, value] : globals) K().SetGlobal(name, value);
        K().Start();
        // The frame-rate probe measures this machine, not the game: a loaded test machine must not
        // count as a slow device.
        for (CInstance* probe : K().Instances(asset::obj_lag)) K().Call("instance_destroy", {double(probe->id)});
        // Cleared after the probes are gone, so that no reading of theirs is left in it.
        K().SetGlobal("lag", 0);
    }
    // Gives null before a day has started or when the room has no spawner.
    CInstance* Spawner() {
        const auto all = K().Instances(asset::obj_zbayen);
        return all.empty() ? nullptr : all[0];
    }
    // The newest instance of an object, null when there is none.
    // instance_create_depth with {to: to}, as the game creates its customers.
    CInstance* CreateAt(int object, double x, double y, double depth, double to) {
        // PlaceLiteral runs as the constructor of the new struct, with `to` as its one argument.
        // The struct travels as the fifth argument of instance_create_depth, which gives the new
        // instance the struct's variables.
        LocalValue place = game::NewStruct("test_place_literal", PlaceLiteral, Variable_GlobalObject(), {to});
        LocalValue id = K().Call("instance_create_depth", {x, y, depth, double(object), place});
        // The builtin returns an instance id, which is looked up again to get the pointer the
        // tests work with.
        return Instance_FindById(RValue_ToInt32(id.get()));
    }
    // What the counter customer's User Event 1 hands the walk-out after its Create.
    void GiveLook(CInstance* i, int id, double coins = 0) {
        // The sprites are found by name, so id 12 gives spr_zbon_body_12, spr_zbon_head_12 and
        // spr_zbon_eyes_12. An id without such sprites would leave -1, the result of
        // asset_get_index for an unknown name.
        const std::string n = std::to_string(id);
        K().SetVar(i, "zbon_id", id);
        K().SetVar(i, "body", K().CallReal("asset_get_index", {("spr_zbon_body_" + n).c_str()}));
        K().SetVar(i, "head", K().CallReal("asset_get_index", {("spr_zbon_head_" + n).c_str()}));
        K().SetVar(i, "eyes", K().CallReal("asset_get_index", {("spr_zbon_eyes_" + n).c_str()}));
        K().SetVar(i, "blink", 0);
        K().SetVar(i, "mood", 0);
        K().SetVar(i, "coins", coins);
    }
    // A stopped alarm reads -1, which is how the tests tell one that is off from one still
    // counting.
    double Alarm(CInstance* i, int n) { return game::Alarm(i, n); }
    void SetAlarm(CInstance* i, int n, double steps) { game::SetAlarm(i, n, steps); }
    // The spawner's arrival fires in the next step; the walk-in it made, or null.
    CInstance* Arrive() {
        // Earlier walk-ins may still be on their way, so a new arrival is recognised by the count
        // going up. Newest alone would return one of the earlier ones when the spawner sends
        // nobody.
        const int before = int(K().Instances(asset::obj_zbon_come).size());
        // An alarm set to 1 runs out in the very next step, so this replaces waiting for the
        // spawner's own interval.
        SetAlarm(Spawner(), 0, 1);
        K().Step();
        return int(K().Instances(asset::obj_zbon_come).size()) > before ? Newest(asset::obj_zbon_come) : nullptr;
    }
    // Steps until the walk-in has handed over (at most `limit` steps); the customer at the counter.
    CInstance* WalkIn(CInstance* walker, int limit = 1200) {
        // Read before the loop, because the walk-in is gone once it has handed over. Its place is
        // what identifies the customer who follows it.
        const double to = K().Var(walker, "to");
        for (int n = 0; n < limit && !K().Instances(asset::obj_zbon_come).empty(); ++n) {
            bool there = false;
            // The walker is compared by address with the live instances and not read, so the check
            // also holds after it has been destroyed.
            for (CInstance* w : K().Instances(asset::obj_zbon_come)) there |= w == walker;
            if (!there) break;
            K().Step();
        }
        // Others may be standing at the counter already, so the customer is picked by place and
        // not by age. Null means that nobody stands at that place when the stepping ends.
        for (CInstance* c : K().Instances(asset::obj_zbon))
            if (K().Var(c, "to") == to) return c;
        return nullptr;
    }
    // A customer waiting at place `to` of level 0 on day 2 (the other places are taken first).
    CInstance* CustomerAt(int to, std::initializer_list<std::pair<const char*, double>> globals = {}) {
        Day(2, 0, globals);
        // With one place free the spawner's draw has a single outcome. For to = 3 this sets p1 =
        // 1, p2 = 1 and p3 = 0, and the arrival itself then sets p3 to 1.
        for (int k = 1; k <= 3; ++k) K().SetVar(Spawner(), ("p" + std::to_string(k)).c_str(), k == to ? 0 : 1);
        CInstance* walker = Arrive();
        if (!walker) return nullptr;
        CInstance* customer = WalkIn(walker);
        // Frees the two places that were blocked artificially. The customer's own place stays
        // taken, since it is his until he leaves.
        for (int k = 1; k <= 3; ++k)
            if (k != to) K().SetVar(Spawner(), ("p" + std::to_string(k)).c_str(), 0);
        return customer;
    }
    // Call it once in a test. A second call would save CountDraw itself as the handler to forward
    // to, and the first draw after that would call itself without end.
    void CountDraws() {
        K().Boot();
        int id = -1;
        ASSERT_TRUE(Function_ResolveName("draw_sprite_ext", &id));
        // The original handler has to be saved before the replacement goes in, since CountDraw and
        // TearDown both depend on it.
        g_drawSprite = Builtin_EntryAt(id)->handler;
        Builtin_ReplaceHandler("draw_sprite_ext", &CountDraw);
    }
    double Index(CInstance* i, const char* name, int n) {
        LocalValue v = vhl::ReadIndex(i, Code_Variable_Find(name), n);
        return RValue_ToReal(v.get());
    }
    // Tells a variable that was never given a value from one that holds 0. Both kinds count as
    // unset.
    bool Unset(CInstance* i, const char* name) {
        LocalValue v = vhl::Read(i, Code_Variable_Find(name));
        return RValue_Kind(v.get()) == KIND_UNSET || RValue_Kind(v.get()) == KIND_UNDEFINED;
    }
    // An instance counts as gone as soon as the list of live instances of its object no longer
    // holds it.
    bool Exists(CInstance* i) {
        for (CInstance* j : K().Instances(i->objectIndex))
            if (j == i) return true;
        return false;
    }
};

// --- the spawner -----------------------------------------------------------------------------------

TEST_F(Customers, DayOneWaitsForTheFirstSandwichThenAddsThreeHundredStepsToEachInterval) {
    Day(1);
    CInstance* spawner = Spawner();
    ASSERT_NE(spawner, nullptr);
    // No arrival is scheduled on day one: the alarm is off, and the 200 steps below confirm that
    // nobody comes.
    EXPECT_EQ(Alarm(spawner, 0), -1);
    EXPECT_EQ(K().Var(spawner, "done_learn"), 0);
    K().Step(200);
    EXPECT_TRUE(K().Instances(asset::obj_zbon_come).empty());

    // What the first wrapped sandwich of the day does.
    K().SetVar(spawner, "done_learn", 1);
    // An alarm of 30 fires in the 30th step, so 29 steps must bring nobody and one more must bring
    // the customer.
    SetAlarm(spawner, 0, 30);
    K().Step(29);
    EXPECT_TRUE(K().Instances(asset::obj_zbon_come).empty());
    K().Step();
    EXPECT_EQ(K().Instances(asset::obj_zbon_come).size(), 1u);
    const double next = K().Var(spawner, "next_zbon_alarm");
    // The usual interval of 360 to 840 steps is lengthened by 300 on day one, so with the
    // allowance of 2 the value lies between 658 and 1138.
    EXPECT_GE(next, 360 - 2 + 300);
    EXPECT_LE(next, 840 - 2 + 300);
    // The alarm was set again in the step that just ended and has not been counted down yet, so it
    // still equals the stored interval.
    EXPECT_EQ(Alarm(spawner, 0), next);
}

TEST_F(Customers, TheFirstArrivalOfALaterDayComesBetween534And834StepsAfterTheDayStarts) {
    Day(2);
    CInstance* spawner = Spawner();
    const double first = Alarm(spawner, 0);
    EXPECT_GE(first, 534);
    EXPECT_LE(first, 834);
    // Checked before the value, so that a variable really set to 0 is not confused with one that
    // was never set.
    EXPECT_FALSE(Unset(spawner, "next_zbon_alarm"));
    EXPECT_EQ(K().Var(spawner, "next_zbon_alarm"), 0);
    // Stops one step short of the alarm, so that the next single step pins the arrival to the
    // exact step.
    K().Step(int(first) - 1);
    EXPECT_TRUE(K().Instances(asset::obj_zbon_come).empty());
    K().Step();
    ASSERT_EQ(K().Instances(asset::obj_zbon_come).size(), 1u);
    EXPECT_EQ(K().Var(spawner, "zbon_count"), 1);
}

// Level 2 opens five places. The first arrival of day 11 is a special case with its own start and
// place, while the three after it follow the ordinary rules.
TEST_F(Customers, AtTheLargestCounterTheSpawnerHidesAndDayElevenSendsTheFirstCustomerToPlaceOne) {
    Day(11, 2, {{"up_sh7ad", 0}});
    CInstance* spawner = Spawner();
    EXPECT_EQ(K().Var(spawner, "visible"), 0);
    EXPECT_EQ(K().Var(spawner, "sprite_index"), -4);
    EXPECT_EQ(K().Var(spawner, "x"), 1900);
    EXPECT_EQ(K().Var(spawner, "y"), 0);
    for (const char* p : {"p1", "p2", "p3", "p4", "p5"}) EXPECT_EQ(K().Var(spawner, p), 0) << p;

    CInstance* first = Arrive();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(K().Var(first, "to"), 1);
    // The walk-in already moves in the step that creates it, so the point of creation is read from
    // xstart and ystart and not from x and y.
    EXPECT_EQ(K().Var(first, "xstart"), 2000);
    EXPECT_EQ(K().Var(first, "ystart"), 400);
    EXPECT_EQ(K().Var(first, "depth"), 299);
    EXPECT_EQ(K().Var(spawner, "p1"), 1);
    // One place of five is taken by now, so three more arrivals still find a free one and none of
    // them can come back null.
    for (int n = 0; n < 3; ++n) {
        CInstance* later = Arrive();
        ASSERT_NE(later, nullptr);
        EXPECT_EQ(K().Var(later, "xstart"), 1930);
        // The depth follows the place: place 4 gives 296, and the 299 of the first customer is the
        // same rule for place 1.
        EXPECT_EQ(K().Var(later, "depth"), 300 - K().Var(later, "to"));
    }
}

TEST_F(Customers, WithOnePlaceFreeTheNewcomerTakesItWhateverTheSeed) {
    Day(2);
    CInstance* spawner = Spawner();
    for (int seed = 1; seed <= 20; ++seed) {
        // Seeding right before the arrival makes the draw repeatable, so a failure can be traced
        // to the seed that is printed.
        K().Call("random_set_seed", {seed});
        // The flags are set anew in each round because the arrival of the round before has marked
        // place 2 as taken. The earlier walk-ins stay in the room and have no influence on the
        // choice.
        K().SetVar(spawner, "p1", 1);
        K().SetVar(spawner, "p2", 0);
        K().SetVar(spawner, "p3", 1);
        CInstance* walker = Arrive();
        ASSERT_NE(walker, nullptr) << seed;
        EXPECT_EQ(K().Var(walker, "to"), 2) << seed;
        EXPECT_EQ(K().Var(spawner, "p2"), 1);
    }
}

TEST_F(Customers, PlaceDrawsFollowTheLevelWeights) {
    Day(2, 2);
    CInstance* spawner = Spawner();
    std::map<int, int> count;
    // At these weights 400 draws give about 48, 64, 72, 88 and 128 customers for places 1 to 5.
    // The limits below leave room for chance around those numbers.
    for (int n = 0; n < 400; ++n) {
        // With all five places free, each weight takes part in the draw. A place left taken would
        // shift its share to the others.
        for (const char* p : {"p1", "p2", "p3", "p4", "p5"}) K().SetVar(spawner, p, 0);
        CInstance* walker = Arrive();
        ASSERT_NE(walker, nullptr);
        ++count[int(K().Var(walker, "to"))];
        // Removes the walk-in so that 400 of them do not pile up and reach the counter. Its place
        // is not given back by this, hence the reset at the top of the loop.
        K().Call("instance_destroy", {}, walker);
    }
    // 12, 16, 18, 22 and 32 %: place 5 comes most, place 1 least.
    EXPECT_EQ(count.size(), 5u);
    EXPECT_GT(count[5], count[4]);
    EXPECT_GT(count[4], count[1]);
    EXPECT_GT(count[5], 90);
    EXPECT_LT(count[1], 80);
}

TEST_F(Customers, AFullCounterStopsArrivalsUntilACustomerLeaves) {
    Day(2);
    CInstance* spawner = Spawner();
    std::set<double> places;
    // Level 0 has three places, so three arrivals fill the counter. Collecting them in a set makes
    // the order in which they are drawn irrelevant.
    for (int n = 0; n < 3; ++n) places.insert(K().Var(Arrive(), "to"));
    EXPECT_EQ(places, (std::set<double>{1, 2, 3}));
    EXPECT_EQ(Arrive(), nullptr);
    EXPECT_EQ(Alarm(spawner, 0), -1);
    // An interval is drawn and stored although the alarm stays off. It is the basis from which a
    // departure restarts the arrivals.
    const double next = K().Var(spawner, "next_zbon_alarm");
    EXPECT_GE(next, 360 - 3);

    // The first to reach the counter leaves, as a payment makes him.
    CInstance* customer = nullptr;
    for (int n = 0; n < 1500 && !customer; ++n) {
        K().Step();
        customer = Newest(asset::obj_zbon);
    }
    ASSERT_NE(customer, nullptr);
    const double to = K().Var(customer, "to");
    // User Event 1 sends the customer away: it frees his place, removes him and creates the
    // walk-out that restarts the spawner's alarm.
    K().Call("event_user", {1}, customer);
    EXPECT_EQ(K().Var(spawner, ("p" + std::to_string(int(to))).c_str()), 0);
    const double restarted = Alarm(spawner, 0);
    // The restart lies between half the stored interval and the whole of it. An interval of 601
    // would give 300 to 601, because the half is cut to a whole number.
    EXPECT_GE(restarted, std::max(1.0, std::trunc(0.5 * next)));
    EXPECT_LE(restarted, next);

    // A running arrival is left alone by the next one to leave.
    CInstance* second = nullptr;
    for (int n = 0; n < 1500 && !second; ++n) {
        K().Step();
        second = Newest(asset::obj_zbon);
    }
    ASSERT_NE(second, nullptr);
    // A value that cannot be mistaken for a fresh draw by accident: if the second departure
    // restarted the alarm, it would hardly come out at exactly 500.
    SetAlarm(spawner, 0, 500);
    K().Call("event_user", {1}, second);
    EXPECT_EQ(Alarm(spawner, 0), 500);
}

TEST_F(Customers, ALeaveRestartOfAOneStepIntervalIsAtLeastOneStep) {
    Day(2);
    CInstance* spawner = Spawner();
    for (int seed = 1; seed <= 8; ++seed) {
        K().Call("random_set_seed", {seed});
        // Half of 1 is cut to 0, so without the lower limit the restart could give 0. The limit
        // lifts it to 1, which is also the upper end, so each seed must give the same result.
        K().SetVar(spawner, "next_zbon_alarm", 1);
        // The alarm has to be off, since a departure leaves a running one as it is.
        SetAlarm(spawner, 0, -1);
        // The restart comes with the creation of the walk-out, so the test needs no customer at
        // the counter for it.
        CreateAt(asset::obj_zbon_leave, 900, 400, 280, 2);
        EXPECT_EQ(Alarm(spawner, 0), 1) << seed;
    }
}

TEST_F(Customers, TheLastSevenSecondsOfTheDayBringNobody) {
    Day(2);
    CInstance* spawner = Spawner();
    CInstance* clock = Newest(asset::obj_oclock);
    ASSERT_NE(clock, nullptr);
    K().SetVar(clock, "minutes", 0);
    K().SetVar(clock, "seconds", 7);
    SetAlarm(clock, 0, -1);  // the clock held at 0:07, so the day does not end under the test
    EXPECT_EQ(Arrive(), nullptr);
    EXPECT_LE(Alarm(spawner, 0), 0);  // not armed again
    // Longer than the longest ordinary interval of 840 steps, so an arrival that had only been
    // postponed would show up here.
    K().Step(900);
    EXPECT_TRUE(K().Instances(asset::obj_zbon_come).empty());
    // One second more is on the other side of the limit. This also shows that it was the clock,
    // and not something else in the set-up, that kept customers away.
    K().SetVar(clock, "seconds", 8);
    EXPECT_NE(Arrive(), nullptr);
}

TEST_F(Customers, AnArrivalWaitsForTheCustomersTextures) {
    SKIP_WITHOUT("texturegroup_get_status");
    SKIP_WITHOUT("texturegroup_unload");
    Day(2);
    CInstance* spawner = Spawner();
    K().Call("texturegroup_unload", {"tg_zbon"});
    // The unload settles at the load manager's next update.
    for (int n = 0; n < 5 && K().CallReal("texturegroup_get_status", {"tg_zbon"}) != 0; ++n) K().Step();
    ASSERT_EQ(K().CallReal("texturegroup_get_status", {"tg_zbon"}), 0);
    SetAlarm(spawner, 0, -1);
    // The arrival is put off, not lost: nobody is created and the alarm is set to try again 15
    // steps later.
    EXPECT_EQ(Arrive(), nullptr);
    EXPECT_EQ(Alarm(spawner, 0), 15);
    const double status = K().CallReal("texturegroup_get_status", {"tg_zbon"});
    // The group was at 0 before, so a status of 1 or more means that the attempted arrival itself
    // asked for the textures.
    EXPECT_GE(status, 1);
    // The load may already have finished within that step. The shorter retry of 2 steps can be
    // seen only while the group is still loading.
    if (status == 1) {
        EXPECT_EQ(Arrive(), nullptr);
        EXPECT_EQ(Alarm(spawner, 0), 2);
    }
}

TEST_F(Customers, TheThiefChecksRunAtThiefLevelsZeroAndOneOnly) {
    Day(10, 0, {{"up_thief", 0}});
    CInstance* spawner = Spawner();
    EXPECT_NEAR(K().Var(spawner, "thief_chance"), 0.065, 1e-9);
    EXPECT_EQ(Alarm(spawner, 2), 600);
    // Brings the check forward from 600 steps to the next one. The check sets its own alarm to 770
    // and raises the chance by 0.015, from 0.065 to 0.08.
    SetAlarm(spawner, 2, 1);
    K().Step();
    EXPECT_EQ(Alarm(spawner, 2), 770);
    EXPECT_NEAR(K().Var(spawner, "thief_chance"), 0.08, 1e-9);

    // Sent on request: a visit costs 0.6 of the chance (not below 0); one already there raises it.
    SetAlarm(spawner, 1, 1);
    K().Step();
    ASSERT_EQ(K().Instances(asset::obj_thief).size(), 1u);
    // Where he was made (he walks off in the same step).
    CInstance* thief = K().Instances(asset::obj_thief)[0];
    EXPECT_EQ(K().Var(thief, "xstart"), 210);
    EXPECT_EQ(K().Var(thief, "ystart"), 370);
    EXPECT_EQ(K().Var(thief, "depth"), 260);
    // 0.08 - 0.6 would be negative and is held at 0. That gives an exact 0, so no tolerance is
    // needed here as it is for the sums.
    EXPECT_EQ(K().Var(spawner, "thief_chance"), 0);
    SetAlarm(spawner, 1, 1);
    K().Step();
    EXPECT_EQ(K().Instances(asset::obj_thief).size(), 1u);
    // The second request finds the thief still in the room, so no other is made and the chance
    // rises from 0 by 0.015.
    EXPECT_NEAR(K().Var(spawner, "thief_chance"), 0.015, 1e-9);
    Restart();

    Day(10, 0, {{"up_thief", 2}});
    // At this level the spawner does not even create the variable, so the test looks for a missing
    // value and not for 0.
    EXPECT_TRUE(Unset(Spawner(), "thief_chance"));
    EXPECT_EQ(Alarm(Spawner(), 2), -1);
}

TEST_F(Customers, HeyCallsAlternateAfterTheFirstRandomOneAtTheEffectsVolume) {
    Day(2, 0, {{"up_sh7ad", 0}, {"vol1", 0.5}});
    CInstance* spawner = Spawner();
    EXPECT_EQ(K().Var(spawner, "last_sound_hey"), -1);
    std::vector<std::string> calls;
    for (int n = 0; n < 5; ++n) {
        // The record is emptied in each round, so the single sound line found afterwards belongs
        // to this round's call.
        K().ClearRecord();
        SetAlarm(spawner, 3, 1);
        K().Step();
        const auto lines = K().Lines(" sound ");
        ASSERT_EQ(lines.size(), 1u);
        // The text before "sound" is cut off because it differs from step to step, and two calls
        // of the same sound would otherwise not compare equal.
        calls.push_back(lines[0].substr(lines[0].find("sound")));
    }
    const std::string hey1 = "sound 109 1 0 0.5", hey2 = "sound 110 1 0 0.5";
    ASSERT_TRUE(calls[0] == hey1 || calls[0] == hey2) << calls[0];
    // The first call may be either sound, so the rule is checked between neighbours: each call
    // must differ from the one before it.
    for (size_t n = 1; n < calls.size(); ++n) EXPECT_NE(calls[n], calls[n - 1]) << n;
    for (const std::string& c : calls) EXPECT_TRUE(c == hey1 || c == hey2) << c;
}

// --- looks -----------------------------------------------------------------------------------------

TEST_F(Customers, LooksAvoidTheLastTenCustomersAndPairPartnersOfTheLastSeven) {
    // Seeded before the day starts, so that the whole run of 300 looks is the same each time.
    K().Seed(7);
    Day(20, 0, {{"up_sh7ad", 0}});
    CInstance* spawner = Spawner();
    // The entry at index 0 is a filler, so that ids[n] is the n-th customer and matches the
    // spawner's zbon_id_[n]. The n - k >= 1 conditions below keep it out of the comparisons.
    std::vector<int> ids{0};
    bool afterBeggar = false;
    for (int n = 1; n <= 300; ++n) {
        for (const char* p : {"p1", "p2", "p3"}) K().SetVar(spawner, p, 0);
        CInstance* walker = Arrive();
        ASSERT_NE(walker, nullptr) << n;
        const int id = int(K().Var(walker, "zbon_id"));
        ids.push_back(id);
        EXPECT_EQ(Index(spawner, "zbon_id_", n), id);
        EXPECT_TRUE((id >= 1 && id <= 36) || id == 37) << id;
        const double chance = K().Var(spawner, "sh7ad_chance");
        EXPECT_LE(chance, 1);
        if (id == 37) {
            // Meeting the beggar uses up the chance, so he could not come again unless it were
            // given back.
            EXPECT_EQ(chance, 0) << n;
            afterBeggar = true;
            // The beggar's walk-out gives the chance back.
            K().SetVar(spawner, "sh7ad_chance", 0.1);
        }
        for (int k = 1; k <= 10 && n - k >= 1; ++k) EXPECT_NE(ids[n - k], id) << "customer " << n;
        if (id != 37) {
            // Partners are an odd id and the even one after it: 5 gives 6, and 6 gives 5.
            const int partner = id % 2 ? id + 1 : id - 1;
            for (int k = 1; k <= 7 && n - k >= 1; ++k) EXPECT_NE(ids[n - k], partner) << "customer " << n;
            // Integer division maps both members to the same variable. For id 5, (5 + 1) / 2 * 2
            // is 6, and for id 6, (6 + 1) / 2 * 2 is 6 too, so both read double_5_6. It holds the
            // member that came last.
            EXPECT_EQ(K().Var(spawner, ("double_" + std::to_string((id + 1) / 2 * 2 - 1) + "_" +
                                        std::to_string((id + 1) / 2 * 2))
                                           .c_str()),
                      id);
        }
        // The sprites follow the id by name.
        EXPECT_EQ(K().Var(walker, "body"),
                  K().CallReal("asset_get_index", {("spr_zbon_body_" + std::to_string(id)).c_str()}));
        EXPECT_EQ(K().Var(walker, "eyes"),
                  K().CallReal("asset_get_index", {("spr_zbon_eyes_" + std::to_string(id)).c_str()}));
        // The walk-in is removed before it can reach the counter. Its look stays in the spawner's
        // list, which is what the next draws avoid.
        K().Call("instance_destroy", {}, walker);
    }
    EXPECT_EQ(K().Var(spawner, "zbon_count"), 300);
    // Without this the checks for id 37 could pass simply because he never came.
    EXPECT_TRUE(afterBeggar);
}

TEST_F(Customers, APairAlternatesItsMembers) {
    Day(2);
    CInstance* spawner = Spawner();
    // Over a day, each time the pair (5, 6) comes up it is the other member than the time before.
    for (int n = 0; n < 200; ++n) {
        for (const char* p : {"p1", "p2", "p3"}) K().SetVar(spawner, p, 0);
        CInstance* walker = Arrive();
        const int id = int(K().Var(walker, "zbon_id"));
        K().Call("instance_destroy", {}, walker);
        if (id != 5 && id != 6) continue;
        // The next time this pair is chosen it yields the other member.
        const double flag = K().Var(spawner, "double_5_6");
        // The flag names the member that has just come, which is how the next draw of the pair
        // knows to give the other one.
        EXPECT_EQ(flag, id);
    }
    std::vector<int> fives;
    // A second pass over the spawner's own list, which starts at index 1, gathers the appearances
    // of this pair in order.
    for (int n = 1; n <= 200; ++n) {
        const int id = int(Index(spawner, "zbon_id_", n));
        if (id == 5 || id == 6) fives.push_back(id);
    }
    // With fewer than two appearances the loop below would compare nothing and pass.
    ASSERT_GE(fives.size(), 2u);
    for (size_t n = 1; n < fives.size(); ++n) EXPECT_NE(fives[n], fives[n - 1]);
}

TEST_F(Customers, OnDayElevenTheFirstCustomerIsTheBeggarAndHisEyesSwap) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        K().Seed(seed);
        Day(11, 0, {{"up_sh7ad", 0}});
        CInstance* beggar = Arrive();
        ASSERT_NE(beggar, nullptr);
        EXPECT_EQ(K().Var(beggar, "zbon_id"), 37);
        EXPECT_EQ(K().Var(beggar, "glow_y"), 220);
        EXPECT_EQ(K().Var(beggar, "eyes"), 382);
        EXPECT_EQ(K().Var(beggar, "body"), asset::spr_zbon_body_37);
        // Alarm 1 drives the change of eyes. It starts at 2, which is why the first swap below
        // comes after exactly 2 steps.
        EXPECT_EQ(Alarm(beggar, 1), 2);
        EXPECT_EQ(K().Var(Spawner(), "sh7ad_chance"), 0);
        EXPECT_EQ(K().Var(Spawner(), "sh7ad_count"), 1);
        int last = 0;
        double eyes = 382;
        std::vector<int> swaps;
        // 400 steps are enough for three swaps even at the slowest pace: they would come at steps
        // 2, 152 and 302.
        for (int n = 1; n <= 400 && Exists(beggar); ++n) {
            K().Step();
            const double now = K().Var(beggar, "eyes");
            // The distance is taken before `last` moves on. Swaps at steps 2 and 80 are stored as
            // 2 and 78.
            if (now != eyes) swaps.push_back(n - last), last = n;
            eyes = now;
            EXPECT_TRUE(now == 382 || now == 383);
        }
        ASSERT_GE(swaps.size(), 3u);
        EXPECT_EQ(swaps[0], 2);
        // Starts at 1 because the first entry is the fixed delay of 2 and not one of the random
        // intervals.
        for (size_t k = 1; k < swaps.size(); ++k) {
            EXPECT_GE(swaps[k], 45);
            EXPECT_LE(swaps[k], 150);
        }
        // Each seed needs its own first customer of day 11, so the game is started over.
        Restart();
    }
}

TEST_F(Customers, EyesBlinkClosedForSixToFifteenStepsAndOpenForThirtyToTwoHundred) {
    Day(2);
    CInstance* walker = Arrive();
    ASSERT_NE(walker, nullptr);
    EXPECT_EQ(K().Var(walker, "blink"), 0);
    EXPECT_GE(Alarm(walker, 0), 0);
    EXPECT_LE(Alarm(walker, 0), 200);
    double blink = 0;
    int since = 0;
    std::vector<std::pair<double, int>> phases;
    // Long enough for three complete phases at their longest: 200 open, 15 closed and 200 open
    // make 415 steps.
    for (int n = 0; n < 450; ++n) {
        K().Step();
        ++since;
        const double now = K().Var(walker, "blink");
        // The pair holds the value that has just ended and how long it lasted, so `blink` must be
        // updated after this line.
        if (now != blink) phases.push_back({blink, since}), since = 0;
        blink = now;
    }
    ASSERT_GE(phases.size(), 3u);
    // The first phase is left out, since it runs on the alarm set at creation, which may be
    // shorter than the 30 steps of an ordinary open phase.
    for (size_t k = 1; k < phases.size(); ++k) {
        // A blink value of 3 is the closed eye, and the shorter range applies to it.
        if (phases[k].first == 3) {
            EXPECT_GE(phases[k].second, 6);
            EXPECT_LE(phases[k].second, 15);
        } else {
            EXPECT_GE(phases[k].second, 30);
            EXPECT_LE(phases[k].second, 200);
        }
    }
}

// --- walk-in ---------------------------------------------------------------------------------------

TEST_F(Customers, AWalkInStopsExactlyOnItsPlaceAndGrowsToFullSizeIn89Steps) {
    Day(2);
    CInstance* spawner = Spawner();
    // Places 1 and 3 are blocked, so the walk-in goes to place 2, whose stop is at 850.
    K().SetVar(spawner, "p1", 1);
    K().SetVar(spawner, "p3", 1);
    CInstance* walker = Arrive();
    ASSERT_NE(walker, nullptr);
    EXPECT_EQ(K().Var(walker, "to_x"), 850);
    EXPECT_EQ(K().Var(walker, "x"), 1532 - 2);  // placed at 1532, then the step's motion
    EXPECT_FLOAT_EQ(K().Var(walker, "image_xscale"), 0.7f);
    EXPECT_EQ(K().Var(walker, "depth"), 298);
    double before = 0;
    // Keeps the position before the last step as well. The walk covers 1532 - 850 = 682 in steps
    // of 2, so it ends on the place without overshooting or a shorter last step.
    while (K().Var(walker, "speed") > 0) {
        before = K().Var(walker, "x");
        K().Step();
    }
    EXPECT_EQ(before, 852);
    EXPECT_EQ(K().Var(walker, "x"), 850);
    // The depth drops by one when he stops, from 298 on the way to 297.
    EXPECT_EQ(K().Var(walker, "depth"), 297);
    // The step in which he stopped already counts as the first step of growth. These 87 bring it
    // to 88, where he is still a little short of full size, and the next is the 89th.
    for (int n = 2; n <= 88; ++n) K().Step();
    EXPECT_LT(K().Var(walker, "image_xscale"), 1);
    K().Step();
    // He may already have handed over to the counter customer in this step, and then there is no
    // walk-in left to check.
    if (Exists(walker)) {
        EXPECT_EQ(K().Var(walker, "image_xscale"), 1);
        EXPECT_EQ(K().Var(walker, "image_yscale"), 1);
        EXPECT_EQ(K().Var(walker, "depth"), 297);
    }
}

TEST_F(Customers, AtFivePlacesTheLastRunsFrom2080To1578WhenTheViewIs2000Wide) {
    Day(2, 2);
    // Set after the day has started and before the arrival, because the walk-in takes its start
    // and its stop from the width when it is created.
    K().SetGlobal("width", 2000);
    CInstance* spawner = Spawner();
    for (const char* p : {"p1", "p2", "p3", "p4"}) K().SetVar(spawner, p, 1);
    CInstance* walker = Arrive();
    ASSERT_NE(walker, nullptr);
    EXPECT_EQ(K().Var(walker, "to"), 5);
    EXPECT_EQ(K().Var(walker, "x"), 2080 - 2);
    // Compared with the narrow view below, the start moves from 1920 to 2080 and the stop from
    // 1418 to 1578. Both shift by 160, so the walk stays 502 long.
    EXPECT_EQ(K().Var(walker, "to_x"), 1578);
    while (K().Var(walker, "speed") > 0) K().Step();
    EXPECT_EQ(K().Var(walker, "x"), 1578);

    // At 1600 or less the places do not spread.
    K().SetGlobal("width", 1600);
    K().SetVar(spawner, "p5", 0);
    CInstance* plain = Arrive();
    EXPECT_EQ(K().Var(plain, "x"), 1920 - 2);
    EXPECT_EQ(K().Var(plain, "to_x"), 1418);
}

TEST_F(Customers, AtTheTopOfABobTheWalkInHandsItsLookToTheCounterCustomer) {
    Day(2);
    CInstance* walker = Arrive();
    ASSERT_NE(walker, nullptr);
    // Filled anew before each step, so when the walk-in disappears it holds the values of the last
    // step in which he existed.
    std::map<std::string, double> last;
    while (Exists(walker)) {
        for (const char* v : {"zbon_id", "body", "head", "eyes", "blink", "glow_y", "x", "y", "yy", "image_xscale"})
            last[v] = K().Var(walker, v);
        last["alarm0"] = Alarm(walker, 0);
        K().Step();
    }
    CInstance* customer = Newest(asset::obj_zbon);
    ASSERT_NE(customer, nullptr);
    // The step before the hand-over: full size and 1.5 below the top.
    EXPECT_EQ(last["image_xscale"], 1);
    EXPECT_EQ(last["yy"], 13.5);
    EXPECT_EQ(K().Var(customer, "x"), last["x"]);
    EXPECT_EQ(K().Var(customer, "y"), 415);
    EXPECT_EQ(K().Var(customer, "depth"), 280);
    for (const char* v : {"zbon_id", "body", "head", "eyes", "glow_y"}) EXPECT_EQ(K().Var(customer, v), last[v]) << v;
    // With 1 left, the alarm fires during the hand-over step and changes both the blink and the
    // alarm, so the comparison makes sense only above 1. Otherwise the customer goes on one count
    // lower, 40 becoming 39.
    if (last["alarm0"] > 1) {
        EXPECT_EQ(K().Var(customer, "blink"), last["blink"]);
        EXPECT_EQ(Alarm(customer, 0), last["alarm0"] - 1);
    }
    const double body = last["body"], head = last["head"];
    // The glow is smaller for larger sprites, so that its rim stays even. A body 280 wide would
    // give 0.12 - 280 / 2800 = 0.02.
    EXPECT_NEAR(K().Var(customer, "glow_body_x"), 0.12 - K().CallReal("sprite_get_width", {body}) / 2800, 1e-12);
    EXPECT_NEAR(K().Var(customer, "glow_body_y"), 0.17 - K().CallReal("sprite_get_height", {body}) / 2800, 1e-12);
    EXPECT_NEAR(K().Var(customer, "glow_head_x"), 0.12 - K().CallReal("sprite_get_width", {head}) / 2800, 1e-12);
    EXPECT_NEAR(K().Var(customer, "glow_head_y"), 0.12 - K().CallReal("sprite_get_height", {head}) / 2800, 1e-12);
    EXPECT_EQ(Alarm(customer, 1), -1);
}

// --- at the counter --------------------------------------------------------------------------------

TEST_F(Customers, ACustomerPutsUpHisOrderAtOnceAndHisPatienceBar42StepsLater) {
    Day(2);
    CInstance* walker = Arrive();
    ASSERT_NE(walker, nullptr);
    CInstance* customer = WalkIn(walker);
    ASSERT_NE(customer, nullptr);
    const double x = K().Var(customer, "x"), to = K().Var(customer, "to");
    CInstance* order = Newest(asset::obj_order);
    ASSERT_NE(order, nullptr);
    // The order is placed relative to the customer and carries his x and his place, which ties it
    // to him.
    EXPECT_EQ(K().Var(order, "xstart"), x - 10);
    EXPECT_EQ(K().Var(order, "ystart"), 395);
    EXPECT_EQ(K().Var(order, "depth"), 275);
    EXPECT_EQ(K().Var(order, "to"), to);
    EXPECT_EQ(K().Var(order, "zbonx"), x);
    EXPECT_EQ(K().Var(customer, "image_xscale"), 31);
    EXPECT_EQ(K().Var(customer, "image_yscale"), 40);

    // One step short of the 42, so that the following step pins down when the bar appears.
    K().Step(41);
    EXPECT_TRUE(K().Instances(asset::obj_anger).empty());
    K().Step();
    CInstance* bar = Newest(asset::obj_anger);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(K().Var(bar, "xstart"), x);
    EXPECT_EQ(K().Var(bar, "ystart"), 415);
    EXPECT_EQ(K().Var(bar, "depth"), 281);
    EXPECT_EQ(K().Var(bar, "to"), to);
}

TEST_F(Customers, AnAngryHeadSwingsBetween2point8AndMinus3point2AndSettlesWhenCalmed) {
    CInstance* customer = CustomerAt(3);
    ASSERT_NE(customer, nullptr);
    SetAlarm(customer, 3, -1);  // no patience bar: the mood is the test's
    K().Call("event_user", {0}, customer);
    K().Call("event_user", {0}, customer);
    K().Call("event_user", {0}, customer);
    // Three events leave the mood at 2; it does not go on to 3.
    EXPECT_EQ(K().Var(customer, "mood"), 2);
    double high = 0, low = 0, prev = 0;
    // From 2.8 down to -3.2 and back is a path of 12, which takes 60 steps of 0.2. So 120 steps
    // see both ends more than once or very nearly so, wherever the swing begins.
    for (int n = 0; n < 120; ++n) {
        K().Step();
        const double a = K().Var(customer, "head_angle");
        // The size of the movement stays at 0.2 even where the direction changes, so the head
        // neither pauses nor jumps at the ends.
        EXPECT_NEAR(std::abs(a - prev), 0.2, 1e-9);
        high = std::max(high, a), low = std::min(low, a), prev = a;
    }
    EXPECT_NEAR(high, 2.8, 1e-9);
    EXPECT_NEAR(low, -3.2, 1e-9);
    while (std::abs(K().Var(customer, "head_angle") - 2.8) > 1e-9) K().Step();
    K().SetVar(customer, "mood", 0);  // as a payment or a dessert calms him
    K().Step();
    // Once calm, the head returns by 1 in a step, from 2.8 to 1.8. The next step would leave 0.8,
    // but it ends at exactly 0 and so does not swing past the middle.
    EXPECT_NEAR(K().Var(customer, "head_angle"), 1.8, 1e-9);
    K().Step();
    EXPECT_EQ(K().Var(customer, "head_angle"), 0);
}

TEST_F(Customers, BreathingRestsLongWhenCalmAndShortWhenAngry) {
    CInstance* customer = CustomerAt(3);
    ASSERT_NE(customer, nullptr);
    SetAlarm(customer, 3, -1);  // no patience bar: the mood is the test's
    // Steps the game and watches breath_mode change. Going from 2 to 0 begins a rest, whose length
    // is then read from alarm 2. Going from 1 to -1 marks a full breath, where yy must lie within
    // the given limits. The rests found are returned for the caller to check.
    auto rests = [&](int steps, double minFull, double maxFull) {
        std::vector<double> out;
        double mode = K().Var(customer, "breath_mode");
        for (int n = 0; n < steps; ++n) {
            K().Step();
            const double now = K().Var(customer, "breath_mode");
            if (now == 0 && mode == 2) out.push_back(Alarm(customer, 2));
            if (now == -1 && mode == 1) {
                EXPECT_GE(K().Var(customer, "yy"), minFull);
                EXPECT_LE(K().Var(customer, "yy"), maxFull);
            }
            // The mode before the step must be kept until both transitions have been tested.
            mode = now;
        }
        return out;
    };
    const auto calm = rests(2500, -5, -2);
    ASSERT_GE(calm.size(), 2u);
    for (double r : calm) {
        EXPECT_GE(r, 30);
        EXPECT_LE(r, 220);
    }
    // Angered at rest, so that no breath drawn while calm is measured as an angry one.
    while (K().Var(customer, "breath_mode") != 0) K().Step();
    // Two events take him to the angry mood, in which the breath is deeper, -8 to -4 instead of -5
    // to -2, and the rests are shorter.
    K().Call("event_user", {0}, customer);
    K().Call("event_user", {0}, customer);
    const double spd = K().Var(customer, "breath_spd");
    EXPECT_GE(spd, 0.24);
    EXPECT_LE(spd, 0.3);
    const auto angry = rests(600, -8, -4);
    ASSERT_GE(angry.size(), 5u);
    for (double r : angry) {
        EXPECT_GE(r, 5);
        EXPECT_LE(r, 20);
    }
}

TEST_F(Customers, AHeldItemMakesTheCustomerGlowAndItsDrawGoesBackToThreeCallsWhenItLeaves) {
    CInstance* customer = CustomerAt(3);
    ASSERT_NE(customer, nullptr);
    CountDraws();
    CInstance* sandwich = K().Create(asset::obj_sandwich, K().Var(customer, "x"), 300, -30);
    ASSERT_NE(sandwich, nullptr);
    K().SetVar(customer, "glow", 1);  // what the held sandwich does while it lies on him
    std::vector<double> scales;
    for (int n = 0; n < 60; ++n) {
        // Emptied before each step, so the count is that of one frame and not a running total.
        g_draws.clear();
        K().Step();
        scales.push_back(K().Var(customer, "glow_scale"));
        // Three of the six calls belong to the glow; without it he takes three, as the end of the
        // test shows.
        EXPECT_EQ(g_draws[customer], 6) << n;
    }
    // The scale grows from 0.8 to 1.1 in 30 steps, an average of 0.01 in each, and shrinks back in
    // the next 30. Index 29 is therefore the peak and index 59 the low point.
    EXPECT_NEAR(scales[29], 1.1, 1e-9);
    EXPECT_EQ(K().Var(customer, "glow"), 1);
    EXPECT_NEAR(scales[59], 0.8, 1e-9);
    for (int n = 0; n < 29; ++n) EXPECT_LT(scales[n], scales[n + 1]);
    for (int n = 30; n < 59; ++n) EXPECT_GT(scales[n], scales[n + 1]);

    // The glow lasts only while an item lies on him, so removing the sandwich must end it in the
    // next step. The scale and its direction return to their starting values, ready for the next
    // glow.
    K().Call("instance_destroy", {}, sandwich);
    g_draws.clear();
    K().Step();
    EXPECT_EQ(K().Var(customer, "glow"), 0);
    EXPECT_EQ(K().Var(customer, "glow_scale"), 0.8);
    EXPECT_EQ(K().Var(customer, "glow_scale_mode"), 1);
    EXPECT_EQ(g_draws[customer], 3);
}

TEST_F(Customers, AnItemBesideTheCustomerDoesNotKeepHimGlowing) {
    CInstance* customer = CustomerAt(3, {{"up_fries", 1}});
    ASSERT_NE(customer, nullptr);
    for (int item : {asset::obj_fries_bag_take, asset::obj_juice_take}) {
        CInstance* held = nullptr;
        if (item == asset::obj_fries_bag_take) {
            // As the fries station sends an empty bag off to fill itself: slot 1, no pointer.
            for (CInstance* station : K().Instances(asset::obj_fries_main)) K().SetVar(station, "bag1", -3);
            LocalValue bag = game::NewStruct("test {is, mo_i}", BagLiteral, Variable_GlobalObject(), {1, -1});
            // At 200 to the side the item is well outside his area, so the glow set below has
            // nothing to hold it up.
            LocalValue id = K().Call("instance_create_depth", {K().Var(customer, "x") + 200, 300, -30, double(item), bag});
            held = Instance_FindById(RValue_ToInt32(id.get()));
        } else {
            LocalValue glass = game::NewStruct("test {to, mo_i}", HeldStruct, Variable_GlobalObject(), {1, -1});
            LocalValue id = K().Call("instance_create_depth", {K().Var(customer, "x") + 200, 300, -30, double(item), glass});
            held = Instance_FindById(RValue_ToInt32(id.get()));
        }
        K().SetVar(customer, "glow", 1);
        K().Step();
        EXPECT_EQ(K().Var(customer, "glow"), 0) << item;
        // Removed so that the next item is tested by itself.
        K().Call("instance_destroy", {}, held);
    }
    // A plate let go on its way home, as it hangs over his side (his area reaches 62 either side).
    LocalValue plate = game::NewStruct("test {to, mo_i}", HeldStruct, Variable_GlobalObject(), {1, -1});
    // At 50 to the side the plate is within the reach of 62, so here the glow must stay. The other
    // two items show the opposite case.
    LocalValue id = K().Call("instance_create_depth",
                             {K().Var(customer, "x") + 50, 400, -30, double(asset::obj_kibbeh_take), plate});
    CInstance* held = Instance_FindById(RValue_ToInt32(id.get()));
    ASSERT_NE(held, nullptr);
    K().SetVar(customer, "glow", 1);
    K().Step();
    EXPECT_EQ(K().Var(customer, "glow"), 1);
    K().Call("instance_destroy", {}, held);
}

// Fixture for taps on a waiting customer. Open leaves the customer, his bar and the dessert icon
// in a known state, and a derived fixture picks another place by calling it with another number.
class DessertTap : public Customers {
protected:
    // A customer at place 3 (x 1160) whose bar is at stage 2 in mode 1, with desserts in stock.
    void SetUp() override { Open(3); }
    void Open(int place) {
        K().Window(800, 390);  // room pixels of presses land exactly at half scale
        customer = CustomerAt(place, {{"up_basbousa", 0}, {"basbousas", 3}, {"up_thief", 0}, {"vol1", 1}, {"up_fries", 0}});
        ASSERT_NE(customer, nullptr);
        // The bar comes up 42 steps after the customer reaches the counter.
        K().Step(42);
        bar = Newest(asset::obj_anger);
        ASSERT_NE(bar, nullptr);
        icon = Newest(asset::obj_basbousa_icon);
        if (!icon) icon = K().Create(asset::obj_basbousa_icon, 600, 40, -100);
        ASSERT_NE(icon, nullptr);
        // The bar flies in and lands (mode 1), then stands at stage 2.
        for (int n = 0; n < 300 && K().Var(bar, "mode") != 1; ++n) K().Step();
        ASSERT_EQ(K().Var(bar, "mode"), 1);
        // Stops the animation first, so that the stage set in the next line does not move on
        // during the test.
        K().SetVar(bar, "image_speed", 0);
        K().SetVar(bar, "image_index", 2);
        K().SetVar(bar, "taking_basbousa", 0);
        // Both alarms are left running at a known value, so that a tap that stops them can be seen
        // as a change to -1.
        SetAlarm(bar, 0, 50);
        SetAlarm(bar, 1, 50);
        // Emptied last, so the tests count sounds and haptics from their own taps and not from the
        // set-up.
        K().ClearRecord();
    }
    // A tap takes two steps, one with the button down and one after the release. Tests that look
    // at values which change with each step have to count both.
    void Tap(double y, int device = 0, double x = 1160) {
        K().Press(device, x, y);
        K().Step();
        K().Release(device);
        K().Step();
    }
    CInstance* customer = nullptr;
    CInstance* bar = nullptr;
    CInstance* icon = nullptr;
};

TEST_F(DessertTap, ATapOnAnUpsetCustomerSendsOneDessertAndASecondIsRefused) {
    Tap(450);
    EXPECT_EQ(K().Global("basbousas"), 2);
    EXPECT_EQ(Alarm(bar, 0), -1);
    EXPECT_EQ(Alarm(bar, 1), -1);
    EXPECT_EQ(K().Var(bar, "taking_basbousa"), 1);
    CInstance* dessert = Newest(asset::obj_basbousa_give);
    ASSERT_NE(dessert, nullptr);
    EXPECT_EQ(K().Var(dessert, "xstart"), 880);
    EXPECT_EQ(K().Var(dessert, "ystart"), K().Global("y2") + 65);
    EXPECT_EQ(K().Var(dessert, "depth"), -21);
    EXPECT_EQ(K().Var(dessert, "to"), 3);
    EXPECT_EQ(K().Var(dessert, "xx"), 1160);
    EXPECT_GE(Alarm(icon, 1), 358);
    ASSERT_EQ(K().Lines(" sound 21 ").size(), 1u);
    EXPECT_TRUE(K().Lines("haptics").empty());

    K().ClearRecord();
    // Pressed by hand instead of through Tap, so that the step number can be read between the
    // press and the release.
    K().Press(0, 1160, 450);
    K().Step();
    const int tapped = K().Steps();
    K().Release(0);
    // Set to 0.6 by the tap; the icon's own Step of that step settles it by 0.01.
    EXPECT_FLOAT_EQ(K().Var(icon, "image_xscale"), 0.59f);
    // Long enough for the delayed second sound, which comes 5 steps after the tap.
    K().Step(7);
    EXPECT_EQ(K().Global("basbousas"), 2);
    ASSERT_EQ(K().Lines(" sound 22 ").size(), 1u);
    // A record line starts with its step number, and rfind with position 0 tests for that
    // beginning. The refusal is thus heard in the very step of the tap.
    EXPECT_EQ(K().Lines(" sound 22 ")[0].rfind(std::to_string(tapped) + " ", 0), 0u);
    const auto later = K().Lines(" sound 21 ");
    ASSERT_EQ(later.size(), 1u);
    // Alarm 4 is set to 6 in Begin Step, and that step's alarm pass already counts one.
    EXPECT_EQ(later[0].rfind(std::to_string(tapped + 5) + " ", 0), 0u) << later[0];
    EXPECT_EQ(K().Lines("haptics").size(), 1u);
}

TEST_F(DessertTap, PressesBelowTheCounterOnCoinsOrWhilePausedAreNotTaps) {
    // Just too low to count: the same x at 450 is a valid tap, as the last case of this test
    // shows.
    Tap(476);
    EXPECT_EQ(K().Global("basbousas"), 3);
    CInstance* coin = ThrownCoin(100, 100, 0);
    K().SetVar(coin, "mode", 2);  // lying still
    Tap(450);
    EXPECT_EQ(K().Global("basbousas"), 3);
    // Removed so that the following cases fail or pass for their own reason.
    K().Call("instance_destroy", {}, coin);

    // The first device's press ends the event: the second device's is not examined.
    K().Press(0, 1160, 476);
    // This press would be a valid tap on its own. It sends nothing because the first device's
    // press has already been dealt with in that step.
    K().Press(1, 1160, 450);
    K().Step();
    K().Release(0);
    K().Release(1);
    K().Step();
    EXPECT_EQ(K().Global("basbousas"), 3);

    K().SetVar(Newest(asset::obj_pause), "visible", 0);
    Tap(450);
    EXPECT_EQ(K().Global("basbousas"), 3);
    // The total of all sounds equals the number of this one sound, so nothing else was played.
    EXPECT_EQ(K().Lines(" sound ").size(), K().Lines(" sound " + std::to_string(asset::snd_potato_follow) + " ").size())
        << "no sound but the coin bar's presses";
    EXPECT_TRUE(K().Lines("haptics").empty());

    // A press that lies on the potato board too is the board's.
    K().SetVar(Newest(asset::obj_pause), "visible", 1);
    CInstance* board = K().Create(asset::obj_patata_click, 1150, 440, 0);
    Tap(444, 0, 1154);
    EXPECT_EQ(K().Global("basbousas"), 3);
    K().Call("instance_destroy", {}, board);

    // The counterpart to the refusals above: with nothing in the way the same customer takes a
    // dessert, and a device other than the first works too.
    Tap(450, 2);
    EXPECT_EQ(K().Global("basbousas"), 2);
}

// The customer at place 2 (x 850) stands behind the fries slots, whose bags rise into his area.
class DessertTapOverTheFries : public DessertTap {
protected:
    void SetUp() override { Open(2); }
};

TEST_F(DessertTapOverTheFries, APressOnTheFriesSlotsLiftsTheBagAndSendsNoDessert) {
    // A bag from the stack, pressed as a player does, flies into slot 1 (x 813) and stands there.
    CInstance* stack = One(asset::obj_fries_3bags);
    ASSERT_NE(stack, nullptr);
    // Presses the middle of the stack's bounding box, whatever its size. Note the order of
    // arguments in Tap: y, device, x.
    Tap((K().Var(stack, "bbox_top") + K().Var(stack, "bbox_bottom")) / 2, 0,
        (K().Var(stack, "bbox_left") + K().Var(stack, "bbox_right")) / 2);
    CInstance* slots = One(asset::obj_fries_main);
    ASSERT_NE(slots, nullptr);
    // The slot reads 0 once the bag stands in it. Pressing earlier would find no bag to lift.
    for (int n = 0; n < 300 && K().Var(slots, "bag1") != 0; ++n) K().Step();
    ASSERT_EQ(K().Var(slots, "bag1"), 0);
    K().ClearRecord();

    Tap(455, 0, 813);  // on the bag's upper half, inside the customer's area
    EXPECT_EQ(K().Global("basbousas"), 3);
    EXPECT_EQ(K().Var(bar, "taking_basbousa"), 0);
    EXPECT_TRUE(K().Lines(" sound 21 ").empty() && K().Lines(" sound 22 ").empty());
    EXPECT_EQ(K().Lines(" create obj_fries_bag_take ").size(), 1u) << "the press lifts the bag";
    EXPECT_EQ(Newest(asset::obj_basbousa_give), nullptr);

    // Above the bags the press is his.
    Tap(430, 0, 850);
    // Same customer and same stock as before, so it was the place of the press that kept the first
    // one from him.
    EXPECT_EQ(K().Global("basbousas"), 2);
}

TEST_F(DessertTap, WithoutStockOrWithACalmCustomerTheTapIsRefused) {
    // Stage 0 is a calm customer. There is stock, so his mood is the sole reason for the refusal.
    K().SetVar(bar, "image_index", 0);
    Tap(450);
    EXPECT_EQ(K().Global("basbousas"), 3);
    EXPECT_FLOAT_EQ(K().Var(icon, "image_xscale"), 0.58f);  // 0.6, then two steps of settling
    EXPECT_EQ(K().Lines(" sound 22 ").size(), 1u);
    EXPECT_GT(Alarm(bar, 0), 0);  // the bar keeps running

    K().SetGlobal("basbousas", 0);
    K().SetVar(bar, "image_index", 2);
    // Put back to 1, so that the 0.58 below can come only from the second refusal.
    K().SetVar(icon, "image_xscale", 1);
    Tap(450);
    EXPECT_EQ(K().Global("basbousas"), 0);
    EXPECT_FLOAT_EQ(K().Var(icon, "image_xscale"), 0.58f);
    // The record was not emptied in between, so this counts the refusals of both parts.
    EXPECT_EQ(K().Lines(" sound 22 ").size(), 2u);
    EXPECT_EQ(K().Var(bar, "taking_basbousa"), 0);

    // With the upgrade at -1 a tap is not even refused: no refusal sound is added.
    K().SetGlobal("up_basbousa", -1);
    K().ClearRecord();
    Tap(450);
    EXPECT_EQ(K().Lines(" sound ").size(), K().Lines(" sound " + std::to_string(asset::snd_potato_follow) + " ").size())
        << "no sound but the coin bar's presses";
}

// --- walk-out --------------------------------------------------------------------------------------

TEST_F(Customers, ALeavingCustomerStepsBackTurnsAndWalksOffTheStreet) {
    CInstance* customer = CustomerAt(3);
    ASSERT_NE(customer, nullptr);
    EXPECT_EQ(K().Var(Spawner(), "p3"), 1);
    // Given a value other than 0, so that a walk-out that kept its own default would be noticed.
    K().SetVar(customer, "mood", 1);
    // Taken before he is sent off, because he no longer exists afterwards.
    const std::map<std::string, double> look = {
        {"zbon_id", K().Var(customer, "zbon_id")}, {"body", K().Var(customer, "body")},
        {"head", K().Var(customer, "head")},       {"eyes", K().Var(customer, "eyes")},
        {"blink", K().Var(customer, "blink")},     {"mood", 1}};
    const double blinkAlarm = Alarm(customer, 0);
    K().Call("event_user", {1}, customer);
    EXPECT_FALSE(Exists(customer));
    EXPECT_EQ(K().Var(Spawner(), "p3"), 0);
    CInstance* leaving = Newest(asset::obj_zbon_leave);
    ASSERT_NE(leaving, nullptr);
    for (const auto& [name, value] : look) EXPECT_EQ(K().Var(leaving, name.c_str()), value) << name;
    EXPECT_EQ(Alarm(leaving, 0), blinkAlarm);
    EXPECT_EQ(K().Var(leaving, "y"), 400);
    EXPECT_EQ(K().Var(leaving, "depth"), 280);
    EXPECT_EQ(K().Var(leaving, "yy"), 15);

    // The turn comes in the 86th step. After 85 he is still shrinking on the spot and has his old
    // depth.
    K().Step(85);
    EXPECT_EQ(K().Var(leaving, "speed"), 0);
    EXPECT_GT(K().Var(leaving, "image_xscale"), 0.7);
    EXPECT_EQ(K().Var(leaving, "depth"), 280);
    K().Step();
    EXPECT_FLOAT_EQ(K().Var(leaving, "image_xscale"), 0.7f);
    EXPECT_EQ(K().Var(leaving, "hspeed"), 2);
    // The depth changes together with the turn, from 280 to 317, so he passes behind what he stood
    // in front of.
    EXPECT_EQ(K().Var(leaving, "depth"), 317);
    double last = 0;
    while (Exists(leaving)) {
        last = K().Var(leaving, "x");
        K().Step();
    }
    // The last position at which he was still there. From 1160 in steps of 2 he reaches it after
    // 191 steps of walking.
    EXPECT_EQ(last, 1542);
}

TEST_F(Customers, AtFourPlacesTheStreetEndsAt1660) {
    CInstance* customer = CustomerAt(3);
    ASSERT_NE(customer, nullptr);
    // Raised while he is at the counter, so that the walk-out, created afterwards, finds the
    // fourth place open.
    K().SetGlobal("up_wasa3", 1);
    // The spawner of this three-place day has no fourth place: it stays taken, so nobody arrives.
    K().SetVar(Spawner(), "p4", 1);
    K().Call("event_user", {1}, customer);
    CInstance* leaving = Newest(asset::obj_zbon_leave);
    while (Exists(leaving) && K().Var(leaving, "x") < 1600) K().Step();
    ASSERT_TRUE(Exists(leaving));
    K().Step();
    // He is now beyond 1542, where the street ends with three places, and still walking.
    EXPECT_TRUE(Exists(leaving));
    double last = 0;
    while (Exists(leaving)) {
        last = K().Var(leaving, "x");
        K().Step();
    }
    EXPECT_EQ(last, 1662);
}

TEST_F(Customers, WalkOutsMirrorByIdAndTheBeggarTurnsSooner) {
    Day(2);
    // One look and what it must turn into: the signs of the two flips, and the step in which he
    // turns.
    struct Case {
        double id, flipHead, flipBody;
        int turn;
    };
    // The ids lie on both sides of each change in the rule: 12 and 13, 28 and 29, then 35 and 36.
    // The last is the beggar, who turns after 58 steps instead of 86.
    const Case cases[] = {{1, -1, -1, 86},  {12, -1, -1, 86}, {13, 1, 1, 86},  {28, 1, 1, 86},  {29, -1, 1, 86},
                          {30, -1, -1, 86}, {35, 1, 1, 86},   {36, -1, 1, 86}, {37, -1, -1, 58}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // As the counter customer's User Event 1 does: made, then given the look.
        CInstance* leaving = CreateAt(asset::obj_zbon_leave, 900, 400, 280, 2);
        ASSERT_NE(leaving, nullptr);
        GiveLook(leaving, int(c.id));
        // One step before the turn he must still stand there unflipped, so the next step shows
        // that the change comes exactly then.
        K().Step(c.turn - 1);
        EXPECT_EQ(K().Var(leaving, "speed"), 0);
        EXPECT_EQ(K().Var(leaving, "flip_head"), 1);
        K().Step();
        EXPECT_EQ(K().Var(leaving, "speed"), 2);
        EXPECT_FLOAT_EQ(K().Var(leaving, "image_xscale"), 0.7f);
        EXPECT_EQ(K().Var(leaving, "flip_head"), c.flipHead);
        EXPECT_EQ(K().Var(leaving, "flip_body"), c.flipBody);
        K().Call("instance_destroy", {}, leaving);
    }
}

TEST_F(Customers, TheBeggarWithoutCoinsWalksOffAndResetsTheBeggarChance) {
    Day(2, 0, {{"up_sh7ad", 0}});
    // Set to 0, as after a visit, so that the 0.1 found at the end must come from the walk-out.
    K().SetVar(Spawner(), "sh7ad_chance", 0);
    // Starting at 1400 keeps the test short: 58 steps to the turn and about 71 more at 2 a step to
    // the end of the street.
    CInstance* leaving = CreateAt(asset::obj_zbon_leave, 1400, 400, 280, 3);
    GiveLook(leaving, 37);
    K().ClearRecord();
    for (int n = 0; n < 400 && Exists(leaving); ++n) K().Step();
    EXPECT_FALSE(Exists(leaving));
    EXPECT_EQ(K().Var(Spawner(), "sh7ad_chance"), 0.1);
    // The day's music starts meanwhile; the beggar himself is silent.
    const std::string music = " sound " + std::to_string(int(K().Global("music"))) + " ";
    for (const std::string& l : K().Lines(" sound ")) EXPECT_NE(l.find(music), std::string::npos) << l;
    EXPECT_TRUE(K().Lines("haptics").empty());
    EXPECT_TRUE(K().Lines(" create obj_sh7ad_click ").empty());
}

TEST_F(Customers, TheBeggarWithHisPaymentRunsWithATapAreaAndItsGetawayIsHeard) {
    Day(2, 0, {{"up_sh7ad", 0}, {"upgrades", 6}, {"vol1", 1}});
    CInstance* leaving = CreateAt(asset::obj_zbon_leave, 900, 400, 280, 3);
    // The coins are the difference from the test before: with them he runs at 6 instead of 2 and
    // can be tapped.
    GiveLook(leaving, 37, 12);
    K().Step(58);
    EXPECT_EQ(K().Var(leaving, "hspeed"), 6);
    CInstance* tap = Newest(asset::obj_sh7ad_click);
    ASSERT_NE(tap, nullptr);
    // The tap area has the same speed as he has, so it stays on him as he runs.
    EXPECT_EQ(K().Var(tap, "hspeed"), 6);
    EXPECT_EQ(K().Var(tap, "depth"), -10);
    K().ClearRecord();
    for (int n = 0; n < 400 && Exists(leaving); ++n) K().Step();
    EXPECT_FALSE(Exists(leaving));
    // The area goes with him and does not stay behind in the room.
    EXPECT_TRUE(K().Instances(asset::obj_sh7ad_click).empty());
    EXPECT_EQ(K().Lines(" sound 156 1 0 1").size(), 1u);
    EXPECT_EQ(K().Lines("haptics 1300 50").size(), 1u);
}

}  // namespace
}  // namespace VH_UNITY_ID
