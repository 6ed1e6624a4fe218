// Order balloons and patience bars on the real game: a customer at a counter place puts up both the
// way he does (instance_create_depth with his struct), items are served the way the serving objects
// serve them, and the frame loop runs everything else.
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/asset_indices.h"
#include "game/base/game_code.h"
#include "game/shell/shell_scripts.h"
#include "runner/core/builtin_table.h"
#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"
#include "runner/core/object_table.h"
#include "runner/core/variable_names.h"
#include "tests/game/kitchen_fixture.h"

namespace VH_UNITY_ID {

namespace {


// Ten significant digits print whole values without a decimal point, so 345.0 becomes "345" and
// 16777215 stays exact. Recorded calls and expected lines both go through here, which lets tests
// compare them as plain text.
std::string Number(double d) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.10g", d);
    return buffer;
}

// An index without an object, or an object without a name, gives "?", so recording a call does not
// depend on the lookup succeeding.
std::string ObjectName(int32_t index) {
    const CObject* o = Object_FindByIndex(index);
    return o && o->name ? o->name : "?";
}

// Calls of some built-ins, recorded as "<caller's object> <built-in> <args>" before they run.
std::vector<std::string> g_calls;
// A built-in to watch and the handler it had before the spy. Open fills `original`; until then it
// is null and the spy must not run.
struct Spied {
    const char* name;
    BuiltinHandler original;
};
// The position in this array is the template argument of Spy and the index into `spies` in Open,
// so a new entry needs a matching `Spy<n>` there and a higher loop bound.
Spied g_spied[] = {{"draw_self", nullptr}, {"draw_sprite_ext", nullptr}, {"event_user", nullptr}};

// A handler is a plain function pointer with no room for state, so the template argument tells the
// spy which entry of g_spied it stands for. One instantiation exists per watched built-in.
template <int K>
void Spy(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
    // The cast is unchecked: the watched built-ins have to be called with an instance as self,
    // since its objectIndex is read straight away.
    auto* instance = static_cast<CInstance*>(self);
    std::string line = ObjectName(instance->objectIndex) + " " + g_spied[K].name;
    // Arguments are written as numbers, so only built-ins with numeric arguments fit in g_spied. A
    // customer's event_user(1) with 12 coins is logged as "obj_zbon event_user 1 mood 0 coins 12".
    for (int i = 0; i < argc; ++i) line += " " + Number(RValue_ToReal(&args[i]));
    // A customer may be gone after his event: what the test needs of him is taken now.
    if (instance->objectIndex == asset::obj_zbon)
        for (const char* name : {"mood", "coins"}) {
            LocalValue v = vhl::Read(self, Code_Variable_Find(name));
            const uint32_t kind = v->kind & KIND_MASK;
            // A variable the customer does not have yet is written as "-", which keeps it distinct
            // from one holding 0.
            line += std::string(" ") + name + " " +
                    (kind == KIND_UNSET || kind == KIND_UNDEFINED ? "-" : Number(RValue_ToReal(v.get())));
        }
    // Logged before the original runs, so a watched call made inside an event_user event comes
    // after the event_user line that caused it.
    g_calls.push_back(line);
    g_spied[K].original(result, self, other, argc, args);
}

// The counter line where Customer places people. Balloons are made 20 above it, so the expected
// heights below start from 310.
constexpr double kCustomerY = 330;

// Shared base of the tests below. Open starts a day with the spawner held, Customer puts somebody
// at a place, Balloon and Bar give him his two objects, and Serve delivers items. Time then
// advances through K().Step(), and results are read from variables, the harness record and
// g_calls.
class Orders : public KitchenTest {
protected:
    // The kitchen with `globals` set before the day starts; the spawner sends nobody.
    void Open(std::initializer_list<std::pair<const char*, double>> globals = {}) {
        // The globals go in between Boot and Start: they need the booted game to exist, and the
        // day has to find them when it starts.
        K().Boot();
        for (const auto& [name, value] : globals) K().SetGlobal(name, value);
        K().Start();
        for (CInstance* spawner : K().Instances(asset::obj_zbayen))
            for (int a = 0; a < 12; ++a) game::SetAlarm(spawner, a, -1);
        // Listed in the order of g_spied, because the loop pairs the two by index.
        const BuiltinHandler spies[] = {&Spy<0>, &Spy<1>, &Spy<2>};
        for (int k = 0; k < 3; ++k) {
            int id = -1;
            ASSERT_TRUE(Function_ResolveName(g_spied[k].name, &id));
            const BuiltinHandler current = Builtin_EntryAt(id)->handler;
            // Open can run more than once in a process, as in the thief test that loops over
            // levels. If the spy is already installed, saving it as the original would make it
            // call itself without end, so the earlier original is kept.
            if (current != spies[k]) g_spied[k].original = current;
            Builtin_ReplaceHandler(g_spied[k].name, spies[k]);
        }
        // Calls made while the day was starting are dropped, so tests count from the moment the
        // kitchen is open.
        g_calls.clear();
    }
    // Matches the start of the recorded line, so a shorter prefix widens the selection: "obj_order
    // draw_" takes both draw_self and draw_sprite_ext. The lines are copied, and the result stays
    // valid after g_calls is cleared.
    std::vector<std::string> Calls(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& c : g_calls)
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }

    // Creation goes through the game's own built-in with the struct as its last argument. The
    // built-in returns an id, which is looked up to get the instance pointer the helpers work on.
    CInstance* Make(int object, double x, double y, double depth, const LocalValue& literal) {
        LocalValue id = K().Call("instance_create_depth", {x, y, depth, double(object), literal});
        return Instance_FindById(RValue_ToInt32(id.get()));
    }
    // A customer standing at place `to`, made with his {to}; what he may put up himself is taken
    // down, so that the test puts up his balloon and bar the way he does.
    CInstance* Customer(int to, double id = 1) {
        // A customer who left restarted the spawner: it is held again, and whoever it sent meanwhile
        // is gone, so this place is the test's alone.
        for (CInstance* spawner : K().Instances(asset::obj_zbayen))
            for (int a = 0; a < 12; ++a) game::SetAlarm(spawner, a, -1);
        // Arrivals still on their way are removed whatever place they head for, while a standing
        // customer goes only if he holds this place. Customers at other places stay, which the
        // tests with two customers rely on.
        for (int object : {asset::obj_zbon_come, asset::obj_zbon})
            for (CInstance* there : K().Instances(object))
                if (object == asset::obj_zbon_come || Var(there, "to") == to) Remove(there);
        LocalValue literal = game::NewStruct("test {to}", PlaceStruct, vhl::Global(), {to});
        // Places are 250 apart: place 1 stands at x 400, place 2 at 650 and place 4 at 1150.
        CInstance* c = Make(asset::obj_zbon, 150.0 + 250 * to, kCustomerY, 280, literal);
        EXPECT_NE(c, nullptr);
        // Stopping the alarm covers what he would still put up later; the loop below removes a
        // balloon or bar that already exists at his place. Without both, a test could find two
        // balloons for one customer.
        game::SetAlarm(c, 3, -1);
        for (int object : {asset::obj_order, asset::obj_anger})
            for (CInstance* made : K().Instances(object))
                if (Var(made, "to") == to) K().Call("instance_destroy", {double(made->id)});
        WalkInLook(c, id);  // the first customer's look, whatever his id
        return c;
    }
    // The struct carries the place and the customer's x, and the balloon's creation works out
    // contents, rows and final position from them and the globals. Globals that matter must
    // therefore be set before this call. Contents are random, so two calls can give different
    // orders.
    CInstance* Balloon(CInstance* customer) {
        const double x = Var(customer, "x"), y = Var(customer, "y");
        LocalValue literal = game::NewStruct("test {to, zbonx}", BalloonStruct, vhl::Global(), {Var(customer, "to"), x});
        return Make(asset::obj_order, x - 10, y - 20, 275, literal);
    }
    // Made one depth behind the customer: he stands at 280, so the bar starts at 281. A larger
    // depth is drawn further back.
    CInstance* Bar(CInstance* customer) {
        LocalValue literal = game::NewStruct("test {to}", PlaceStruct, vhl::Global(), {Var(customer, "to")});
        return Make(asset::obj_anger, Var(customer, "x"), Var(customer, "y"), Var(customer, "depth") + 1, literal);
    }
    void Remove(CInstance* i) { K().Call("instance_destroy", {double(i->id)}); }

