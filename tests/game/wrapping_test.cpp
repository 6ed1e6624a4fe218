// Wrapping, the wrapped sandwich, serving and the leave-out marks on the real game: taps and drags go
// through the pointer devices, the frame loop runs the stack, sheets, sandwiches and marks, and what
// they play, create and draw is read from the harness's record.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "content/asset_indices.h"
#include "game/base/game_code.h"
#include "runner/core/builtin_table.h"
#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"
#include "runner/core/object_table.h"
#include "runner/core/variable_names.h"
#include "tests/game/kitchen_fixture.h"

namespace VH_UNITY_ID {

namespace {


// Gives "?" for an unknown index or a nameless object, so that no std::string is built from a null
// pointer and the event list stays readable when a lookup misses.
std::string ObjectName(int32_t index) {
    const CObject* o = Object_FindByIndex(index);
    return o && o->name ? o->name : "?";
}

// User events run through the call gate, as "<object> <event>".
std::vector<std::string> g_userEvents;
// The handler that event_user had before the spy took its place. Open stores it before it installs
// SpyEventUser, and the spy forwards to it, so the game's events still run while they are listed.
BuiltinHandler g_eventUser = nullptr;
// Notes the call first and forwards it afterwards, so a user event raised from inside another one
// stands after it in g_userEvents. The cast of self needs the caller to be an instance, since its
// object index is read without a check.
void SpyEventUser(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
    g_userEvents.push_back(ObjectName(static_cast<CInstance*>(self)->objectIndex) + " " +
                           std::to_string(int(RValue_ToReal(&args[0]))));
    g_eventUser(result, self, other, argc, args);
}

// Returns the number after the n-th space, counted from 0, where field 0 is the step of the record
// line. In a draw_sprite_ext line field 5 is x, 6 is y and 9 the rotation. The line must hold at
// least n spaces: find gives npos when they run out, adding 1 makes that 0, and the count starts
// again at the front. Text that is no number reads as 0.
double Field(const std::string& line, int n) {
    size_t at = 0;
    for (int i = 0; i < n; ++i) at = line.find(' ', at) + 1;
    return std::atof(line.c_str() + at);
}

// Set below 1 so that a sound's own factor shows in the record as a product: a factor of 0.25 must
// arrive as 0.125, and a sound that ignored the setting would arrive as 0.25.
constexpr double kVol = 0.5;
constexpr double kCustomerY = 330;
// Amounts in the order meat, pickles, mayo, fries, molasses; f[0] becomes fill_1 and f[4] becomes
// fill_5. They are amounts and not flags: 3 in f[0] is three helpings of meat and rates three
// times as high as one.
struct Fills {
    double f[5];
};

// A test calls Open first, lays rolls, customers or sandwiches with the helpers, and drives them
// by pointer and steps. Much of it turns on a sandwich's mode: 0 waits for its sheet, 1 has the
// paper going on, 2 lies wrapped, 3 flies to the pointer, 4 is held, 5 flies home, 6 is on its way
// to whoever took it.
class Wrapping : public KitchenTest {
protected:
    // The kitchen on `day` with the globals set before it starts; the spawner sends nobody and the
    // frame-rate probe is left out.
    void Open(std::initializer_list<std::pair<const char*, double>> globals, double day = 2) {
        // 320 by 156 is a fifth of the 1600 by 780 view in each direction, so one window pixel
        // covers 5 room pixels. A drop point that must be hit exactly should therefore be a
        // multiple of 5.
        K().Window(320, 156);
        K().Boot();
        K().SetGlobal("day", day);
        K().SetGlobal("vol1", kVol);
        // Fills in a language only while none is chosen. The loop after it runs later, so a test
        // that passes its own "lang" or "vol1" still wins over these defaults.
        if (K().Global("lang") < 0) K().SetGlobal("lang", 1);
        for (const auto& [name, value] : globals) K().SetGlobal(name, value);
        K().Start();
        for (CInstance* probe : K().Instances(asset::obj_lag)) Remove(probe);
        K().SetGlobal("lag", 0);
        HoldSpawner();
        int id = -1;
        ASSERT_TRUE(Function_ResolveName("event_user", &id));
        // The comparison matters when Open runs while the spy is already installed: saving the spy
        // as its own original would make SpyEventUser call itself without end.
        if (Builtin_EntryAt(id)->handler != &SpyEventUser) g_eventUser = Builtin_EntryAt(id)->handler;
        Builtin_ReplaceHandler("event_user", &SpyEventUser);
        // Both lists are emptied last, after start-up and the removal of the probe, so the counts
        // in a test begin with the test's own actions.
        g_userEvents.clear();
        K().ClearRecord();
    }
    // Setting all twelve alarms to -1 stops the spawner's timers but leaves the instance alive,
    // because the day-one test still reads its done_learn and its alarm 0.
    void HoldSpawner() {
        for (CInstance* spawner : K().Instances(asset::obj_zbayen))
            for (int a = 0; a < 12; ++a) game::SetAlarm(spawner, a, -1);
    }

    CInstance* Stack() { return One(asset::obj_pakets); }
    double Var(CInstance* i, const char* name) { return K().Var(i, name); }
    void SetVar(CInstance* i, const char* name, double v) { K().SetVar(i, name, v); }
    void Remove(CInstance* i) { K().Call("instance_destroy", {double(i->id)}); }
    // For array variables, which Var does not index. The order keeps rate, dont1_s and dont2_s
    // this way, with the order line, 1 or 2, as the index.
    double At(CInstance* i, const char* name, int index) {
        LocalValue v = vhl::ReadIndex(i, Code_Variable_Find(name), index);
        return RValue_ToReal(v.get());
    }
    void SetAt(CInstance* i, const char* name, int index, double value) {
        vhl::SetIndex(i, Code_Variable_Find(name), index, *game::Num(value));
    }
    // The space after the number closes it: without it a search for sound 12 would also return the
    // lines of sound 120. The result covers what was recorded since the last ClearRecord.
    std::vector<std::string> Sounds(int sound) { return K().Lines(" sound " + std::to_string(sound) + " "); }
    // The closing space is needed here too, since "obj_paket" is the beginning of "obj_paket_auto"
    // and "obj_paket_trash", and those would otherwise be counted as papers.
    std::vector<std::string> Created(const char* object) { return K().Lines(std::string(" create ") + object + " "); }