    double Var(CInstance* i, const std::string& name) { return K().Var(i, name.c_str()); }
    void SetVar(CInstance* i, const std::string& name, double v) { K().SetVar(i, name.c_str(), v); }
    // Reads one element of an array variable. The per-sandwich arrays `rate`, `dont1_s` and
    // `dont2_s` are used with indices 1 and 2, not from 0.
    double At(CInstance* i, const char* name, int index) {
        LocalValue v = vhl::ReadIndex(i, Code_Variable_Find(name), index);
        return RValue_ToReal(v.get());
    }
    // Both kinds count as missing: a variable that was not assigned, and one that holds undefined.
    bool Unset(CInstance* i, const char* name) {
        LocalValue v = vhl::Read(i, Code_Variable_Find(name));
        return (v->kind & KIND_MASK) == KIND_UNSET || (v->kind & KIND_MASK) == KIND_UNDEFINED;
    }

    // Kind k served to the balloon as its serving object's Begin Step serves it: `pick` is the cup's
    // drink for cola and the sandwich's copy (0: the next one) for sandwiches. False when refused.
    bool Serve(CInstance* order, int k, double pick = 0, double rate = 0) {
        // Variable names are built from the kind: for kind 3 the count is "o3n", the delivered
        // number "o3got", and the first copy uses "o3index_1" and "o3_1_scale".
        const std::string o = "o" + std::to_string(k);
        const double n = Var(order, o + "n");
        // A count of 0 means this kind was not ordered, and the item is refused before anything
        // changes.
        if (!(n > 0)) return false;
        double got = Var(order, o + "got");
        int copy = 0;
        if (k == 3) {
            // The cup must match a copy that is still open. The first copy wins when both want the
            // same drink.
            if (Var(order, "o3index_1") != pick && Var(order, "o3index_2") != pick) return false;
            copy = Var(order, "o3index_1") == pick ? 1 : 2;
            SetVar(order, "o3got", got += 1);
            // Adding 2 selects the delivered frame and also closes the copy: drink 0 becomes 2, so
            // another cup of drink 0 no longer matches it and goes to the second copy.
            SetVar(order, "o3index_" + std::to_string(copy), pick + 2);
        } else {
            if (!(got < n)) return false;
            SetVar(order, o + "got", got += 1);
            // `got` was already raised, so the first delivery lands on copy 1 and the second on
            // copy 2. A sandwich may name its copy instead, which lets a test serve the second one
            // first.
            copy = k == 1 && pick > 0 ? int(pick) : int(got);
            SetVar(order, o + "index_" + std::to_string(copy), 1);
            // The rating is stored under the sandwich's copy number, where the payment later reads
            // it; other kinds have no rating.
            if (k == 1) vhl::SetIndex(order, Code_Variable_Find("rate"), copy, *game::Num(rate));
        }
        // Starts the pop of the delivered copy. Alarm 1 runs from the next step and takes 0.05 off
        // per step, so 0.8 is back to 0 after 16 runs.
        SetVar(order, o + "_" + std::to_string(copy) + "_scale", 0.8);
        game::SetAlarm(order, 1, 1);
        // The last copy of a kind starts that kind's tick and counts it in `ticks`, with the
        // completing sound 1113. An earlier copy plays 1112 and leaves the tick alone.
        if (got == n) {
            SetVar(order, "tick" + std::to_string(k), 1);
            SetVar(order, "ticks", Var(order, "ticks") + 1);
            game::Run(vhl_Script_scr_snd_tick_2, order, order);
        } else {
            game::Run(vhl_Script_scr_snd_tick_1, order, order);
        }
        // `balloon` is the number of kinds ordered, so equality means the whole order is complete.
        // Two drinks count as one kind: an order of one sandwich and two drinks needs two ticks.
        if (Var(order, "ticks") == Var(order, "balloon")) {
            game::SetAlarm(order, 0, 8);
            // The chime is due one step before the payment on alarm 0, and is left out when a
            // sandwich completes the order.
            if (k != 1) game::SetAlarm(order, 2, 7);
        }
        return true;
    }

    // New balloons at place `to` until one orders `counts` (sandwiches .. kibbeh); null when none
    // does in `tries`.
    CInstance* BalloonOrdering(CInstance* customer, std::vector<double> counts, int tries = 3000) {
        // Orders are random, so balloons are made and destroyed until one fits. The customer is
        // kept throughout. `counts` must hold five entries, one per kind, and the globals must
        // make the wanted kinds possible or the tries run out.
        for (int t = 0; t < tries; ++t) {
            CInstance* b = Balloon(customer);
            bool match = true;
            for (int k = 1; k <= 5 && match; ++k) match = Var(b, "o" + std::to_string(k) + "n") == counts[k - 1];
            if (match) return b;
            Remove(b);
        }
        return nullptr;
    }
};

// ---- Contents and creation

TEST_F(Orders, AFirstDayOrdersOneSandwichAndNothingElseWithoutStationsOrLeaveOuts) {
    Open();
    ASSERT_EQ(K().Global("day"), 1);
    CInstance* customer = Customer(2);
    // The contents are drawn at random, so one balloon would prove little; forty of them must all
    // show the single sandwich.
    for (int n = 0; n < 40; ++n) {
        CInstance* b = Balloon(customer);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(Var(b, "o1n"), 1);
        for (const char* other : {"o2n", "o3n", "o4n", "o5n"}) EXPECT_EQ(Var(b, other), 0) << other;
        EXPECT_EQ(Var(b, "balloon"), 1);
        EXPECT_EQ(Var(b, "sprite_index"), asset::spr_balloon_1);
        EXPECT_EQ(Var(b, "o1y"), 391);
        EXPECT_EQ(Var(b, "y"), kCustomerY - 20);
        // Balloon creates it 10 left of the customer, and its own creation moves it 24 to the
        // right at this place.
        EXPECT_EQ(Var(b, "x"), Var(customer, "x") - 10 + 24);
        EXPECT_EQ(Var(b, "dontx"), 20);
        EXPECT_EQ(Var(b, "sprite_juice"), 215);
        EXPECT_EQ(Var(b, "zbonx"), Var(customer, "x"));
        // Without the leave-out upgrade the arrays are not created at all, so At must not be used
        // on them here.
        EXPECT_TRUE(Unset(b, "dont1_s") && Unset(b, "dont2_s"));
        EXPECT_EQ(Var(b, "no_donts"), 1);
        EXPECT_EQ(At(b, "rate", 1), 0);
        Remove(b);
    }
    K().Step();
}

TEST_F(Orders, LaterDaysSometimesOrderTwoSandwichesAndArabicShowsItsJuice) {
    Open({{"day", 6}, {"lang", 0}});
    CInstance* customer = Customer(1);
    std::set<double> counts;
    for (int n = 0; n < 60; ++n) {
        CInstance* b = Balloon(customer);
        counts.insert(Var(b, "o1n"));
        if (Var(b, "o1n") == 2) { EXPECT_EQ(At(b, "rate", 2), 0); }
        EXPECT_EQ(Var(b, "sprite_juice"), 214);
        Remove(b);
    }
    // The exact set checks two things: both sizes turned up within sixty draws, and no other size
    // did.
    EXPECT_EQ(counts, (std::set<double>{1, 2}));
}

TEST_F(Orders, OneLeaveOutLevelAsksAtMostOneFillingPerSandwich) {
    Open({{"day", 6}, {"up_dont", 1}});
    CInstance* customer = Customer(1);
    bool bothAsked = false;
    for (int n = 0; n < 200; ++n) {
        CInstance* b = Balloon(customer);
        for (int s = 1; s <= 2; ++s) {
            // The value -1 stands for no request, and fillings are numbered from 0. At this level
            // the second request stays at -1 for both sandwiches.
            EXPECT_EQ(At(b, "dont2_s", s), -1);
            EXPECT_GE(At(b, "dont1_s", s), -1);
            EXPECT_LE(At(b, "dont1_s", s), 2);  // no molasses bottle
        }
        // An order of one sandwich still has an entry for the second, and it must be empty.
        if (Var(b, "o1n") == 1) { EXPECT_EQ(At(b, "dont1_s", 2), -1); }
        EXPECT_EQ(Var(b, "dont_s1_index"), -1);
        EXPECT_EQ(Var(b, "dont_s2_index"), -1);
        EXPECT_EQ(Var(b, "angle"), 0);
        EXPECT_EQ(Var(b, "no_donts"), At(b, "dont1_s", 1) > -1 || At(b, "dont1_s", 2) > -1 ? 0 : 1);
        bothAsked |= At(b, "dont1_s", 1) > -1 && At(b, "dont1_s", 2) > -1;
        Remove(b);
    }
    EXPECT_TRUE(bothAsked);
}

TEST_F(Orders, TwoLeaveOutsMakeAPairWhoseMarkIsTheSameInEitherOrder) {
    // Setting up_debs to 0 brings filling 3 into the draw. The molasses test below leaves it out
    // and sees fillings 0 to 2.
    Open({{"day", 6}, {"up_dont", 2}, {"up_debs", 0}});
    CInstance* customer = Customer(1);
    // The mark's frame for the six possible pairs out of four fillings, keyed with the smaller
    // number first. A request drawn as 3 then 0 is looked up as {0, 3} and must show frame 2.
    const std::map<std::pair<int, int>, double> pairs = {{{0, 1}, 0}, {{0, 2}, 1}, {{0, 3}, 2},
                                                         {{1, 2}, 3}, {{1, 3}, 4}, {{2, 3}, 5}};
    std::set<std::pair<int, int>> drawn;  // in the order drawn
    bool tilted = false;
    for (int n = 0; n < 600; ++n) {
        CInstance* b = Balloon(customer);
        for (int s = 1; s <= 2; ++s) {
            const int first = int(At(b, "dont1_s", s)), second = int(At(b, "dont2_s", s));
            const double index = Var(b, s == 1 ? "dont_s1_index" : "dont_s2_index");
            // With fewer than two fillings there is no pair and the index stays -1. A single
            // request is drawn from another sprite, as the drawing test shows.
            if (second == -1) {
                EXPECT_EQ(index, -1);
                continue;
            }
            ASSERT_NE(first, second);
            ASSERT_GE(first, 0);
            drawn.insert({first, second});
            EXPECT_EQ(index, pairs.at({std::min(first, second), std::max(first, second)})) << first << " " << second;
        }
        const bool one = At(b, "dont1_s", 1) > -1, two = At(b, "dont1_s", 2) > -1;
        // The marks tilt by 6 only when both sandwiches carry a request; one marked sandwich
        // leaves the angle at 0.
        EXPECT_EQ(Var(b, "angle"), one && two ? 6 : 0);
        tilted |= one && two;
        Remove(b);
    }
    EXPECT_TRUE(drawn.count({3, 0}) && drawn.count({0, 3})) << "molasses and pickles in both orders";
    EXPECT_TRUE(tilted);
}

TEST_F(Orders, WithoutTheMolassesBottleNoRequestNamesIt) {
    Open({{"day", 6}, {"up_dont", 2}});
    CInstance* customer = Customer(1);
    std::set<double> named;
    for (int n = 0; n < 300; ++n) {
        CInstance* b = Balloon(customer);
        for (int s = 1; s <= 2; ++s) named.insert(At(b, "dont1_s", s)), named.insert(At(b, "dont2_s", s));
        Remove(b);
    }
    EXPECT_EQ(named, (std::set<double>{-1, 0, 1, 2}));
}

TEST_F(Orders, RowsFollowTheKindsOrdered) {
    // An upgrade set to 0 already makes its kind orderable. Four side kinds together with day 6,
    // which allows two sandwiches, make all the cases below reachable.
    Open({{"day", 6}, {"up_fries", 0}, {"up_cola", 0}, {"up_juice", 0}, {"up_kibbeh", 0}});
    CInstance* customer = Customer(1);  // place 1: no raise
    struct Case {
        std::vector<double> counts;
        double balloon, rise;
        std::map<std::string, double> rows;
    };
    // The rows depend on how many kinds are ordered, not on how many items. One sandwich with two
    // drinks is a balloon of 2 that rises 20, with its sandwich row at 345, the same row as one
    // sandwich with one juice.
    const Case cases[] = {
        {{1, 1, 0, 0, 1}, 3, 42, {{"o1y", 303}, {"o2y", 369}, {"o5y", 415}}},
        {{1, 0, 0, 1, 0}, 2, 20, {{"o1y", 345}, {"o4y", 414}}},
        {{1, 0, 1, 1, 0}, 3, 42, {{"o1y", 303}, {"o3y", 370}, {"o4y", 415}}},
        {{1, 1, 1, 1, 0}, 4, 62, {{"o1y", 265}, {"o2y", 329}, {"o3y", 372}, {"o4y", 416}}},
        {{1, 0, 2, 0, 0}, 2, 20, {{"o1y", 345}, {"o3y", 414}}},
        {{2, 1, 2, 1, 1}, 5, 65, {{"o1y", 241}, {"o2y", 304}, {"o3y", 345}, {"o4y", 385}, {"o5y", 422}}},
    };
    for (const Case& c : cases) {
        CInstance* b = BalloonOrdering(customer, c.counts);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(Var(b, "balloon"), c.balloon);
        // The balloon sprites have consecutive indices, so three kinds use spr_balloon_1 + 2.
        EXPECT_EQ(Var(b, "sprite_index"), asset::spr_balloon_1 + c.balloon - 1);
        EXPECT_EQ(Var(b, "y"), kCustomerY - 20 - c.rise) << c.balloon;
        for (const auto& [row, y] : c.rows) EXPECT_EQ(Var(b, row), y) << row << " of " << c.balloon;
        Remove(b);
    }
}

TEST_F(Orders, CrowdedPlacesRaiseTheBalloonAndItsRows) {
    Open({{"day", 6}, {"up_cola", 0}});
    struct Case {
        double level, to, width, height, balloon, raise;
    };
    // Rows are traced as in the fourth case: level 1, place 3, two kinds, raise 12. The balloon
    // sits at 330 - 20 - 20 - 12 = 278, the sandwich row at 345 - 12 = 333 and the drink row at
    // 414 - 12 = 402. At level 2, place 5 loses its raise when the view is 1660 wide.
    const Case cases[] = {
        {0, 3, 1600, 780, 1, 18}, {0, 2, 1600, 780, 1, 0},  {1, 4, 1600, 780, 1, 22},
        {1, 3, 1600, 780, 2, 12}, {2, 5, 1600, 780, 1, 16}, {2, 5, 1660, 780, 1, 0},
        {2, 4, 1700, 780, 2, 20}, {2, 3, 1600, 780, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " place " << c.to);
        // The raise is worked out when the balloon is created, so level and view size are changed
        // before it is made.
        K().SetGlobal("up_wasa3", c.level);
        K().SetGlobal("width", c.width);
        K().SetGlobal("height", c.height);
        CInstance* customer = Customer(int(c.to));
        // The drink count is 0 or 1, which gives a balloon of one or two kinds.
        CInstance* b = BalloonOrdering(customer, {1, 0, c.balloon - 1, 0, 0});
        ASSERT_NE(b, nullptr);
        const double rise = c.balloon == 2 ? 20 : 0;
        EXPECT_EQ(Var(b, "y"), kCustomerY - 20 - rise - c.raise);
        EXPECT_EQ(Var(b, "o1y"), (c.balloon == 2 ? 345 : 391) - c.raise);
        if (c.balloon == 2) { EXPECT_EQ(Var(b, "o3y"), 414 - c.raise); }
        Remove(b);
        Remove(customer);
    }
}