    // A roll that has landed at its board place (made as the grill makes one, {to: place}), lying at
    // (x, y) with what a landed roll holds; with a wrapping machine its place is flagged ready.
    CInstance* Roll(int place, double x, double y, Fills fills = {{1, 1, 1, 1, 0}}, double toasted = 0) {
        // Frees all three places and not just the roll's own. A test that needs a place marked as
        // taken must set its flag after the last call of Roll or MachineWrapped, as the serving
        // test does with place1.
        for (int k = 1; k <= 3; ++k) K().SetGlobal("place" + std::to_string(k), 0);
        LocalValue literal = game::NewStruct("test {to}", PlaceStruct, vhl::Global(), {place});
        LocalValue id = K().Call("instance_create_depth", {x, y, -5, double(asset::obj_roll_1), literal});
        CInstance* roll = Instance_FindById(RValue_ToInt32(id.get()));
        EXPECT_NE(roll, nullptr);
        SetVar(roll, "placed", place);
        SetVar(roll, "xx", x);
        SetVar(roll, "yy", y);
        SetVar(roll, "speed", 0);
        // Marks the roll as landed. A held paper passes over a roll whose done is 0, which is how
        // the hand-wrapping test makes one that is still travelling.
        SetVar(roll, "done", 1);
        SetVar(roll, "scale", 1);
        SetVar(roll, "sprite", asset::spr_roll_raw);
        for (int k = 0; k < 5; ++k) SetVar(roll, ("fill_" + std::to_string(k + 1)).c_str(), fills.f[k]);
        SetVar(roll, "toasted", toasted);
        // A tap on the stack at level 1 looks for this flag, so a roll laid without it would be
        // refused. At level 0 the held paper picks the roll by its position instead, and the flag
        // is left alone.
        if (K().Global("up_paket") > 0) K().SetGlobal("roll_" + std::to_string(place) + "_ready", 1);
        return roll;
    }
    // The release comes after the step, so the game does not see it until the caller's next step.
    // Code that follows a bare Tap or TapStack still looks at a kitchen in which the finger is
    // down.
    void Tap(double x, double y, int device = 0) {
        K().Press(device, x, y);
        K().Step();
        K().Release(device);
    }
    void TapStack() { Tap(Var(Stack(), "x"), Var(Stack(), "y")); }
    // Steps until the object exists (at most `limit`); its newest instance.
    CInstance* StepUntil(int object, int limit = 40) {
        // Takes no step when an instance already exists, so an older one is returned at once;
        // remove it first to wait for a new one. After `limit` steps without success the result is
        // null, which callers have to check.
        for (int n = 0; n < limit && K().Instances(object).empty(); ++n) K().Step();
        const std::vector<CInstance*> all = K().Instances(object);
        return all.empty() ? nullptr : all.back();
    }

    // Level 1: a tap wraps the ready roll; the sandwich lies wrapped once its sheet has arrived.
    CInstance* MachineWrapped(int place, double x, double y, Fills fills = {{1, 1, 1, 1, 0}}) {
        Roll(place, x, y, fills);
        // Earlier sandwiches may still lie on the board, so the test is for one more than before,
        // and the newest instance is taken as the one just made.
        const size_t before = K().Instances(asset::obj_sandwich).size();
        TapStack();
        const std::vector<CInstance*> all = K().Instances(asset::obj_sandwich);
        EXPECT_EQ(all.size(), before + 1);
        CInstance* s = all.back();
        for (int n = 0; n < 40 && Var(s, "mode") != 2; ++n) K().Step();
        EXPECT_EQ(Var(s, "mode"), 2);
        K().Step(10);  // the stack's lift is over: it takes taps again
        return s;
    }

    // A press on the lying sandwich (the pick resolver takes it in the press's own step), then its
    // flight to the pointer held at (x, y + yhold).
    void PickUp(CInstance* s, double x, double y) {
        // A failed ASSERT in this helper returns from PickUp alone. Drop and the test then carry
        // on, so the first failure reported is the one to read.
        K().Press(0, Var(s, "x") + 60, Var(s, "y"));
        K().Step();
        ASSERT_EQ(Var(s, "mode"), 3);
        EXPECT_EQ(Var(s, "mo_i"), 0);
        EXPECT_EQ(Var(s, "depth"), -20);
        EXPECT_TRUE(K().Instances(asset::obj_roll_clicked).empty());
        // A held sandwich is carried yhold above the pointer. Adding yhold to the pointer's y puts
        // the sandwich itself, and not the finger, at (x, y).
        K().Move(0, x, y + Var(s, "yhold"));
        for (int n = 0; n < 60 && Var(s, "mode") != 4; ++n) K().Step();
        ASSERT_EQ(Var(s, "mode"), 4);
        // Mode 4 begins in the step of arrival. One more step puts the sandwich on the pointer's
        // exact point, which the two exact comparisons below rely on, and lets whoever is under it
        // react.
        K().Step();
        EXPECT_EQ(Var(s, "x"), x);
        EXPECT_EQ(Var(s, "y"), y);
    }
    // Clears the record and the user events between the flight and the release, so a test that
    // follows counts what letting go has caused and nothing from the pick-up. The step at the end
    // is the one in which the release is handled, so the sandwich has already chosen mode 5 or 6
    // on return.
    void Drop(CInstance* s, double x, double y) {
        PickUp(s, x, y);
        K().ClearRecord();
        g_userEvents.clear();
        K().Release(0);
        K().Step();
    }