TEST_F(Orders, FivePlacesWithLeaveOutsStartTheSlideByTheViewWidth) {
    Open({{"up_wasa3", 2}, {"up_dont", 1}});
    const std::pair<double, double> cases[] = {{1600, 0}, {1690, 6}, {1840, 8}};  // width, x shift
    for (const auto& [width, shift] : cases) {
        K().SetGlobal("width", width);
        CInstance* customer = Customer(1);
        CInstance* b = Balloon(customer);
        EXPECT_DOUBLE_EQ(Var(b, "x"), Var(customer, "x") - 10 - 2 - 10 + shift) << width;
        // The mark offset grows by 1 for 12 units of extra width and stops at 10: width 1690 gives
        // 7.5, while 1840 would give 20 and is capped.
        EXPECT_DOUBLE_EQ(Var(b, "dontx"), std::min((width - 1600) / 12, 10.0)) << width;
        Remove(b);
        Remove(customer);
    }
    // One level lower, the offset no longer follows the view: it is 14 here although the width is
    // still 1840.
    K().SetGlobal("up_wasa3", 1);
    CInstance* b = Balloon(Customer(2));
    EXPECT_EQ(Var(b, "dontx"), 14);
}

// ---- Life, deliveries and sounds

// The step (counted from 1 after `from`) at which the record first has `text`; 0 when it never does.
int StepOf(kitchen::Harness& k, const std::string& text, int from) {
    // Record lines begin with their step number, and atoi stops reading at the first character
    // after it. Lines at or before `from` are skipped, so an earlier event with the same text does
    // not count.
    for (const std::string& line : k.Lines(text)) {
        const int step = std::atoi(line.c_str());
        if (step > from) return step - from;
    }
    return 0;
}

TEST_F(Orders, TheBalloonSlidesInPopsItsItemsTicksAndClosesOncePaid) {
    Open();
    CInstance* customer = Customer(2);
    CInstance* b = Balloon(customer);
    const double xstart = Var(b, "xstart");
    for (int step = 1; step <= 27; ++step) {
        K().Step();
        ASSERT_EQ(Var(b, "mode"), 0) << step;
        // Compares two truth values: the scale must reach 0.98 at step 19 exactly, neither earlier
        // nor later. The small margin allows for scales stored as floats.
        EXPECT_EQ(Var(b, "image_xscale") >= 0.98 - 1e-5, step >= 19) << step;
    }
    K().Step();  // 28
    EXPECT_EQ(Var(b, "mode"), 1);
    EXPECT_NEAR(Var(b, "image_alpha"), 0.7, 1e-5);
    EXPECT_EQ(Var(b, "x"), xstart + 90);  // the slide stops there
    EXPECT_NEAR(Var(b, "order_scale"), 0.1, 1e-9);
    // The items grow by 0.1 a step from 0.1, so twelve more steps reach 1.3, past full size,
    // before they settle at 1.
    K().Step(12);  // the 13th step shown
    EXPECT_NEAR(Var(b, "order_scale"), 1.3, 1e-9);
    K().Step(3);
    EXPECT_EQ(Var(b, "order_scaled"), 1);
    K().Step();  // the 17th
    EXPECT_EQ(Var(b, "order_scaled"), -1);
    EXPECT_NEAR(Var(b, "order_scale"), 1, 1e-9);
    const double pulse = Var(b, "image_xscale");
    K().Step();
    EXPECT_NEAR(Var(b, "image_xscale") - pulse, 0.00075, 1e-6);  // scales are stored as floats
    EXPECT_EQ(Var(b, "image_yscale"), Var(b, "image_xscale"));

    ASSERT_TRUE(Serve(b, 1, 0, 60));
    EXPECT_EQ(Var(b, "tick1"), 1);
    EXPECT_EQ(Var(b, "ticks"), 1);
    EXPECT_EQ(K().Lines(" sound 1113 ").size(), 1u);  // the completing tick
    // The payment alarm was due after 8 steps, but `can_leave` is still 0 without a landed bar.
    // The tick's pop runs on regardless.
    K().Step(20);  // no bar yet: the payment waits while the tick pops
    EXPECT_EQ(Var(b, "tick1"), 1);
    EXPECT_NEAR(Var(b, "tick1_scale"), 1, 1e-9);
    K().Step();
    EXPECT_EQ(Var(b, "tick1"), 2);

    CInstance* bar = Bar(customer);
    while (Var(b, "can_leave") == 0 && K().Steps() < 300) K().Step();
    K().Step();  // paid, and the first closing step
    ASSERT_EQ(Var(b, "mode"), 2);
    ASSERT_TRUE(Alive(bar));
    // The items fade first, by 0.1 a step: from 1 they reach -0.2 at the twelfth closing step. The
    // balloon itself keeps its alpha of 0.7 until then.
    K().Step(10);  // the 11th
    EXPECT_GT(Var(b, "order_alpha"), -0.2 + 1e-5);
    EXPECT_NEAR(Var(b, "image_alpha"), 0.7, 1e-5);
    K().Step();  // the 12th: the items are gone
    EXPECT_NEAR(Var(b, "order_alpha"), -0.2, 1e-5);
    EXPECT_NEAR(Var(b, "order_scale"), 0, 1e-5);
    // Now the balloon fades by 0.04 a step: 0.7 - 17 * 0.04 = 0.02. The next step would go below
    // 0, and the balloon destroys itself.
    K().Step(17);
    ASSERT_TRUE(Alive(b));
    EXPECT_NEAR(Var(b, "image_alpha"), 0.02, 1e-5);
    K().Step();
    EXPECT_FALSE(Alive(b));
    EXPECT_TRUE(K().Lines(" sound 1114 ").empty());  // a sandwich ends an order without the chime
}

TEST_F(Orders, DeliveredCopiesPopAndDecayTogether) {
    Open({{"day", 6}, {"up_fries", 0}});
    CInstance* b = BalloonOrdering(Customer(1), {1, 2, 0, 0, 0});
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(Serve(b, 2));
    EXPECT_EQ(Var(b, "o2index_1"), 1);
    EXPECT_EQ(K().Lines(" sound 1112 ").size(), 1u);
    K().Step();
    EXPECT_NEAR(Var(b, "o2_1_scale"), 0.75, 1e-9);
    ASSERT_TRUE(Serve(b, 2));
    EXPECT_EQ(Var(b, "o2index_2"), 1);
    EXPECT_EQ(Var(b, "tick2"), 1);
    EXPECT_FALSE(Serve(b, 2)) << "a third bag for two";
    EXPECT_EQ(Var(b, "o2got"), 2);
    // The second bag was served one step after the first, so its pop is one step behind: 0 for the
    // first and 0.05 for the second. One alarm serves both and keeps re-arming until the later one
    // has finished.
    K().Step(15);  // 16 runs for the first copy
    EXPECT_NEAR(Var(b, "o2_1_scale"), 0, 1e-5);
    EXPECT_NEAR(Var(b, "o2_2_scale"), 0.05, 1e-5);
    EXPECT_GT(game::Alarm(b, 1), 0);
    K().Step();
    EXPECT_NEAR(Var(b, "o2_2_scale"), 0, 1e-5);
    EXPECT_LE(game::Alarm(b, 1), 0) << "not armed again";
    // One more step shows that the scale rests at 0 and does not go negative.
    K().Step();
    EXPECT_NEAR(Var(b, "o2_2_scale"), 0, 1e-5);
}