    // A customer at place `to` whose balloon orders `sandwiches` and nothing else.
    CInstance* Customer(int to, double sandwiches = 1, double x = -1, double y = kCustomerY) {
        LocalValue literal = game::NewStruct("test {to}", PlaceStruct, vhl::Global(), {to});
        // A negative x stands for the place's usual spot, 150 + 250 * to: place 2 gives 650. A
        // test that needs him elsewhere, such as in front of the cook, passes its own x.
        LocalValue id = K().Call("instance_create_depth",
                                 {x < 0 ? 150.0 + 250 * to : x, y, 280, double(asset::obj_zbon), literal});
        CInstance* c = Instance_FindById(RValue_ToInt32(id.get()));
        EXPECT_NE(c, nullptr);
        // With his alarms off the customer does nothing on a timer while a test wraps and carries,
        // which can take well over a hundred steps.
        for (int a = 0; a < 12; ++a) game::SetAlarm(c, a, -1);
        WalkInLook(c);
        K().Step();
        if (sandwiches > 0) {
            CInstance* order = OrderOf(to);
            EXPECT_NE(order, nullptr);
            // The order made by the game is overwritten, so whatever it asked for does not matter:
            // the first item gets the wanted number of sandwiches and the other four get 0.
            for (int k = 1; k <= 5; ++k) SetVar(order, ("o" + std::to_string(k) + "n").c_str(), k == 1 ? sandwiches : 0);
            SetVar(order, "o1got", 0);
            SetVar(order, "ticks", 0);
            SetVar(order, "balloon", 1);
            // Both lines start from a rating of 0, so the value read after serving is that of the
            // one sandwich given.
            for (int line = 1; line <= 2; ++line) SetAt(order, "rate", line, 0);
        } else {
            // With no sandwiches wanted the order itself is removed, which leaves a customer at
            // the place for whom OrderOf returns null.
            for (CInstance* order : K().Instances(asset::obj_order))
                if (Var(order, "to") == to) Remove(order);
        }
        for (CInstance* bar : K().Instances(asset::obj_anger)) Remove(bar);
        return c;
    }
    // An order is tied to its customer by the place number in `to`. Null means that nobody at that
    // place has an order.
    CInstance* OrderOf(int to) {
        for (CInstance* order : K().Instances(asset::obj_order))
            if (Var(order, "to") == to) return order;
        return nullptr;
    }
    // Makes the cook's head only if there is none, so a second call cannot put two heads in the
    // room.
    CInstance* Head() {
        if (K().Instances(asset::obj_man_head).empty()) K().Create(asset::obj_man_head, 200, 500, -10);
        return One(asset::obj_man_head);
    }
};

// ---- Leave-out marks

TEST_F(Wrapping, LeaveOutMarksFollowTheMissingFillingsByLevelAndBottle) {
    // dont1 is set when one filling is missing and dont2 when two are; the other stays -1. In
    // dont1 mayo is 1 and molasses 3, while dont2 numbers pairs: 1 for pickles with fries, 3 for
    // mayo with fries. Without the bottle (upDebs -1) molasses does not count as missing, so {1,
    // 1, 0, 0, 0} lacks two fillings and not three.
    struct Case {
        double upDont, upDebs;
        Fills fills;
        double dont1, dont2;
    } cases[] = {
        {1, -1, {{1, 1, 1, 1, 1}}, -1, -1},  // nothing missing
        {1, 0, {{1, 1, 1, 1, 0}}, 3, -1},    // molasses missing, bottle bought
        {1, -1, {{1, 1, 1, 1, 0}}, -1, -1},  // molasses missing, no bottle
        {1, 0, {{1, 0, 1, 0, 1}}, -1, -1},   // pickles and fries at level 1
        {2, 0, {{1, 0, 1, 0, 1}}, -1, 1},    // ... and at level 2
        {2, -1, {{1, 1, 0, 0, 0}}, -1, 3},   // mayo and fries, no bottle
        {2, 0, {{1, 0, 0, 0, 1}}, -1, -1},   // three missing
        {2, 0, {{1, 1, 0, 1, 1}}, 1, -1},    // one missing at level 2
        {2, 0, {{0, 0, 1, 1, 1}}, -1, -1},   // no meat: no marks
    };
    Open({{"up_paket", 1}, {"up_heater", -1}});
    for (const Case& c : cases) {
        K().SetGlobal("up_dont", c.upDont);
        K().SetGlobal("up_debs", c.upDebs);
        Roll(1, 700, 650, c.fills);
        TapStack();
        CInstance* s = One(asset::obj_sandwich);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(Var(s, "dont1"), c.dont1) << c.upDont << " " << c.upDebs << " " << c.fills.f[1];
        EXPECT_EQ(Var(s, "dont2"), c.dont2) << c.upDont << " " << c.upDebs << " " << c.fills.f[2];
        Remove(s);
        // Gives the stack time to finish its lift; a tap during it takes nothing, and the next
        // case would find no sandwich.
        K().Step(12);
    }
}

// The two rolls stand on either side of a depth limit, -13 and -14, and carry different kinds of
// mark, so each kind is counted apart. One line for each shows that neither roll is marked twice,
// by the drawer and by itself.
TEST_F(Wrapping, TheMarkDrawerDrawsRollsAtTheirPlaceAndTiltsWrappedSandwiches) {
    Open({{"up_dont", 1}, {"up_heater", 0}, {"up_paket", 0}});
    ASSERT_EQ(K().Instances(asset::obj_draw_dont).size(), 1u);
    CInstance* low = Roll(2, 700, 650);
    SetVar(low, "depth", -13);
    SetVar(low, "dont1", 2);
    CInstance* lifted = Roll(2, 900, 650);
    SetVar(lifted, "depth", -14);
    SetVar(lifted, "dont2", 4);
    CInstance* s = K().Create(asset::obj_sandwich, 400, 600, -6);
    SetVar(s, "placed", 1);
    SetVar(s, "mode", 2);
    SetVar(s, "sprite_index", asset::spr_sandwich_wrapped);
    SetVar(s, "image_angle", 20);
    SetVar(s, "dont1", 0);
    // dont_x is added to the mark's x. A wrapped sandwich lies 6 px left of where its roll was, so
    // a value of 6 keeps the mark where it would be on the roll.
    SetVar(s, "dont_x", 6);
    SetVar(s, "image_alpha", 1);
    K().RecordDraws(true);
    K().Step();
    K().RecordDraws(false);
    // Read after the step, because the step may move or turn the sandwich; the drawn mark is
    // compared with the position it was drawn for.
    const double sx = Var(s, "x"), sy = Var(s, "y"), a = Var(s, "image_angle");
    // The roll at -13 is marked by the drawer alone, the lifted one by itself alone.
    const auto flat = K().Lines(" draw draw_sprite " + std::to_string(asset::spr_dont1) + " ");
    ASSERT_EQ(flat.size(), 1u);
    // The mark sits 73 right of and 2 below the roll's point: 700 + 73 = 773 and 650 + 2 = 652.
    // The leading 2 is the frame, taken from dont1.
    EXPECT_NE(flat[0].find(" 2 773 652"), std::string::npos) << flat[0];
    EXPECT_EQ(K().Lines(" draw draw_sprite " + std::to_string(asset::spr_dont2) + " ").size(), 1u);
    const auto tilted = K().Lines(" draw draw_sprite_ext " + std::to_string(asset::spr_dont1) + " ");
    ASSERT_EQ(tilted.size(), 1u);
    EXPECT_NEAR(Field(tilted[0], 5), sx + 73 + 6 - 0.44 * a, 1e-4) << tilted[0];
    EXPECT_NEAR(Field(tilted[0], 6), sy + 2 - 0.25 * a, 1e-4);
    EXPECT_NEAR(Field(tilted[0], 9), 0.25 * a, 1e-4);
    // The worked value holds while the angle is still 20: 73 - 0.44 * 20 = 64.2, plus dont_x. If
    // the step has turned the sandwich, the general formula above has already covered it.
    if (a == 20) {
        EXPECT_NEAR(Field(tilted[0], 5), sx + 64.2 + 6, 1e-4);
    }
}

// ---- Paper stack

TEST_F(Wrapping, ATapAtLevelZeroSlidesAPaperIntoTheHoldingFinger) {
    Open({{"up_paket", 0}});
    CInstance* stack = Stack();
    const double x = Var(stack, "x"), y = Var(stack, "y");
    K().Press(0, x, y);
    K().Step();
    // The number of the step that handled the tap. Counting it as the first, the seventh step is
    // tapped + 6, which is the step the create line must carry.
    const int tapped = K().Steps();
    ASSERT_EQ(Sounds(asset::snd_paper_taken).size(), 1u);
    EXPECT_EQ(Field(Sounds(asset::snd_paper_taken)[0], 5), kVol);
    // The slide's seventh step, the tap's own counted.
    K().Step(5);
    EXPECT_TRUE(K().Instances(asset::obj_paket).empty());
    K().Step();
    const auto made = Created("obj_paket");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(int(Field(made[0], 0)), tapped + 6);
    EXPECT_EQ(Field(made[0], 6), -20);
    CInstance* paper = One(asset::obj_paket);
    ASSERT_NE(paper, nullptr);
    EXPECT_EQ(Var(paper, "xstart"), x + 100);
    EXPECT_EQ(Var(paper, "ystart"), y - 46);
    // mo_i is the pointer device that holds the paper, here finger 0. It is -1 when nobody does,
    // and 0 is a valid finger, so it cannot be tested as true or false.
    EXPECT_EQ(Var(paper, "mo_i"), 0);
    EXPECT_EQ(Var(paper, "trash"), 0);
    // The stack is still settling: a new tap takes nothing.
    K().Release(0);
    K().Step();
    Tap(x, y, 1);
    K().Step(2);
    EXPECT_EQ(Sounds(asset::snd_paper_taken).size(), 1u);
    EXPECT_EQ(Var(stack, "paket_out"), 0);
}

// TapStack leaves its release for the next step, so the finger goes up while the paper is still
// sliding out. The paper is then born with trash 1 and no finger, and turns into a trash instance
// within two steps.
TEST_F(Wrapping, AFingerLiftedBeforeThePaperIsOutThrowsItAwaySilently) {
    Open({{"up_paket", 0}});
    TapStack();
    K().Step(2);
    CInstance* paper = StepUntil(asset::obj_paket, 10);
    ASSERT_NE(paper, nullptr);
    EXPECT_EQ(Var(paper, "trash"), 1);
    EXPECT_EQ(Var(paper, "mo_i"), -1);
    CInstance* trash = StepUntil(asset::obj_paket_trash, 2);
    ASSERT_NE(trash, nullptr);
    EXPECT_TRUE(K().Instances(asset::obj_paket).empty());
    EXPECT_TRUE(Sounds(asset::snd_paper_trash).empty());
    // Thrown the way the paper was pushed: direction 23 at 5 to 9 (falling since).
    const double h = Var(trash, "hspeed");
    // Falling changes the vertical speed alone, so the horizontal part still tells the launch
    // speed. A throw at 7 has hspeed 7 * cos 23 = 6.44, and dividing by the cosine gives 7 back.
    const double thrown = h / std::cos(23 * M_PI / 180);
    EXPECT_GE(thrown, 5);
    EXPECT_LT(thrown, 9);
    K().Step(2);
    EXPECT_LT(Var(trash, "angle"), -2 + 1e-9);  // flying right, it turns clockwise
    EXPECT_GE(Var(trash, "angle"), -5);
}

// Two rolls are ready, at places 2 and 3, and place 1 is empty. The tap must use up one roll, copy
// its position, depth and fillings to the sandwich, and clear the flag of that place alone. The
// uneven amounts {2, 1, 0, 1, 3} would show a filling copied to the wrong slot or cut down to 1.
TEST_F(Wrapping, ALevelOneTapWrapsTheFirstReadyPlaceOnly) {
    Open({{"up_paket", 1}, {"up_heater", 0}, {"up_dont", 0}});
    CInstance* second = Roll(2, 700, 650, {{2, 1, 0, 1, 3}}, 1);
    SetVar(second, "depth", -6);
    CInstance* third = Roll(3, 900, 650);
    TapStack();
    const int tapped = K().Steps();
    EXPECT_FALSE(Alive(second));
    EXPECT_TRUE(Alive(third));
    CInstance* s = One(asset::obj_sandwich);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Var(s, "placed"), 2);
    EXPECT_EQ(Var(s, "xstart"), 700);
    EXPECT_EQ(Var(s, "ystart"), 650);
    EXPECT_EQ(Var(s, "depth"), -6);
    const double fills[5] = {2, 1, 0, 1, 3};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(Var(s, ("fill_" + std::to_string(k + 1)).c_str()), fills[k]);
    EXPECT_EQ(Var(s, "sprite_index"), asset::spr_roll_toasted);
    EXPECT_EQ(Var(s, "toasted"), 1);
    EXPECT_EQ(Var(s, "image_index"), 5);
    EXPECT_EQ(K().Global("roll_2_ready"), 0);
    EXPECT_EQ(K().Global("roll_3_ready"), 1);
    const auto taken = Sounds(asset::snd_paper_taken), wrapped = Sounds(asset::snd_paper_wrap_2);
    ASSERT_EQ(taken.size(), 1u);
    ASSERT_EQ(wrapped.size(), 1u);
    EXPECT_EQ(Field(wrapped[0], 5), kVol * 0.25);
    // Compares positions in the record, so it checks that the paper is heard being taken before it
    // is heard wrapping, even within one step.
    EXPECT_LT(std::find(K().Record().begin(), K().Record().end(), taken[0]),
              std::find(K().Record().begin(), K().Record().end(), wrapped[0]));
    // The sheet slides out and is sent to place 2.
    CInstance* sheet = StepUntil(asset::obj_paket_auto, 10);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(int(Field(Created("obj_paket_auto")[0], 0)), tapped + 6);
    EXPECT_EQ(Var(sheet, "to"), 2);
    EXPECT_EQ(Var(Stack(), "three_greens"), 1);
    // Without a heater a toasted roll makes a plain sandwich.
    K().Step(12);
    // The same machine with no grill: the roll's toasted 1 is dropped and the sandwich gets the
    // raw picture. The first sandwich still exists, so the new one is read from the back of the
    // list.
    K().SetGlobal("up_heater", -1);
    SetVar(third, "toasted", 1);
    TapStack();
    CInstance* plain = K().Instances(asset::obj_sandwich).back();
    EXPECT_EQ(Var(plain, "placed"), 3);
    EXPECT_EQ(Var(plain, "sprite_index"), asset::spr_roll_raw);
    EXPECT_EQ(Var(plain, "toasted"), 0);
}

TEST_F(Wrapping, ALevelOneTapWithNothingReadyIsRefusedWithOneWarning) {
    Open({{"up_paket", 1}});
    CInstance* stack = Stack();
    const double light = Var(stack, "light");
    const double x = Var(stack, "x"), y = Var(stack, "y");
    K().Press(0, x, y);
    K().Press(1, x, y);
    K().Step();
    K().Release(0);
    K().Release(1);
    const auto refused = Sounds(asset::snd_paper_refuse);
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_NEAR(Field(refused[0], 5), kVol * 0.7, 1e-9);
    // Two fingers tapped in the same step. Each tap plays the refusal, but the light goes up once:
    // counting both would give light + 20 and would not come back to the old value at the right
    // time.
    EXPECT_EQ(Var(stack, "light"), light + 10);
    EXPECT_TRUE(K().Instances(asset::obj_sandwich).empty());
    // Twenty steps, the tap's own counted.
    K().RecordDraws(true);
    // The tap's step and these 18 make 19, with the warning still on. The next step is the
    // twentieth and puts the light back.
    K().Step(18);
    EXPECT_EQ(Var(stack, "light"), light + 10);
    EXPECT_FALSE(K().Lines(" draw draw_sprite_ext " + std::to_string(asset::spr_wrap_lights) + " 4 ").empty());
    K().Step();
    EXPECT_EQ(Var(stack, "light"), light);
}

// At level 2 the stack works from its counter pakets_needed and its alarm 1, not from taps. The
// rolls are laid in the order 3, 1 and wrapped in the order 1, 3, so the place number decides and
// not the age of the roll.
TEST_F(Wrapping, LevelTwoRefusesTapsAndWrapsLandedRollsTwentyStepsApart) {
    Open({{"up_paket", 2}});
    CInstance* stack = Stack();
    Roll(3, 900, 650);
    Roll(1, 700, 650);
    // Both land in one step: each counts itself and arms the stack as a landing roll does.
    SetVar(stack, "pakets_needed", Var(stack, "pakets_needed") + 2);
    game::SetAlarm(stack, 1, 1);
    K().Step();
    std::vector<CInstance*> made = K().Instances(asset::obj_sandwich);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(Var(made[0], "placed"), 1);
    EXPECT_EQ(Var(stack, "pakets_needed"), 1);
    K().Step(19);
    EXPECT_EQ(K().Instances(asset::obj_sandwich).size(), 1u);
    K().Step();
    made = K().Instances(asset::obj_sandwich);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(Var(made[1], "placed"), 3);
    EXPECT_EQ(Var(stack, "pakets_needed"), 0);
    // This roll is flagged ready but is neither counted in pakets_needed nor followed by an alarm.
    // It stays unwrapped for 25 steps, and a tap does not wrap it either.
    Roll(2, 800, 650);
    K().ClearRecord();
    K().Step(25);
    TapStack();
    EXPECT_EQ(Sounds(asset::snd_paper_refuse).size(), 1u);
    EXPECT_EQ(K().Instances(asset::obj_sandwich).size(), 2u);
}

// ---- Wrapping paper, marker and trash

class Paper : public Wrapping {
protected:
    // A paper pulled off the stack and flown to the finger held at (x, y + 10).
    CInstance* HeldPaper(double x, double y) {
        // The pointer moves before the paper exists, so the paper flies straight to its goal once
        // it is out. Mode 1 means it has reached the finger. Null comes back if none appears in 10
        // steps, while a paper that never arrives is returned in its earlier mode.
        CInstance* stack = Stack();
        K().Press(0, Var(stack, "x"), Var(stack, "y"));
        K().Step();
        K().Move(0, x, y + 10);
        CInstance* paper = StepUntil(asset::obj_paket, 10);
        if (!paper) return nullptr;
        angles.push_back(Var(paper, "image_angle"));
        for (int n = 0; n < 60 && Var(paper, "mode") != 1; ++n) {
            K().Step();
            angles.push_back(Var(paper, "image_angle"));
        }
        return paper;
    }
    // Steps until the marker has caught up with the still sheet and rests on it.
    CInstance* RestingMarker() {
        // Gives null when there is no marker, and after 30 steps a marker that may still be
        // moving. A test that depends on rest should check its speed too.
        CInstance* dot = One(asset::obj_paket_throw_dot);
        for (int n = 0; n < 30 && dot; ++n) {
            K().Step();
            if (Var(dot, "speed") == 0) break;
        }
        return dot;
    }
    // The sheet's angle at each step from its creation on, for the test of how it straightens.
    // HeldPaper adds to the list and never empties it, so a second paper's angles follow the first
    // one's.
    std::vector<double> angles;
};

TEST_F(Paper, ReleasedOverTheChosenRollItMakesTheSandwichAndWrapsIt) {
    Open({{"up_paket", 0}, {"up_heater", -1}});
    CInstance* waiting = Roll(1, 700, 600);
    SetVar(waiting, "done", 0);  // still travelling: never chosen
    CInstance* landed = Roll(2, 760, 600, {{3, 0, 1, 1, 0}});
    CInstance* paper = HeldPaper(700, 600);
    ASSERT_NE(paper, nullptr);
    ASSERT_EQ(Var(paper, "mode"), 1);
    K().Step(8);
    angles.push_back(Var(paper, "image_angle"));
    // The sheet turns 3 degrees a step, from 21 in the step that makes it down to 0 in the eighth,
    // and must then stay at 0 while it is held.
    const std::vector<double> straightening = {21, 18, 15, 12, 9, 6, 3, 0};
    for (size_t n = 0; n < angles.size(); ++n)
        EXPECT_EQ(angles[n], n < straightening.size() ? straightening[n] : 0) << n;
    EXPECT_EQ(Var(waiting, "chosen"), 0);
    EXPECT_EQ(Var(landed, "chosen"), 0);
    // The pointer is held 10 below the sheet, so y 610 puts the sheet at (760, 600), right on the
    // landed roll. At x 700 it lay over the travelling roll and 60 px from the landed one, and
    // neither was chosen.
    K().Move(0, 760, 610);
    K().Step();
    EXPECT_EQ(Var(landed, "chosen"), 1);
    EXPECT_EQ(Var(paper, "to"), 2);
    ASSERT_EQ(One(asset::obj_paket_throw_dot) != nullptr, true);
    K().ClearRecord();
    K().Release(0);
    K().Step();
    EXPECT_FALSE(Alive(landed));
    CInstance* s = One(asset::obj_sandwich);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Var(s, "xstart"), 760);
    // The sandwich starts 10 above the roll's 600 and gets those 10 px back when it has closed, so
    // it ends at the roll's height.
    EXPECT_EQ(Var(s, "ystart"), 590);
    EXPECT_EQ(Var(s, "placed"), 2);
    EXPECT_EQ(Var(s, "fill_1"), 3);
    EXPECT_EQ(Var(s, "sprite_index"), asset::spr_roll_wrapped_raw);
    EXPECT_EQ(Var(paper, "mode"), 2);
    // The sheet goes first to the left end of the sandwich, 153 px from its middle, which is 607.
    // It covers the distance in 15 steps, at 10.2 px each.
    EXPECT_EQ(Var(paper, "to_x"), 760 - 153);
    EXPECT_EQ(Var(paper, "to_y"), 600);
    EXPECT_NEAR(Var(paper, "speed"), 153.0 / 15, 1e-4);
    EXPECT_NEAR(Var(paper, "direction"), 180, 1e-4);
    // The sandwich closes meanwhile, from the release step on: 0.98 .. 0.92, then at 0.90 the plain
    // roll at full size, 10 px lower.
    const std::vector<double> closing = {0.98, 0.96, 0.94, 0.92};
    // The check comes before the step in each round, because the first value, 0.98, already
    // belongs to the step of the release. After four rounds the fifth step has run, in which the
    // picture changes.
    for (size_t n = 0; n < closing.size(); ++n) {
        EXPECT_NEAR(Var(s, "image_xscale"), closing[n], 1e-6) << n;
        EXPECT_EQ(Var(s, "sprite_index"), asset::spr_roll_wrapped_raw);
        K().Step();
    }
    EXPECT_EQ(Var(s, "sprite_index"), asset::spr_roll_raw);
    EXPECT_EQ(Var(s, "image_index"), 5);
    EXPECT_EQ(Var(s, "image_xscale"), 1);
    EXPECT_EQ(Var(s, "y"), Var(s, "ystart") + 10);
    // The sheet is used up when it reaches the sandwich's left end. Its going takes the marker
    // with it, plays the wrapping sound and moves the sandwich on to mode 1.
    for (int n = 0; n < 40 && Alive(paper); ++n) K().Step();
    EXPECT_FALSE(Alive(paper));
    EXPECT_TRUE(K().Instances(asset::obj_paket_throw_dot).empty());
    const auto wrapSound = Sounds(asset::snd_wrap_start);
    ASSERT_EQ(wrapSound.size(), 1u);
    EXPECT_EQ(Field(wrapSound[0], 5), kVol * 0.75);
    EXPECT_EQ(Var(s, "mode"), 1);
    EXPECT_EQ(Var(s, "y"), Var(s, "yplace"));
}

TEST_F(Paper, ASheetReleasedStillFliesUpAndAFastThrowKeepsItsSpeed) {
    Open({{"up_paket", 0}});
    CInstance* paper = HeldPaper(600, 400);
    ASSERT_NE(paper, nullptr);
    // The marker trails the sheet, and how far it lags decides the throw. Waiting until it rests
    // makes the sheet count as still, so it goes straight up with hspeed 0.
    CInstance* dot = RestingMarker();
    ASSERT_NE(dot, nullptr);
    ASSERT_EQ(Var(dot, "speed"), 0);
    K().Release(0);
    K().Step();
    EXPECT_EQ(Sounds(asset::snd_paper_trash).size(), 1u);
    CInstance* trash = One(asset::obj_paket_trash);
    ASSERT_NE(trash, nullptr);
    EXPECT_NEAR(Var(trash, "hspeed"), 0, 1e-6);
    EXPECT_LE(Var(trash, "vspeed"), -9);
    EXPECT_TRUE(K().Instances(asset::obj_paket_throw_dot).empty());
    Remove(trash);

    paper = HeldPaper(400, 400);
    ASSERT_NE(paper, nullptr);
    ASSERT_NE(RestingMarker(), nullptr);
    // The sheet jumps 300 px in one step with the marker left behind, and the release follows at
    // once. A pause here would let the marker catch up and turn the fast throw into a still one.
    K().Move(0, 700, 410);
    K().Step();
    K().Release(0);
    K().Step();
    trash = One(asset::obj_paket_trash);
    ASSERT_NE(trash, nullptr);
    EXPECT_GT(Var(trash, "hspeed"), 13);
}