TEST_F(Orders, AColaCupMustMatchAnOpenDrink) {
    Open({{"day", 6}, {"up_cola", 0}});
    CInstance* customer = Customer(1);
    for (int t = 0; t < 400; ++t) {
        CInstance* b = BalloonOrdering(customer, {1, 0, 2, 0, 0});
        ASSERT_NE(b, nullptr);
        // The test needs two open drinks of kind 0, which the order's counts cannot express, so
        // other drink pairs are thrown away and drawn again.
        if (Var(b, "o3index_1") != 0 || Var(b, "o3index_2") != 0) {
            Remove(b);
            continue;
        }
        EXPECT_FALSE(Serve(b, 3, 1));
        ASSERT_TRUE(Serve(b, 3, 0));
        EXPECT_EQ(Var(b, "o3index_1"), 2);
        EXPECT_EQ(Var(b, "o3index_2"), 0);
        ASSERT_TRUE(Serve(b, 3, 0));
        EXPECT_EQ(Var(b, "o3index_2"), 2);
        return;
    }
    FAIL() << "no order of two drinks 0";
}

TEST_F(Orders, AnOrderEndedByAnItemChimesTheStepBeforeItsPayment) {
    Open({{"day", 6}, {"up_fries", 0}, {"vol1", 0.5}});
    CInstance* customer = Customer(1);
    CInstance* b = BalloonOrdering(customer, {1, 1, 0, 0, 0});
    ASSERT_NE(b, nullptr);
    Bar(customer);
    // The bar needs 48 steps to land. After 60 it no longer holds the payment back, and the 7 and
    // 8 steps measured below come from the serving alone.
    K().Step(60);
    ASSERT_TRUE(Serve(b, 1, 0, 60));
    // The fries must come last: the kind that completes the order decides whether the chime plays.
    ASSERT_TRUE(Serve(b, 2));
    const int from = K().Steps();
    K().Step(10);
    const std::vector<std::string> chime = K().Lines(" sound 1114 ");
    ASSERT_EQ(chime.size(), 1u);
    EXPECT_EQ(StepOf(K(), " sound 1114 ", from), 7);
    EXPECT_EQ(StepOf(K(), " create obj_coins_control ", from), 8);
    double pitch = 0;
    // The literal part of the format has to match the record for the pitch to be read, so a result
    // of 1 also confirms the fixed sound arguments, including the volume 0.4. The step number is
    // skipped with %*d.
    ASSERT_EQ(std::sscanf(chime[0].c_str(), "%*d sound 1114 1 0 0.4 0 %lf", &pitch), 1) << chime[0];
    EXPECT_GE(pitch, 1);
    EXPECT_LE(pitch, 1.25);

    // Ended by a sandwich: paid as late, without the chime.
    CInstance* second = Customer(2);
    CInstance* alone = BalloonOrdering(second, {1, 0, 0, 0, 0});
    ASSERT_NE(alone, nullptr);
    Bar(second);
    K().Step(60);
    ASSERT_TRUE(Serve(alone, 1, 0, 60));
    const int served = K().Steps();
    K().Step(10);
    EXPECT_EQ(StepOf(K(), " create obj_coins_control ", served), 8);
    EXPECT_EQ(K().Lines(" sound 1114 ").size(), 1u);
}

// ---- Payment

TEST_F(Orders, ThePaymentPricesTheItemsAndTheSandwichRatings) {
    Open({{"day", 6}, {"up_fries", 0}, {"up_cola", 0}});
    struct Case {
        std::vector<double> counts;
        double rate1, rate2, up_dont, up_bg, coins;
    };
    // With one sandwich rated 60 and one bag, up_bg 0, 1 and 2 pay 11, 14 and 16. The rating of
    // -90 pays 0, not a negative amount.
    const Case cases[] = {
        {{1, 1, 0, 0, 0}, 60, 0, 0, 0, 11},  {{1, 1, 0, 0, 0}, 60, 0, 0, 1, 14}, {{1, 1, 0, 0, 0}, 60, 0, 0, 2, 16},
        {{2, 0, 0, 0, 0}, 30, 24, 2, 0, 9},  {{1, 0, 1, 0, 0}, -30, 0, 0, 0, 4}, {{1, 0, 0, 0, 0}, 45, 0, 1, 0, 5},
        {{1, 0, 0, 0, 0}, -90, 0, 0, 0, 0},
    };
    int place = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "coins " << c.coins << " up_bg " << c.up_bg);
        K().SetGlobal("up_dont", c.up_dont);
        K().SetGlobal("up_bg", c.up_bg);
        // Cycles through places 1, 2, 3 and back to 1, so consecutive cases do not share a place.
        place = place % 3 + 1;
        CInstance* customer = Customer(place);
        const double x = Var(customer, "x");
        CInstance* b = BalloonOrdering(customer, c.counts);
        ASSERT_NE(b, nullptr);
        Bar(customer);
        K().Step(50);
        // The icon's counter is read before serving, because it carries over from one case to the
        // next and only its change can be checked.
        const double today = K().Var(K().Instances(asset::obj_coin_icon)[0], "zbayen_today");
        ASSERT_TRUE(Serve(b, 1, 1, c.rate1));
        if (c.counts[0] == 2) { ASSERT_TRUE(Serve(b, 1, 2, c.rate2)); }
        if (c.counts[1] > 0) { ASSERT_TRUE(Serve(b, 2)); }
        // The cup takes the drink the balloon asks for, so it matches whatever was drawn.
        if (c.counts[2] > 0) { ASSERT_TRUE(Serve(b, 3, Var(b, "o3index_1"))); }
        g_calls.clear();
        const size_t payouts = K().Lines(" create obj_coins_control ").size();
        K().Step(8);
        EXPECT_EQ(Var(b, "coins"), c.coins);
        EXPECT_EQ(Var(b, "mode"), 2);
        const std::vector<std::string> leaves = Calls("obj_zbon event_user 1");
        ASSERT_EQ(leaves.size(), 1u) << "the customer leaves" << ::testing::PrintToString(leaves);
        EXPECT_EQ(leaves[0].rfind("obj_zbon event_user 1 mood 0 ", 0), 0u) << leaves[0];
        const std::vector<std::string> made = K().Lines(" create obj_coins_control ");
        const double icon = K().Var(K().Instances(asset::obj_coin_icon)[0], "zbayen_today");
        // A payment of nothing creates no payout object and does not count the customer in today's
        // total, although he still leaves.
        if (c.coins == 0) {
            EXPECT_EQ(made.size(), payouts);
            EXPECT_EQ(icon, today);
        } else {
            ASSERT_EQ(made.size(), payouts + 1);
            EXPECT_NE(made.back().find(" " + Number(x) + " 445 0"), std::string::npos) << made.back();
            CInstance* payout = K().Instances(asset::obj_coins_control).back();
            EXPECT_EQ(Var(payout, "to"), place);
            EXPECT_EQ(Var(payout, "coins"), c.coins);
            EXPECT_EQ(icon, today + 1);
        }
        // Customers on their way out are removed, so the next case starts with an empty counter.
        for (CInstance* gone : K().Instances(asset::obj_zbon)) Remove(gone);
    }
}

TEST_F(Orders, PaymentWaitsForTheBarToLandAndTurnsItIntoTheHeart) {
    Open();
    CInstance* customer = Customer(3);
    CInstance* b = Balloon(customer);
    K().Step(30);
    ASSERT_TRUE(Serve(b, 1, 0, 120));  // 10 coins
    // Longer than the 8 steps of the payment alarm, so the payment has come due and been put off.
    K().Step(12);
    EXPECT_EQ(Var(b, "mode"), 1) << "no bar yet: nothing paid";
    // While it waits, the order re-arms the alarm for the next step, which is why the payment
    // follows the bar's landing by a single step.
    EXPECT_EQ(game::Alarm(b, 0), 1);
    EXPECT_TRUE(Calls("obj_zbon event_user").empty());
    CInstance* bar = Bar(customer);
    while (Var(b, "can_leave") == 0 && K().Steps() < 200) K().Step();
    ASSERT_EQ(Var(bar, "mode"), 1);
    EXPECT_EQ(Var(b, "mode"), 1);
    K().Step();
    EXPECT_EQ(Var(b, "mode"), 2);
    EXPECT_EQ(K().Lines(" create obj_coins_control ").size(), 1u);
    EXPECT_EQ(Var(bar, "mode"), 3);
    EXPECT_EQ(Var(bar, "heart_alpha"), 1 - 0.025);  // its first fading step ran after the payment
    EXPECT_EQ(Var(bar, "heart_yy"), 0.5);
    // Both alarms are stopped by the payment, so neither a heartbeat nor a rise in anger can
    // follow while the heart fades.
    EXPECT_EQ(game::Alarm(bar, 0), -1);
    EXPECT_EQ(game::Alarm(bar, 1), -1);
    EXPECT_EQ(Var(bar, "speed"), 0);
    EXPECT_EQ(Calls("obj_zbon event_user 1").size(), 1u);
}

TEST_F(Orders, TheBeggarCarriesHisPayOffHimself) {
    Open();
    CInstance* customer = Customer(2, 37);
    CInstance* b = Balloon(customer);
    Bar(customer);
    K().Step(50);
    ASSERT_TRUE(Serve(b, 1, 0, 144));  // 12 coins
    K().Step(8);
    EXPECT_EQ(Var(b, "coins"), 12);
    // Customer 37 gets no payout object and is not added to today's count. His 12 coins are
    // already stored on him when the leaving event starts, as the recorded call shows.
    EXPECT_TRUE(K().Lines(" create obj_coins_control ").empty());
    EXPECT_EQ(K().Var(K().Instances(asset::obj_coin_icon)[0], "zbayen_today"), 0);
    EXPECT_EQ(Calls("obj_zbon event_user 1"), std::vector<std::string>{"obj_zbon event_user 1 mood 0 coins 12"});
}

// ---- Drawing

class OrderDrawing : public Orders {
protected:
    // The balloon's draw calls of the next frame.
    std::vector<std::string> Frame(CInstance* b) {
        // Clearing first and stepping once leaves exactly one frame in the log. The filter goes by
        // object, not by instance, so a test should have a single balloon while it uses this.
        g_calls.clear();
        K().Step();
        std::vector<std::string> out;
        for (const std::string& c : Calls("obj_order draw_")) out.push_back(c);
        (void)b;
        return out;
    }
    // "draw_sprite_ext sprite frame x y scale scale rotation white alpha" of a balloon.
    std::string Sprite(CInstance* b, double sprite, double frame, double dx, double y, double scale, double rot = 0) {
        // Builds the line the spy would record. The x is relative to the balloon and the y is
        // absolute. Position and alpha are read at the time of the call, so the balloon must not
        // have moved since the frame it is compared with.
        return "obj_order draw_sprite_ext " + Number(sprite) + " " + Number(frame) + " " + Number(Var(b, "x") + dx) + " " +
               Number(y) + " " + Number(scale) + " " + Number(scale) + " " + Number(rot) + " 16777215 " +
               Number(Var(b, "order_alpha"));
    }
    // The items have settled once `order_scaled` is -1, at step 44 of a new balloon. The step
    // limit keeps a broken animation from looping forever.
    void Shown(CInstance* b) {
        while (Var(b, "order_scaled") != -1 && K().Steps() < 200) K().Step();
    }
};

TEST_F(OrderDrawing, WhileAppearingOnlyTheBalloonIsDrawn) {
    Open();
    CInstance* b = Balloon(Customer(1));
    EXPECT_EQ(Frame(b), std::vector<std::string>{"obj_order draw_self"});
    Shown(b);
    const std::vector<std::string> calls = Frame(b);
    ASSERT_EQ(calls.size(), 3u);  // the balloon, the sandwich, the (still invisible) tick
    EXPECT_EQ(calls[0], "obj_order draw_self");
    EXPECT_EQ(calls[1], Sprite(b, 210, 0, 0, 391, 1));
    // The tick is drawn from the start with scale 0, at 45 right of the balloon and 6 below the
    // sandwich row: 391 + 6 = 397.
    EXPECT_EQ(calls[2], Sprite(b, 305, 0, 45, 397, 0));
}

TEST_F(OrderDrawing, SideItemsStandInTheirRowsAndShowTheirDeliveredFrames) {
    Open({{"day", 6}, {"up_kibbeh", 0}, {"up_cola", 0}});
    CInstance* b = BalloonOrdering(Customer(1), {1, 0, 1, 0, 2});
    ASSERT_NE(b, nullptr);
    Shown(b);
    const double drink = Var(b, "o3index_1");
    ASSERT_TRUE(Serve(b, 3, drink));
    // The pop takes 16 steps, so after 20 the delivered drink is back at scale 1 and its tick has
    // settled at full size too.
    K().Step(20);  // the pop has decayed
    const std::vector<std::string> calls = Frame(b);
    const double o3y = Var(b, "o3y"), o5y = Var(b, "o5y");
    // A delivered drink uses its own number plus 2 as frame. The two kibbeh share a row at -13 and
    // +15 from the balloon. The lines are searched for, so their drawing order is not checked
    // here.
    for (const std::string& expected :
         {Sprite(b, 213, drink + 2, 0, o3y, 1), Sprite(b, 305, 0, 45, o3y, 1), Sprite(b, 216, 0, -13, o5y, 1),
          Sprite(b, 216, 0, 15, o5y, 1)})
        EXPECT_NE(std::find(calls.begin(), calls.end(), expected), calls.end()) << expected;
}

TEST_F(OrderDrawing, StackedSandwichesLoseTheirMarksAsTheyAreDelivered) {
    Open({{"day", 6}, {"up_dont", 2}});
    CInstance* customer = Customer(1);
    CInstance* b = nullptr;
    for (int t = 0; t < 2000 && !b; ++t) {
        CInstance* c = Balloon(customer);
        if (Var(c, "o1n") == 2 && At(c, "dont1_s", 1) > -1 && At(c, "dont1_s", 2) > -1)
            b = c;
        else
            Remove(c);
    }
    ASSERT_NE(b, nullptr);
    Shown(b);
    const double o1y = Var(b, "o1y"), dontx = Var(b, "dontx");
    ASSERT_EQ(Var(b, "angle"), 6);
    // Counts marks at a given height: sprite 127 shows a single filling and 128 a pair. The height
    // tells the sandwiches apart, as the upper mark sits at o1y - 19 and the lower at o1y + 18.
    auto marks = [&](const std::vector<std::string>& calls, double y) {
        int n = 0;
        for (const std::string& c : calls)
            if ((c.find("draw_sprite_ext 127 ") != std::string::npos || c.find("draw_sprite_ext 128 ") != std::string::npos) &&
                c.find(" " + Number(y) + " 1 1 ") != std::string::npos)
                ++n;
        return n;
    };
    std::vector<std::string> calls = Frame(b);
    EXPECT_EQ(calls[1], Sprite(b, 211, 0, 0, o1y - 18, 1));
    EXPECT_EQ(calls[2], Sprite(b, 211, 0, 0, o1y + 18, 1));
    EXPECT_EQ(marks(calls, o1y - 19), 1);
    EXPECT_EQ(marks(calls, o1y + 18), 1);
    // A pair index above -1 means two fillings, drawn from sprite 128 at 5 plus the offset;
    // otherwise sprite 127 shows the one filling at 14 plus the offset. Both are tilted by the
    // angle of 6.
    const double pair = Var(b, "dont_s1_index");
    const std::string first = pair > -1 ? Sprite(b, 128, pair, 5 + dontx, o1y - 19, 1, 6)
                                        : Sprite(b, 127, At(b, "dont1_s", 1), 14 + dontx, o1y - 19, 1, 6);
    EXPECT_EQ(calls[3], first);

    ASSERT_TRUE(Serve(b, 1, 1, 10));
    K().Step(20);
    calls = Frame(b);
    EXPECT_EQ(marks(calls, o1y - 19), 0);
    EXPECT_EQ(marks(calls, o1y + 18), 1);
    ASSERT_TRUE(Serve(b, 1, 2, 10));
    calls = Frame(b);
    EXPECT_EQ(marks(calls, o1y - 19) + marks(calls, o1y + 18), 0);
    // Compared as a prefix without the scale, because the tick has just started to pop and its
    // size is still changing.
    EXPECT_EQ(calls.back().rfind("obj_order draw_sprite_ext 305 0 " + Number(Var(b, "x") + 45) + " " + Number(o1y - 2), 0), 0u)
        << calls.back();
}