TEST_F(Paper, TheMarkerSnapsOnlyUnderEightPixels) {
    Open({{"up_paket", 0}});
    CInstance* paper = HeldPaper(600, 400);
    ASSERT_NE(paper, nullptr);
    CInstance* dot = RestingMarker();
    ASSERT_NE(dot, nullptr);
    // Exactly 8 px is the nearest distance at which the marker must still walk: it moves 2, which
    // leaves 6. Being under 8, that is closed in one go in the next step.
    SetVar(dot, "x", Var(paper, "x") - 8);
    K().Step();
    EXPECT_EQ(Var(dot, "spd"), 2);
    EXPECT_EQ(Var(dot, "x"), Var(paper, "x") - 6);
    K().Step();  // 6 away now: snapped
    EXPECT_EQ(Var(dot, "x"), Var(paper, "x"));
    EXPECT_EQ(Var(dot, "speed"), 0);
}

TEST_F(Wrapping, TrashFallsBelowTheScreenAndOnDayOneBringsOneHint) {
    Open({{"up_paket", 0}}, 1);
    Roll(1, 700, 650);
    auto drop = [&](double y) {
        CInstance* t = K().Create(asset::obj_paket_trash, 2000, y, -18);
        // Without its own speed the trash is exactly at the tested height for the first check. It
        // then starts to fall, which takes the one at 1250 past the limit a step later.
        SetVar(t, "speed", 0);
        SetVar(t, "image_angle", 0);
        return t;
    };
    CInstance* first = drop(1250);
    K().Step();
    EXPECT_TRUE(Alive(first));  // at 1250 exactly it stays, though off the screen sideways
    K().Step();
    EXPECT_FALSE(Alive(first));
    const auto hints = Created("obj_hint_paket");
    ASSERT_EQ(hints.size(), 1u);
    // The hint moves off in the step that made it: where it was made is its start.
    const std::vector<CInstance*> made = K().Instances(asset::obj_hint_paket);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(Var(made[0], "xstart"), 600);
    EXPECT_EQ(Var(made[0], "ystart"), 712);
    EXPECT_EQ(Field(hints[0], 6), -19);
    // A second piece falls out on the same day and must leave the number of hints at one.
    drop(1251);
    K().Step(2);
    EXPECT_EQ(K().Instances(asset::obj_paket_trash).size(), 0u);
    EXPECT_EQ(K().Instances(asset::obj_hint_paket).size(), 1u);
}