// ---- The patience bar

class PatienceBar : public Orders {
protected:
    // Steps until the bar is in `mode`; the steps run, or -1.
    int Until(CInstance* bar, double mode, int limit = 6000) {
        // Steps before it looks, so the result counts the step in which the mode was reached. The
        // bar is checked for life first, because reading a variable of a destroyed one would be
        // invalid.
        for (int n = 1; n <= limit; ++n) {
            K().Step();
            if (!Alive(bar)) return -1;
            if (Var(bar, "mode") == mode) return n;
        }
        return -1;
    }
};

TEST_F(PatienceBar, PatienceShrinksWithTheDays) {
    Open();
    CInstance* customer = Customer(1);
    const double times[] = {490, 470, 450, 430, 410, 400, 390, 390};
    for (int day = 1; day <= 8; ++day) {
        // Patience is fixed when the bar is created, so the day is set first. It falls from 490 on
        // day 1 to 390 on day 7 and stays there on day 8.
        K().SetGlobal("day", day);
        CInstance* bar = Bar(customer);
        EXPECT_EQ(Var(bar, "anger_time"), times[day - 1]) << day;
        Remove(bar);
    }
}

TEST_F(PatienceBar, FivePlacesWithLeaveOutsMoveTheBarRight) {
    Open({{"up_wasa3", 2}, {"up_dont", 1}});
    CInstance* customer = Customer(1);
    // The shift shrinks as the view widens, from 10 at 1600 to 6 at 1660 and 2 at 1720, and goes
    // no lower at 1900.
    const std::pair<double, double> cases[] = {{1600, 10}, {1660, 6}, {1720, 2}, {1900, 2}};
    for (const auto& [width, shift] : cases) {
        K().SetGlobal("width", width);
        CInstance* bar = Bar(customer);
        EXPECT_DOUBLE_EQ(Var(bar, "x"), Var(customer, "x") + shift) << width;
        Remove(bar);
    }
    K().SetGlobal("up_dont", 0);
    CInstance* bar = Bar(customer);
    EXPECT_EQ(Var(bar, "x"), Var(customer, "x"));
}

TEST_F(PatienceBar, TheBarLandsAndLetsTheOrderBePaid) {
    Open();
    CInstance* customer = Customer(2);
    CInstance* b = Balloon(customer);
    CInstance* bar = Bar(customer);
    EXPECT_EQ(Var(bar, "depth"), 281);
    int settled = 0;
    for (int step = 1; step <= 48; ++step) {
        K().Step();
        // Keeps the first step at which the bar has moved from depth 281 to 275, in front of the
        // customer at 280. That happens ten steps before it lands.
        if (!settled && Var(bar, "depth") == 275) settled = step;
        if (step < 48) { ASSERT_EQ(Var(bar, "mode"), 0) << step; }
        if (step == 19) { EXPECT_NEAR(Var(bar, "image_angle"), 47.5, 1e-9); }
    }
    EXPECT_EQ(settled, 38);
    EXPECT_EQ(Var(bar, "image_angle"), 0);
    EXPECT_EQ(Var(bar, "mode"), 1);
    EXPECT_NEAR(Var(bar, "x"), Var(customer, "x") - 63.5, 1e-6);
    EXPECT_EQ(Var(b, "can_leave"), 1);
    // Landing arms both alarms: alarm 0 with the day's patience for the next stage of anger, alarm
    // 1 for the first heartbeat.
    EXPECT_EQ(game::Alarm(bar, 0), 490);
    EXPECT_EQ(game::Alarm(bar, 1), 60);
}

// A customer never served on day 7: the stages rise at the heartbeats after each wait, his mood
// with the third and sixth, and at the last he storms off.
TEST_F(PatienceBar, UnservedTheCustomerGetsAngrierAndStormsOff) {
    Open({{"day", 7}, {"vol1", 0.5}});
    CInstance* customer = Customer(4, 37);
    // Gives the beggar some coins, so that the 0 seen when he storms off proves they were taken
    // away.
    K().SetVar(customer, "coins", 5);
    CInstance* b = Balloon(customer);
    CInstance* bar = Bar(customer);
    ASSERT_EQ(Until(bar, 1), 48);
    const int landed = K().Steps();
    // Steps to the next heartbeat by stage: 120 less 12.5 per stage, cut to a whole number. Stage
    // 1 gives 107.5, so 107, and stage 8 gives 20.
    const double kBeat[] = {120, 107, 95, 82, 70, 57, 45, 32, 20};
    std::vector<int> beats, rises;
    double stage = 0, heart = Var(bar, "heart_scale"), stageAtBeat = 0;
    std::vector<double> headScales;
    while (Alive(bar) && Var(bar, "mode") == 1 && K().Steps() < landed + 6000) {
        K().Step();
        if (Var(bar, "mode") != 1) break;
        const double now = Var(bar, "heart_scale");
        // The heart shrinks or rests between beats, so a growing scale marks a beat.
        if (now > heart + 1e-9) {
            beats.push_back(K().Steps());
            if (beats.size() > 1) {
                EXPECT_EQ(beats.back() - beats[beats.size() - 2], kBeat[int(stageAtBeat)]) << "after a beat at " << stageAtBeat;
            }
            // Taken before `stage` is updated below: when a stage rises on a beat, the wait that
            // follows is still the one of the stage before the rise.
            stageAtBeat = stage;
        }
        if (Var(bar, "image_index") != stage) {
            stage = Var(bar, "image_index");
            rises.push_back(K().Steps());
            EXPECT_EQ(beats.empty() ? 0 : beats.back(), K().Steps()) << "a stage rises with a beat";
            if (stage == 3 || stage == 6) {
                std::vector<std::string> raised = Calls("obj_zbon event_user 0");
                EXPECT_EQ(raised.size(), stage == 3 ? 1u : 2u);
                headScales.push_back(Unset(customer, "head_scale") ? -1 : Var(customer, "head_scale"));
            }
        }
        heart = now;
    }
    EXPECT_EQ(beats.front(), landed + 60);
    ASSERT_EQ(rises.size(), 8u);
    // A stage comes due 390 steps after the landing or the last rise, then waits for the next
    // heartbeat. The longest gap between beats is 120, so the rise is late by less than that.
    int due = landed + 390;
    for (int r : rises) {
        EXPECT_GE(r, due);
        EXPECT_LT(r, due + 120);
        due = r + 390;
    }
    ASSERT_EQ(headScales.size(), 2u);
    EXPECT_NE(headScales[0], 1.05);
    EXPECT_EQ(headScales[1], 1.05);

    // Stage 8 runs out at its next beat.
    EXPECT_EQ(Var(bar, "mode"), 2);
    EXPECT_EQ(Var(bar, "depth"), -10);
    EXPECT_EQ(Var(b, "mode"), 2);
    const std::vector<std::string> leaves = Calls("obj_zbon event_user 1");
    ASSERT_EQ(leaves.size(), 1u);
    // The length of " coins 0" is 8, so the end of the line is compared and the mood before it
    // does not matter.
    EXPECT_EQ(leaves[0].substr(leaves[0].size() - 8), " coins 0") << "the beggar leaves his pay behind";
    const std::vector<std::string> sound = K().Lines(" sound 157 ");
    ASSERT_EQ(sound.size(), 1u);
    double pitch = 0;
    ASSERT_EQ(std::sscanf(sound[0].c_str(), "%*d sound 157 1 0 0.35 0 %lf", &pitch), 1) << sound[0];
    EXPECT_GE(pitch, 1);
    EXPECT_LE(pitch, 1.1);
    EXPECT_EQ(K().Lines(" haptics").size(), 1u);
    std::vector<double> ys;
    while (Alive(bar) && K().Steps() < landed + 8000) {
        ys.push_back(Var(bar, "y"));
        K().Step();
    }
    EXPECT_FALSE(Alive(bar));
    ASSERT_GE(ys.size(), 2u);
    // The bar is destroyed in the step after its y passes 1300, so only the last recorded height
    // lies beyond the limit.
    EXPECT_GT(ys.back(), 1300);
    EXPECT_LE(ys[ys.size() - 2], 1300);
}