// ---- Automatic sheet

TEST_F(Wrapping, AnAutomaticSheetWrapsOnlyAWaitingSandwichAndGoesEitherWay) {
    Open({{"up_paket", 1}});
    auto sandwich = [&](int place, double mode) {
        CInstance* s = K().Create(asset::obj_sandwich, 800, 600, -6);
        SetVar(s, "placed", place);
        SetVar(s, "sprite_index", asset::spr_roll_raw);
        SetVar(s, "mode", mode);
        return s;
    };
    auto sheet = [&](int to, double x, double y) {
        LocalValue literal = game::NewStruct("test {to}", PlaceStruct, vhl::Global(), {to});
        LocalValue id = K().Call("instance_create_depth", {x, y, -20, double(asset::obj_paket_auto), literal});
        return Instance_FindById(RValue_ToInt32(id.get()));
    };
    CInstance* waiting = sandwich(1, 0);
    // The sheet's goal is 153 left of the sandwich, at 647, so this one starts 15 px to the right
    // of it and arrives in a single step. The one made later has 60 px to go and is gone within
    // four.
    CInstance* near = sheet(1, 800 - 153 + 15, 600);
    ASSERT_NE(near, nullptr);
    K().Step();
    EXPECT_FALSE(Alive(near));
    EXPECT_EQ(Var(waiting, "mode"), 1);
    EXPECT_EQ(Sounds(asset::snd_wrap_start).size(), 1u);

    CInstance* lying = sandwich(2, 2);
    CInstance* far = sheet(2, 800 - 153 + 60, 600);
    K().Step(4);
    EXPECT_FALSE(Alive(far));
    // A sandwich that is already wrapped stays in mode 2; if the sheet acted on it, it would be
    // wrapped a second time. The sheet still ends, and its sound plays.
    EXPECT_EQ(Var(lying, "mode"), 2);
    EXPECT_EQ(Sounds(asset::snd_wrap_start).size(), 2u);

    // No sandwich at its place: the sheet has nowhere to go and ends at once.
    CInstance* lost = sheet(3, 500, 500);
    // The sheet may end inside its own creation, in which case the lookup can return null. The
    // null check keeps Alive from being asked about nothing, and either outcome passes.
    EXPECT_FALSE(lost && Alive(lost));
    EXPECT_EQ(Sounds(asset::snd_wrap_start).size(), 3u);
    K().Step();
}

// ---- Wrapped sandwich

TEST_F(Wrapping, ThePaperGoesOnInSixteenOrNineStepsAndTheSandwichLiesAtItsPlace) {
    struct Case {
        // By hand the paper takes 16 steps, with the machine 9. Frame 1 is the toasted sandwich
        // and needs both a toasted roll and a grill: the last case is toasted but has up_heater
        // -1, so it shows frame 5.
        double upPaket, upHeater, toasted, steps, frame;
    } cases[] = {{0, -1, 0, 16, 5}, {1, 0, 1, 9, 1}, {1, -1, 1, 9, 5}};
    Open({{"up_paket", 1}});
    for (const Case& c : cases) {
        K().SetGlobal("up_paket", c.upPaket);
        K().SetGlobal("up_heater", c.upHeater);
        CInstance* s = K().Create(asset::obj_sandwich, 800, 600, -6);
        SetVar(s, "placed", 1);
        SetVar(s, "sprite_index", asset::spr_roll_raw);
        SetVar(s, "image_index", 5);
        SetVar(s, "toasted", c.toasted);
        SetVar(s, "mode", 1);
        // Stopping one step short and then taking the last one pins the exact number of steps; a
        // wrap that ended early would fail the first check.
        K().Step(int(c.steps) - 1);
        EXPECT_EQ(Var(s, "mode"), 1) << c.upPaket;
        K().Step();
        EXPECT_EQ(Var(s, "mode"), 2) << c.upPaket;
        EXPECT_EQ(Var(s, "sprite_index"), asset::spr_sandwich_wrapped);
        EXPECT_EQ(Var(s, "image_index"), c.frame);
        EXPECT_EQ(Var(s, "image_angle"), 0);
        EXPECT_EQ(Var(s, "x"), 800 - 6);
        EXPECT_EQ(Var(s, "x"), Var(s, "xplace"));
        Remove(s);
    }
}

TEST_F(Wrapping, AToastedHandWrappedSandwichClosesToTheToastedRoll) {
    Open({{"up_paket", 0}, {"up_heater", 0}});
    CInstance* s = K().Create(asset::obj_sandwich, 800, 590, -6);
    SetVar(s, "placed", 1);
    SetVar(s, "sprite_index", asset::spr_roll_wrapped_toasted);
    K().Step(4);
    EXPECT_NEAR(Var(s, "image_xscale"), 0.92, 1e-6);
    K().Step();
    EXPECT_EQ(Var(s, "sprite_index"), asset::spr_roll_toasted);
    EXPECT_EQ(Var(s, "image_index"), 5);
    EXPECT_EQ(Var(s, "y"), 600);
    EXPECT_EQ(Var(s, "yplace"), 600);
}

TEST_F(Wrapping, DayOnesFirstSandwichStartsTheDayAndLaterOnesDoNot) {
    Open({{"up_paket", 1}}, 1);
    CInstance* spawner = One(asset::obj_zbayen);
    ASSERT_EQ(Var(spawner, "done_learn"), 0);
    CInstance* hint = K().Create(asset::obj_hint_make, 600, 500, -20);
    Roll(1, 700, 650);
    TapStack();
    EXPECT_EQ(Var(spawner, "done_learn"), 1);
    EXPECT_EQ(game::Alarm(spawner, 0), 30 - 1);  // set in the Begin Step, counted down the same step
    EXPECT_EQ(game::Alarm(One(asset::obj_oclock), 2), 30 - 1);
    EXPECT_EQ(Var(hint, "mode"), 2);
    K().Step(5);
    const double clock = game::Alarm(One(asset::obj_oclock), 2);
    // No step runs between the two readings of the clock's alarm, so an equal value means that
    // creating the sandwich did not touch it. Starting the day again would set it back to about 30
    // from the value it has counted down to.
    K().Create(asset::obj_sandwich, 800, 600, -6);
    EXPECT_EQ(game::Alarm(One(asset::obj_oclock), 2), clock);
}

// ---- Carrying and serving

TEST_F(Wrapping, ARejectedSandwichFliesHomeAtLeastFiveAStepAndLandsOnItsPlace) {
    Open({{"up_paket", 1}, {"up_heater", -1}});
    // Its place on the small window's pointer grid (5 room px a window px).
    CInstance* s = MachineWrapped(1, 706, 650);
    const double xplace = Var(s, "xplace"), yplace = Var(s, "yplace");
    // The speed is the distance divided by 18, but at least 5. From 180 away that is 10 a step,
    // and from 30 away the division would give 1.67, so the minimum applies.
    for (double away : {30.0, 180.0}) {
        Drop(s, xplace + away, yplace);
        EXPECT_EQ(Var(s, "mode"), 5);
        EXPECT_EQ(Var(s, "depth"), -18);
        EXPECT_NEAR(Var(s, "speed"), std::max(5.0, away / 18), 1e-5) << away;
        for (int n = 0; n < 60 && Var(s, "mode") == 5; ++n) K().Step();
        EXPECT_EQ(Var(s, "mode"), 2);
        EXPECT_EQ(Var(s, "x"), xplace);
        EXPECT_EQ(Var(s, "y"), yplace);
        EXPECT_EQ(Var(s, "depth"), -5);
        EXPECT_EQ(Sounds(asset::snd_roll_pick).size(), 1u);
        EXPECT_EQ(Sounds(asset::snd_sandwich_pick).size(), 1u);
        K().Release(0);
        K().Step();
    }
}

TEST_F(Wrapping, HeldOverTheCookHeLightsUpAndEatsItWhenLetGo) {
    Open({{"up_paket", 1}, {"up_heater", 2}});
    CInstance* head = Head();
    CInstance* body = One(asset::obj_man_body);
    CInstance* s = MachineWrapped(2, 700, 650);
    // Over the torso: the body's origin is at its feet, below its mask.
    PickUp(s, Var(body, "x") + 20, Var(body, "y") - 100);
    EXPECT_EQ(Var(body, "glow"), 1);
    EXPECT_EQ(Var(head, "glow"), 1);
    K().Create(asset::obj_roll_2, 1200, 700, -8);
    // The sandwich came from place 2, and this marks the place as taken. Giving the sandwich away
    // must free it and tell the grill, which is the "obj_heater 0" event looked for below.
    K().SetGlobal("place2", 1);
    g_userEvents.clear();
    K().Release(0);
    K().Step();
    EXPECT_EQ(Var(s, "mode"), 6);
    EXPECT_EQ(Var(s, "to"), 6);
    EXPECT_EQ(Var(s, "xx"), Var(head, "x") + 30);
    EXPECT_EQ(Var(body, "glow"), 0);
    EXPECT_EQ(Var(head, "glow"), 0);
    EXPECT_EQ(K().Global("place2"), 0);
    EXPECT_NE(std::find(g_userEvents.begin(), g_userEvents.end(), "obj_man_head 0"), g_userEvents.end());
    EXPECT_NE(std::find(g_userEvents.begin(), g_userEvents.end(), "obj_heater 0"), g_userEvents.end());
    std::vector<double> scales = {Var(s, "image_xscale")};
    // The release step counts as the first, so the loop ends at the nineteenth, with the sandwich
    // still there. scales[3] and the last value are the fourth and nineteenth steps, both at 0.8,
    // and the twentieth step removes it.
    for (int run = 2; run <= 19; ++run) {
        K().Step();
        scales.push_back(Var(s, "image_xscale"));
    }
    EXPECT_TRUE(Alive(s));
    EXPECT_NEAR(scales[3], 0.8, 1e-6);
    EXPECT_NEAR(scales.back(), 0.8, 1e-6);
    K().Step();
    EXPECT_FALSE(Alive(s));
}

TEST_F(Wrapping, ServedToACustomerItCountsIntoHisOrderAndASecondGoesBack) {
    Open({{"up_paket", 1}, {"up_heater", -1}, {"up_dont", 0}, {"up_debs", -1}});
    CInstance* customer = Customer(2);
    CInstance* order = OrderOf(2);
    ASSERT_NE(order, nullptr);
    CInstance* s = MachineWrapped(1, 700, 650, {{3, 1, 1, 0, 1}});
    CInstance* extra = MachineWrapped(3, 900, 650);
    K().SetGlobal("place1", 1);
    const double cx = Var(customer, "x");
    Drop(s, cx, 300);
    EXPECT_EQ(Var(s, "mode"), 6);
    // The customer stands at place 2, so this 1 is not his place number. A sandwich given to the
    // cook gets 6 here.
    EXPECT_EQ(Var(s, "to"), 1);
    EXPECT_EQ(Var(s, "zbonx"), Var(order, "zbonx"));
    EXPECT_EQ(Var(s, "zbony"), 360);
    EXPECT_EQ(K().Global("place1"), 0);
    EXPECT_EQ(Var(order, "o1got"), 1);
    EXPECT_EQ(Var(order, "tick1"), 1);
    EXPECT_EQ(Var(order, "o1index_1"), 1);
    // Three helpings of meat at 10, one of pickles and one of mayo at 6 each, and molasses at 24:
    // 30 + 6 + 6 + 24 = 66. Missing fries neither add nor take away here.
    EXPECT_EQ(At(order, "rate", 1), 66);
    EXPECT_EQ(game::Alarm(order, 0), 8 - 1);
    EXPECT_EQ(game::Alarm(order, 2), -1);
    EXPECT_EQ(Var(customer, "glow"), 0);
    CInstance* rating = One(asset::obj_sandwitch_rate);
    ASSERT_NE(rating, nullptr);
    // The text scales the order's 66 to a player without molasses and grill: round(66 * 1.190476).
    EXPECT_EQ(Var(rating, "rate"), 79);
    EXPECT_EQ(Var(rating, "xstart"), cx + 4);
    EXPECT_EQ(Var(rating, "ystart"), 300);
    std::vector<double> scales = {Var(s, "image_xscale")};
    for (int run = 2; run <= 9; ++run) {
        K().Step();
        scales.push_back(Var(s, "image_xscale"));
    }
    EXPECT_TRUE(Alive(s));
    EXPECT_NEAR(scales[2], 0.85, 1e-6);
    EXPECT_NEAR(scales.back(), 0.85, 1e-6);
    K().Step();
    EXPECT_FALSE(Alive(s));

    // The order asked for one sandwich and has it, so the same customer turns the next one down:
    // it flies home and o1got stays at 1.
    Drop(extra, cx, 380);
    EXPECT_EQ(Var(extra, "mode"), 5);
    EXPECT_EQ(Var(order, "o1got"), 1);
}