TEST_F(PatienceBar, AStageDueOnABeatRisesInThatStep) {
    Open();
    CInstance* customer = Customer(1);
    CInstance* bar = Bar(customer);
    ASSERT_EQ(Until(bar, 1), 48);
    game::SetAlarm(bar, 0, 60);  // due together with the first beat
    K().Step(59);
    EXPECT_EQ(Var(bar, "image_index"), 0);
    K().Step();
    EXPECT_EQ(Var(bar, "image_index"), 1);
    // The new wait is 120, the value for stage 0, though the stage has just become 1: the
    // heartbeat picks its interval before the rise.
    EXPECT_EQ(game::Alarm(bar, 1), 120);
    EXPECT_EQ(game::Alarm(bar, 0), 490);
}

TEST_F(PatienceBar, APendingPaymentStopsTheHeartAndTheAnger) {
    Open();
    CInstance* customer = Customer(1);
    CInstance* b = Balloon(customer);
    CInstance* bar = Bar(customer);
    ASSERT_EQ(Until(bar, 1), 48);
    // The landing has set this to 1. Putting it back to 0 keeps the completed order unpaid, so the
    // bar's behaviour during the wait can be watched.
    SetVar(b, "can_leave", 0);  // payment kept pending
    ASSERT_TRUE(Serve(b, 1, 0, 60));
    // Longer than the 490 steps of patience on day 1, so an anger alarm that was still being
    // honoured would have raised the stage.
    K().Step(800);
    EXPECT_EQ(Var(bar, "image_index"), 0);
    EXPECT_LE(game::Alarm(bar, 0), 0) << "not armed again";
    EXPECT_LE(game::Alarm(bar, 1), 0);
    EXPECT_EQ(Var(bar, "heart_scale"), 1);
}

TEST_F(PatienceBar, ServedItFadesPaysOnceAndRollsForTheThief) {
    Open({{"up_thief", 0}});
    CInstance* spawner = K().Instances(asset::obj_zbayen).at(0);
    // A chance of 0 makes the rolls fail, so the rise of the chance after failed rolls can be
    // measured.
    SetVar(spawner, "thief_chance", 0);
    CInstance* customer = Customer(2);
    CInstance* b = Balloon(customer);
    CInstance* bar = Bar(customer);
    ASSERT_EQ(Until(bar, 1), 48);
    // The thief's dropped coins are a payout too (place 6).
    LocalValue six = game::NewStruct("test {to}", PlaceStruct, vhl::Global(), {6});
    // A second payout exists when the coins are thrown. It takes part in the thief's rolls, but
    // the payment of place 2 must throw only its own coins.
    Make(asset::obj_coins_control, 800, 445, 0, six);
    ASSERT_TRUE(Serve(b, 1, 0, 120));
    K().Step(7);
    g_calls.clear();
    K().Step();  // paid: the first fading step
    ASSERT_EQ(Var(bar, "mode"), 3);
    const int paid = K().Steps();
    K().Step(18);
    EXPECT_TRUE(Calls("obj_coins_control event_user").empty());
    // The heart fades by 0.025 a step, so the twentieth fading step is the halfway point, where
    // the coins are thrown. The fortieth reaches 0 and removes the bar.
    K().Step();  // the 20th
    EXPECT_EQ(Calls("obj_coins_control event_user"), std::vector<std::string>{"obj_coins_control event_user 0"});
    EXPECT_EQ(CoinsWorth(), 10) << "the payment thrown as coins";
    EXPECT_NEAR(Var(spawner, "thief_chance"), 0.03, 1e-9) << "two payouts, two failed rolls";
    EXPECT_EQ(game::Alarm(spawner, 1), -1);
    K().Step(19);
    ASSERT_TRUE(Alive(bar));
    EXPECT_EQ(Calls("obj_coins_control event_user").size(), 1u);
    K().Step();  // the 40th
    EXPECT_FALSE(Alive(bar));
    // The payment step is already the first of the forty fading steps, so 39 more follow it.
    EXPECT_EQ(K().Steps() - paid, 39);
}

TEST_F(PatienceBar, ARollUnderTheChanceSendsTheThiefAndOtherLevelsDoNotRoll) {
    for (double level : {1.0, 2.0}) {
        SCOPED_TRACE(level);
        Open({{"up_thief", level}});
        CInstance* spawner = K().Instances(asset::obj_zbayen).at(0);
        SetVar(spawner, "thief_chance", 1);
        CInstance* customer = Customer(1);
        CInstance* b = Balloon(customer);
        CInstance* bar = Bar(customer);
        ASSERT_EQ(Until(bar, 1), 48);
        ASSERT_TRUE(Serve(b, 1, 0, 120));
        for (int n = 0; n < 100 && Calls("obj_coins_control event_user").empty(); ++n) K().Step();
        ASSERT_EQ(Calls("obj_coins_control event_user").size(), 1u) << "the coins are thrown";
        // A chance of 1 makes a roll certain to succeed. At level 1 it arms the spawner's alarm
        // with 70, while at level 2 the alarm stays off because no roll is made.
        EXPECT_EQ(game::Alarm(spawner, 1), level == 1 ? 70 : -1);
        EXPECT_EQ(Var(spawner, "thief_chance"), 1);
        // The next pass opens the kitchen with another level, and it needs a fresh game to do so.
        Restart();
    }
}

TEST_F(PatienceBar, ADessertCalmsTheCustomerAStageEveryTenSteps) {
    Open({{"day", 7}, {"up_basbousa", 0}});
    CInstance* customer = Customer(1);
    CInstance* bar = Bar(customer);
    EXPECT_EQ(Var(bar, "taking_basbousa"), 0);
    ASSERT_EQ(Until(bar, 1), 48);
    while (Var(bar, "image_index") < 3 && K().Steps() < 3000) K().Step();
    ASSERT_EQ(Var(bar, "image_index"), 3);
    // The tap sends the dessert; its landing arms the calming.
    SetVar(bar, "taking_basbousa", 1);
    // Anger and heartbeat are held while the dessert is on its way, so the stage stays at 3 until
    // the calming starts.
    game::SetAlarm(bar, 0, -1);
    game::SetAlarm(bar, 1, -1);
    K().Step(5);
    game::SetAlarm(bar, 2, 1);
    std::vector<int> ticks;
    const int from = K().Steps();
    for (int n = 0; n < 25; ++n) {
        const double before = Var(bar, "heart_scale");
        K().Step();
        // A calming tick makes the heart jump by more than 0.3 in one step; the threshold tells it
        // from smaller changes.
        if (Var(bar, "heart_scale") > before + 0.3) ticks.push_back(K().Steps() - from);
    }
    // The first tick comes with the alarm and the others ten steps apart. Three ticks take the
    // stage from 3 to 0.
    EXPECT_EQ(ticks, (std::vector<int>{1, 11, 21}));
    const std::vector<std::string> sounds = K().Lines(" sound 430 ");
    ASSERT_EQ(sounds.size(), 3u);
    const char* pitches[] = {" 1", " 1.1", " 1.2"};
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(sounds[n].substr(sounds[n].size() - std::string(pitches[n]).size()), pitches[n]) << sounds[n];
        EXPECT_EQ(std::atoi(sounds[n].c_str()), from + 1 + 10 * n);
    }
    EXPECT_EQ(Var(bar, "image_index"), 0);
    EXPECT_EQ(Var(bar, "taking_basbousa"), 0);
    // The last tick, at step 21, re-arms both alarms with their full waits. The loop runs to step
    // 25, so 4 steps have passed since: 386 and 56 remain.
    EXPECT_EQ(game::Alarm(bar, 0), 390 - 4);
    EXPECT_EQ(game::Alarm(bar, 1), 60 - 4);
}

}  // namespace
}  // namespace VH_UNITY_ID