// The height at which the sandwich is handed over is its drop height held between 360 and 410. The
// pairs try a drop above the band, one below it, one inside and one on each edge. He stands at 460
// and not at the usual 330, and each of the five drops must still reach him.
TEST_F(Wrapping, TheServingPointKeepsToTheCustomersBand) {
    Open({{"up_paket", 1}, {"up_heater", -1}});
    CInstance* customer = Customer(2, 1, -1, 460);
    const double cx = Var(customer, "x");
    for (auto [y, zbony] : {std::pair{300.0, 360.0}, {500.0, 410.0}, {380.0, 380.0}, {360.0, 360.0}, {410.0, 410.0}}) {
        CInstance* order = OrderOf(2);
        // Reopens the order for each drop. With o1got still at 1 the next sandwich would be sent
        // home in mode 5.
        SetVar(order, "o1got", 0);
        SetVar(order, "ticks", 0);
        CInstance* s = MachineWrapped(1, 700, 650);
        Drop(s, cx, y);
        EXPECT_EQ(Var(s, "mode"), 6) << y;
        EXPECT_EQ(Var(s, "zbony"), zbony) << y;
        Remove(s);
        K().Step();
    }
}

TEST_F(Wrapping, ACustomerInFrontOfTheCookTakesTheSandwich) {
    Open({{"up_paket", 1}, {"up_heater", -1}});
    CInstance* body = One(asset::obj_man_body);
    Head();
    // Puts him over the cook, so one drop point lies on both of them. The customer must win, which
    // shows as `to` 1 and not the cook's 6.
    CInstance* customer = Customer(1, 1, Var(body, "x") + 60, Var(body, "y"));
    CInstance* s = MachineWrapped(2, 700, 650);
    Drop(s, Var(customer, "x"), Var(customer, "y"));
    EXPECT_EQ(Var(s, "mode"), 6);
    EXPECT_EQ(Var(s, "to"), 1);
}

TEST_F(Wrapping, ACustomerWithoutAnOrderSendsTheSandwichHome) {
    Open({{"up_paket", 1}, {"up_heater", -1}});
    CInstance* customer = Customer(3, 0);
    CInstance* s = MachineWrapped(1, 700, 650);
    Drop(s, Var(customer, "x"), 350);
    EXPECT_EQ(Var(s, "mode"), 5);
    EXPECT_EQ(Var(s, "mo_i"), -1);
    // He lit up while the sandwich was held over him. The refusal must put the glow out and its
    // scale back to 0.8, or he would stay lit with nothing offered.
    EXPECT_EQ(Var(customer, "glow"), 0);
    EXPECT_EQ(Var(customer, "glow_scale"), 0.8);
    for (int n = 0; n < 80 && Var(s, "mode") == 5; ++n) K().Step();
    EXPECT_EQ(Var(s, "mode"), 2);
}

TEST_F(Wrapping, RatingsWeighToastingMeatAndTheLineRequest) {
    // The columns a and b are the fillings the order line wants left out, numbered 0 for pickles,
    // 1 for mayo and 3 for molasses, with -1 for no wish. Pickles left out as asked earn 18 and
    // molasses 24. Pickles or mayo put in against a wish cost 6 a helping, so two helpings of
    // pickles give 10 - 12 = -2. With a grill, frame 1 adds 36 and frame 5 takes off 18.
    struct Case {
        double upHeater, frame, upDont, a, b;
        Fills fills;
        double rate;
    } cases[] = {
        {0, 5, 0, -1, -1, {{1, 0, 0, 0, 0}}, 10 - 18},
        {0, 1, 0, -1, -1, {{1, 0, 0, 0, 0}}, 10 + 36},
        {-1, 5, 0, -1, -1, {{3, 1, 1, 0, 1}}, 66},
        {-1, 5, 1, 0, -1, {{1, 0, 2, 1, 1}}, 10 + 18 + 12 + 6 + 24},
        {-1, 5, 1, 0, -1, {{1, 2, 0, 0, 0}}, 10 - 12},
        {-1, 5, 1, 3, -1, {{1, 0, 0, 0, 0}}, 10 + 24},
        {-1, 5, 2, 1, 3, {{1, 0, 1, 0, 3}}, 10 - 6 - 24},
    };
    Open({{"up_paket", 1}});
    CInstance* customer = Customer(2);
    for (const Case& c : cases) {
        K().SetGlobal("up_heater", c.upHeater);
        K().SetGlobal("up_dont", c.upDont);
        CInstance* order = OrderOf(2);
        SetVar(order, "o1got", 0);
        SetVar(order, "ticks", 0);
        SetAt(order, "rate", 1, 0);
        SetAt(order, "dont1_s", 1, c.a);
        SetAt(order, "dont2_s", 1, c.b);
        // The second line gets no wishes, so that just the first line's requests can bear on the
        // result.
        SetAt(order, "dont1_s", 2, -1);
        SetAt(order, "dont2_s", 2, -1);
        CInstance* s = MachineWrapped(1, 700, 650, c.fills);
        // The frame is set by hand once the sandwich lies wrapped, because that is what the rating
        // reads for toasting; the roll itself was laid untoasted.
        SetVar(s, "image_index", c.frame);
        Drop(s, Var(customer, "x"), 350);
        ASSERT_EQ(Var(s, "mode"), 6);
        EXPECT_EQ(At(order, "rate", 1), c.rate) << c.upHeater << " " << c.upDont << " " << c.a;
        Remove(s);
        K().Step();
    }
}

TEST_F(Wrapping, TheFirstOfTwoTakesTheLineItFitsAndTheSecondTheOther) {
    Open({{"up_paket", 1}, {"up_heater", -1}, {"up_dont", 1}, {"up_debs", -1}});
    CInstance* customer = Customer(2, 2);
    CInstance* order = OrderOf(2);
    SetVar(order, "o1index_1", 0);
    SetVar(order, "o1index_2", 0);
    for (int line = 1; line <= 2; ++line) SetAt(order, "dont2_s", line, -1);
    SetAt(order, "dont1_s", 1, 0);
    SetAt(order, "dont1_s", 2, 1);
    CInstance* first = MachineWrapped(1, 700, 650, {{1, 1, 0, 1, 0}});  // leaves out mayo: line 2
    ASSERT_EQ(Var(first, "dont1"), 1);
    CInstance* second = MachineWrapped(3, 900, 650, {{1, 1, 0, 1, 0}});
    Drop(first, Var(customer, "x"), 350);
    EXPECT_EQ(Var(order, "o1index_2"), 1);
    EXPECT_EQ(Var(order, "o1index_1"), 0);
    EXPECT_EQ(At(order, "rate", 2), 10 + 6 + 18 + 6);
    // A sandwich that has been served is gone after ten steps, so the first is out of the way
    // before the second is brought.
    K().Step(12);
    Drop(second, Var(customer, "x"), 350);
    EXPECT_EQ(Var(order, "o1index_1"), 1);
    // Here the pickles go against the wish and cost 6, the missing mayo was not asked for and
    // counts 0, and meat and fries add 10 and 6, which makes 10.
    EXPECT_EQ(At(order, "rate", 1), 10 - 6 + 0 + 6);
    EXPECT_EQ(Var(order, "tick1"), 1);
}

}  // namespace
}  // namespace VH_UNITY_ID
