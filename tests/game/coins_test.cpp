// The day's coins in the kitchen: payouts split into pieces and thrown, coins flying, landing,
// resting and flying to the counter, the collecting bar and its circles under presses, and the hand
// of the top anti-thief level. Payouts run through the call gate as their payers run them, presses go
// through the pointer slots, and the frame loop runs.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/board/coin_pieces.h"
#include "tests/game/kitchen_fixture.h"

namespace VH_UNITY_ID {

namespace {

using Globals = std::initializer_list<std::pair<const char*, double>>;

class Coins : public KitchenTest {
protected:
    // The kitchen on day 3 with no customers coming, the given globals set before it starts.
    void Open(Globals globals = {}) {
        K().Boot();
        K().SetGlobal("day", 3);
        K().SetGlobal("vol1", 1);
        for (const auto& [name, value] : globals) K().SetGlobal(name, value);
        K().Start();
        for (CInstance* spawner : K().Instances(asset::obj_zbayen))
            for (int a = 0; a < 12; ++a) game::SetAlarm(spawner, a, -1);
    }
    double V(CInstance* i, const char* name) { return K().Var(i, name); }

    // A payout controller at (x, 445) as a payer leaves it, then its user event run through the call
    // gate; the coins it threw, in creation order.
    std::vector<CInstance*> Pay(int event, Globals vars, double x = 800) {
        std::set<CInstance*> before;
        for (CInstance* c : K().Instances(asset::obj_coin_fly)) before.insert(c);
        CInstance* control = K().Create(asset::obj_coins_control, x, 445, 0);
        EXPECT_NE(control, nullptr);
        if (!control) return {};
        for (const auto& [name, value] : vars) K().SetVar(control, name, value);
        K().Call("event_user", {event}, control);
        EXPECT_FALSE(Alive(control)) << "the controller is gone after its payout";
        std::vector<CInstance*> thrown;
        for (CInstance* c : K().Instances(asset::obj_coin_fly))
            if (!before.count(c)) thrown.push_back(c);
        std::sort(thrown.begin(), thrown.end(), [](CInstance* a, CInstance* b) { return a->id < b->id; });
        return thrown;
    }
    void Clear() {
        for (CInstance* c : K().Instances(asset::obj_coin_fly)) K().Call("instance_destroy", {double(c->id)});
    }
    // The sprites of the coins, gold 'g', bronze 'b', silver 's'.
    std::string Kinds(const std::vector<CInstance*>& coins) {
        std::string k;
        for (CInstance* c : coins) {
            const double s = V(c, "sprite_index");
            k += s == asset::spr_coin_gold ? 'g' : s == asset::spr_coin_bronze ? 'b' : s == asset::spr_coin_silver ? 's' : '?';
        }
        return k;
    }
    // Sound lines of indices first..last from step `from` on.
    std::vector<RecordLine> Sounds(int first, int last, int from = 0) {
        std::vector<RecordLine> out;
        for (const std::string& text : K().Record()) {
            RecordLine l = ParseRecordLine(text);
            if (l.kind == "sound" && l.step >= from && !l.args.empty() && l.args[0] >= first && l.args[0] <= last)
                out.push_back(l);
        }
        return out;
    }
    // A coin made straight into the kitchen with its throw set, as the payout sets it.
    CInstance* Coin(double x, double y, Globals vars) {
        CInstance* c = ThrownCoin(x, y, 100);
        EXPECT_NE(c, nullptr);
        if (!c) return nullptr;
        for (const auto& [name, value] : vars) K().SetVar(c, name, value);
        K().SetVar(c, "vspd_start", V(c, "vspeed"));
        return c;
    }
    CInstance* Counter() { return One(asset::obj_coin_icon); }
};

// The split: tens as a gold (twice as often) or two bronzes, a five as a bronze or five silvers, then
// silvers; gold thrown first, then bronze, then silver.
TEST_F(Coins, APayoutSplitsItsAmountIntoPiecesThrownGoldFirst) {
    K().Seed(7);
    Open();
    struct Case {
        double coins;
        std::set<std::string> kinds;
    };
    for (const Case& c : {Case{10, {"g", "bb"}}, Case{5, {"b", "sssss"}}, Case{4, {"ssss"}}}) {
        std::map<std::string, int> seen;
        for (int run = 0; run < 300; ++run) {
            const std::string k = Kinds(Pay(run % 2 ? 2 : 0, {{"coins", c.coins}, {"to", 2}}));
            ASSERT_TRUE(c.kinds.count(k)) << c.coins << " gave " << k;
            ++seen[k];
            Clear();
        }
        if (c.kinds.size() == 2) {
            const int single = seen[*std::min_element(c.kinds.begin(), c.kinds.end(),
                                                      [](auto& a, auto& b) { return a.size() < b.size(); })];
            EXPECT_GT(single, 170) << c.coins << ": the single piece about two thirds of the time";
            EXPECT_LT(single, 230) << c.coins;
        }
    }
    for (int run = 0; run < 50; ++run) {
        const std::vector<CInstance*> coins = Pay(0, {{"coins", 27}, {"to", 2}});
        double sum = 0;
        for (CInstance* coin : coins) sum += PieceWorth(V(coin, "sprite_index"));
        EXPECT_EQ(sum, 27);
        const std::string k = Kinds(coins);
        EXPECT_TRUE(std::is_sorted(k.begin(), k.end(), [](char a, char b) {
            return std::string("gbs").find(a) < std::string("gbs").find(b);
        })) << k;
        Clear();
    }
}

// The thief's loot is given as pieces: no sound and no hand, even at the top anti-thief level, where
// a customer's payment brings the hand.
TEST_F(Coins, TheThiefsLootThrowsItsPiecesWithoutSoundOrHand) {
    Open({{"up_thief", 2}});
    const int from = K().Steps();
    EXPECT_EQ(Kinds(Pay(1, {{"golds", 0}, {"bronzes", 2}, {"silvers", 3}, {"to", 6}})), "bbsss");
    EXPECT_TRUE(Sounds(asset::snd_coin_shake_1, asset::snd_coin_shake_6, from).empty());
    EXPECT_TRUE(K().Instances(asset::obj_coins_hand).empty());
    for (CInstance* c : K().Instances(asset::obj_coin_fly)) {
        EXPECT_EQ(V(c, "depth"), 201);
        EXPECT_EQ(game::Alarm(c, 0), 7);
        EXPECT_EQ(V(c, "its_time"), -60);
        EXPECT_EQ(V(c, "to"), 6);
    }
    Pay(0, {{"coins", 3}, {"to", 2}});
    EXPECT_EQ(Sounds(asset::snd_coin_shake_1, asset::snd_coin_shake_6, from).size(), 1u);
    EXPECT_EQ(K().Instances(asset::obj_coins_hand).size(), 1u);
}

// Nothing to pay throws nothing: no coin, no sound, no hand, and the controller is gone (before, an
// emptied beggar's second tap threw 999 silvers).
TEST_F(Coins, AnAmountOfNothingThrowsNothing) {
    Open({{"up_thief", 2}});
    for (int event : {0, 2})
        for (double coins : {0.0, -3.0}) EXPECT_TRUE(Pay(event, {{"coins", coins}, {"to", 2}}).empty());
    EXPECT_TRUE(Pay(1, {{"golds", 0}, {"bronzes", 0}, {"silvers", 0}, {"to", 6}}).empty());
    EXPECT_TRUE(Sounds(asset::snd_coin_shake_1, asset::snd_coin_shake_6).empty());
    EXPECT_TRUE(K().Instances(asset::obj_coins_hand).empty());
    EXPECT_EQ(K().Global("coins_today"), 0);
}

// A run throws at most 999 coins; the rest of a large amount goes to the day's takings at once.
TEST_F(Coins, AnAmountBeyondTheThrowGoesToTheTakingsAtOnce) {
    Open();
    const std::vector<CInstance*> coins = Pay(0, {{"coins", 20000}, {"to", 2}});
    EXPECT_EQ(coins.size(), 999u);
    double thrown = 0;
    for (CInstance* coin : coins) thrown += PieceWorth(V(coin, "sprite_index"));
    EXPECT_EQ(thrown + K().Global("coins_today"), 20000);
    EXPECT_GT(K().Global("coins_today"), 0);
}

// The customer's throw: doubled horizontal speed held at 4, place 1 one faster; the steering rows by
// place, expansion and cola machine.
TEST_F(Coins, ACustomersCoinsAreSteeredByTheirPlace) {
    K().Seed(3);
    Open({{"up_wasa3", 1}, {"up_cola", 0}});
    bool heldAt5 = false;
    for (int run = 0; run < 40; ++run)
        for (CInstance* c : Pay(0, {{"coins", 9}, {"to", 1}})) {
            const double held = V(c, "hspeed") - 1;
            EXPECT_LE(std::fabs(held), 4 + 1e-9);
            EXPECT_NEAR(V(c, "hspd_minus"), std::fabs(held) / 70, 1e-6);
            EXPECT_EQ(V(c, "its_time"), 10);
            EXPECT_EQ(V(c, "depth"), 100);
            EXPECT_EQ(game::Alarm(c, 0), -1);
            if (std::fabs(V(c, "hspeed") - 5) < 1e-5) {
                heldAt5 = true;
                EXPECT_NEAR(V(c, "hspd_minus"), 4.0 / 70, 1e-6);
            }
        }
    EXPECT_TRUE(heldAt5) << "a doubled speed beyond 4 held there, then one faster at place 1";
    Clear();
    // Place 3 at expansion 1 with a cola machine: negated only above 1, then 1 less.
    bool kept = false, negated = false;
    for (int run = 0; run < 40; ++run)
        for (CInstance* c : Pay(0, {{"coins", 9}, {"to", 3}})) {
            EXPECT_EQ(V(c, "its_time"), -5);
            const double held = V(c, "hspd_minus") * 70, h = V(c, "hspeed");
            if (std::fabs(h - (held - 1)) < 1e-5 && held > 0 && held <= 1) kept = true;
            else if (std::fabs(h - (-held - 1)) < 1e-5) negated = negated || held > 1;
            else ADD_FAILURE() << "held " << held << " ended " << h;
        }
    EXPECT_TRUE(kept && negated);
    Clear();
    Restart();
    Open({{"up_wasa3", 1}, {"up_cola", -1}});
    for (CInstance* c : Pay(0, {{"coins", 27}, {"to", 3}})) {
        EXPECT_EQ(V(c, "its_time"), 10) << "no steering without the machine";
        EXPECT_NEAR(std::fabs(V(c, "hspeed")), V(c, "hspd_minus") * 70, 1e-5);
    }
}

// A throw of -10 rebounds at -6 and -3 and lies on the third landing; each landing is heard, louder
// the faster the coin fell.
TEST_F(Coins, ACoinRebouncesTwiceAndLiesOnItsThirdLanding) {
    Open();
    K().SetGlobal("vol1", 0.9);
    CInstance* c = Coin(600, 470, {{"vspeed", -10}, {"hspeed", 2}});  // still sliding when it lies
    K().SetVar(c, "ground", 480);
    const int from = K().Steps();
    std::vector<double> rebounds, falls;
    double bounce = V(c, "bounce"), vspeed = V(c, "vspeed");
    for (int n = 0; n < 200 && V(c, "mode") == 0; ++n) {
        K().Step();
        if (V(c, "bounce") != bounce || V(c, "mode") != 0) {
            falls.push_back(vspeed + 0.7);  // the landing step's speed after its gravity
            rebounds.push_back(V(c, "vspeed"));
            EXPECT_NEAR(V(c, "y"), 480 + V(c, "vspeed"), 1e-4);
        }
        bounce = V(c, "bounce");
        vspeed = V(c, "vspeed");
    }
    ASSERT_EQ(rebounds.size(), 3u);
    EXPECT_NEAR(rebounds[0], -6, 1e-5);
    EXPECT_NEAR(rebounds[1], -3, 1e-5);
    EXPECT_EQ(rebounds[2], 0);
    EXPECT_EQ(V(c, "mode"), 1);
    EXPECT_EQ(V(c, "image_index"), 0);
    EXPECT_EQ(V(c, "image_speed"), 0);
    const std::vector<RecordLine> bounces = Sounds(asset::snd_coin_bounce_1, asset::snd_coin_bounce_14, from);
    ASSERT_EQ(bounces.size(), 3u);
    for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(bounces[k].args[3], 0.9 * falls[k] / 18, 1e-4) << k;
}

// Sliding coins rest within the counter's right limit, creeping back to it; the left wall reflects.
TEST_F(Coins, CoinsRestWithinTheCounterAndBounceOffItsLeftWall) {
    struct Case {
        double cola, x, rest;
    };
    for (const Case& c : {Case{0, 1200, 1120}, Case{-1, 1200, 1200}, Case{-1, 1330, 1312}}) {
        SCOPED_TRACE(c.x);
        Open({{"up_cola", c.cola}});
        CInstance* coin = Coin(c.x, 470, {{"mode", 1}, {"bounce", 0}});
        Until([&] { return V(coin, "mode") == 2; }, 300);
        EXPECT_EQ(V(coin, "x"), c.rest);
        K().Step(5);
        EXPECT_EQ(V(coin, "x"), c.rest);
        Restart();
    }
    Open();
    CInstance* flying = Coin(430, 300, {{"hspeed", -6}, {"vspeed", 0}});
    K().Step();
    EXPECT_EQ(V(flying, "hspeed"), 6) << "no loss of speed";
    EXPECT_EQ(V(flying, "x"), 426 + 6);
    CInstance* sliding = Coin(430, 470, {{"mode", 1}, {"bounce", 0}, {"hspeed", -6}});
    K().Step();
    EXPECT_EQ(V(sliding, "hspeed"), 5.75) << "reflected, then slowed by its friction";
}

// On the first days a resting coin ripples at once and 60 steps later; from day 3 never.
TEST_F(Coins, RestingCoinsRippleOnlyOnTheFirstDays) {
    for (double day : {1.0, 3.0}) {
        SCOPED_TRACE(day);
        Open({{"day", day}});
        CInstance* coin = Coin(700, 470, {{"mode", 1}, {"bounce", 0}});
        K().ClearRecord();
        const int rest = K().Steps() + 1;
        K().Step(61);
        std::vector<std::string> ripples;
        for (const std::string& l : K().Lines(" create obj_hint_novibrate "))
            if (l.find(" 700 470 ") != std::string::npos) ripples.push_back(l);
        if (day == 1) {
            ASSERT_EQ(ripples.size(), 2u);
            EXPECT_EQ(ParseRecordLine(ripples[0]).step, rest);
            EXPECT_EQ(ParseRecordLine(ripples[1]).step, rest + 60);
        } else {
            EXPECT_TRUE(ripples.empty());
        }
        EXPECT_EQ(V(coin, "mode"), 2);
        Restart();
    }
}

// A gathered coin flies straight to the counter, faster each step, and adds its worth on arrival.
TEST_F(Coins, AGatheredCoinFliesToTheCounterAndCounts) {
    Open();
    CInstance* counter = Counter();
    ASSERT_NE(counter, nullptr);
    const double cx = V(counter, "x"), cy = V(counter, "y");
    CInstance* coin = Coin(cx, cy + 300, {{"mode", 2}, {"bounce", 0}});
    K().SetVar(coin, "sprite_index", asset::spr_coin_gold);
    K().SetGlobal("coins_today", 17);
    const int from = K().Steps();
    K().Call("event_user", {0}, coin);
    EXPECT_EQ(V(coin, "mode"), 3);
    EXPECT_EQ(V(coin, "depth"), -20);
    EXPECT_EQ(Sounds(asset::snd_coin_collect_1, asset::snd_coin_collect_8, from).size(), 1u);
    double y = V(coin, "y");
    for (int n = 1; n <= 37; ++n) {
        K().Step();
        ASSERT_TRUE(Alive(coin)) << n;
        if (n <= 3) {
            EXPECT_NEAR(y - V(coin, "y"), 0.2 + 0.4 * n, 1e-4) << n;
        }
        y = V(coin, "y");
    }
    EXPECT_EQ(K().Global("coins_today"), 17);
    K().Step();  // the 38th
    EXPECT_FALSE(Alive(coin));
    EXPECT_EQ(K().Global("coins_today"), 27);
    EXPECT_NEAR(V(counter, "image_xscale"), 1.39, 0.011) << "popped (and its own Step may have shrunk it once)";
    EXPECT_EQ(Sounds(asset::snd_coin_add_1, asset::snd_coin_add_10, from).size(), 1u) << "once";
}

// Without a counter a coin's end point is its own place, and gathered it counts at once.
TEST_F(Coins, ACoinWithoutACounterCountsWhenGathered) {
    Open();
    K().Call("instance_destroy", {double(Counter()->id)});
    CInstance* coin = Coin(700, 470, {{"mode", 2}, {"bounce", 0}});
    EXPECT_EQ(V(coin, "xx"), 700);
    EXPECT_EQ(V(coin, "yy"), 470);
    K().SetVar(coin, "sprite_index", asset::spr_coin_bronze);
    K().Call("event_user", {0}, coin);
    EXPECT_FALSE(Alive(coin));
    EXPECT_EQ(K().Global("coins_today"), 5);
}

// Presses on the bar drop circles under the fingers, held inside the counter area.
TEST_F(Coins, PressesOnTheBarDropCirclesThatFollowInsideTheCounter) {
    Open({{"up_cola", -1}});
    K().Press(0, 600, 480);
    K().Press(1, 900, 460);
    K().Step();
    std::vector<CInstance*> circles = K().Instances(asset::obj_coins_circle);
    ASSERT_EQ(circles.size(), 2u) << "one per finger";
    EXPECT_EQ(V(circles[0], "mo_i"), 0);
    EXPECT_EQ(V(circles[1], "mo_i"), 1);
    Drag(0, 600, 480, 200, 700);
    Drag(1, 900, 460, 1400, 460);
    EXPECT_EQ(V(circles[0], "x"), 420);
    EXPECT_EQ(V(circles[0], "y"), 546);
    EXPECT_EQ(V(circles[1], "x"), 1310);
    EXPECT_EQ(V(circles[1], "y"), 460);
    K().Release(0);
    K().Step();
    EXPECT_EQ(V(circles[0], "dele"), 1) << "each ends with its own release";
    EXPECT_EQ(V(circles[1], "dele"), 0);
    K().Release(1);
    K().Step(30);
    EXPECT_TRUE(K().Instances(asset::obj_coins_circle).empty());
}

// Refused presses: off the bar, over the kibbeh station, while paused; a refusal (not a miss) ends the
// look at the later devices of that step.
TEST_F(Coins, PressesTheBarRefuses) {
    struct Case {
        double kibbeh, x, y;
        bool paused, later;  // later: a good press of device 1 in the same step
        size_t circles;
    };
    for (const Case& c : {Case{0, 1000, 500, false, true, 0}, Case{0, 900, 500, false, false, 1},
                          Case{0, 1000, 492, false, false, 1}, Case{-1, 1000, 500, false, false, 1},
                          Case{-1, 600, 600, false, true, 1}, Case{-1, 600, 480, true, true, 0}}) {
        SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.y) + " kibbeh " + std::to_string(c.kibbeh) +
                     (c.paused ? " paused" : ""));
        Open({{"up_kibbeh", c.kibbeh}});
        if (c.paused) K().SetVar(One(asset::obj_pause), "visible", 0);
        K().Press(0, c.x, c.y);
        if (c.later) K().Press(1, 700, 470);
        K().Step();
        EXPECT_EQ(K().Instances(asset::obj_coins_circle).size(), c.circles);
        Restart();
    }
}

// The bar's right end reaches over the cola machine's left edge: a press on the machine there is the
// machine's alone, and one beside it on the counter still drops a circle.
TEST_F(Coins, APressOnTheColaMachineDropsNoCircle) {
    Open({{"up_cola", 0}, {"up_basbousa", 0}});
    CInstance* machine = One(asset::obj_cola_machine);
    ASSERT_NE(machine, nullptr);
    const double x = K().Var(machine, "bbox_left") + 12, y = 480;
    ASSERT_EQ(K().CallReal("position_meeting", {x, y, double(asset::obj_coins_bar)}), 1);
    ASSERT_EQ(K().CallReal("position_meeting", {x, y, double(asset::obj_cola_machine)}), 1);
    K().Step(5);
    K().ClearRecord();
    K().Press(0, x, y);
    K().Step();
    K().Release(0);
    EXPECT_TRUE(K().Instances(asset::obj_coins_circle).empty());
    EXPECT_EQ(K().Lines(" sound " + std::to_string(asset::snd_tap_press) + " ").size(), 1u) << "the machine's own press";
    EXPECT_TRUE(K().Lines(" sound " + std::to_string(asset::snd_potato_follow) + " ").empty());
    K().Step(3);
    K().Press(0, K().Var(machine, "bbox_left") - 30, y);
    K().Step();
    K().Release(0);
    EXPECT_EQ(K().Instances(asset::obj_coins_circle).size(), 1u);
}

// A released circle takes nothing more and shrinks away: from 0.72, 15 steps, gone in the 16th.
TEST_F(Coins, AReleasedCircleShrinksAwayAndAFlyingCoinPassesUnderIt) {
    Open();
    K().Press(0, 700, 470);
    K().Step();
    CInstance* circle = One(asset::obj_coins_circle);
    ASSERT_NE(circle, nullptr);
    // A coin still above its first landing passes under; once landed it is taken.
    CInstance* coin = Coin(700, 470, {{"vspeed", -0.7}, {"bounce", 0.6}});
    K().SetVar(coin, "ground", 600);
    K().Step(3);
    EXPECT_EQ(V(coin, "mode"), 0);
    K().SetVar(coin, "bounce", 0.3);
    K().Step();
    EXPECT_EQ(V(coin, "mode"), 3);
    Until([&] { return std::fabs(V(circle, "scale") - 0.72) < 1e-6; }, 40);
    K().Release(0);
    for (int n = 1; n <= 15; ++n) {
        K().Step();
        ASSERT_TRUE(Alive(circle)) << n;
        EXPECT_NEAR(V(circle, "scale"), 0.72 - 0.05 * n, 1e-6);
    }
    EXPECT_EQ(V(circle, "image_xscale"), 0) << "it takes nothing";
    K().Step();
    EXPECT_FALSE(Alive(circle));
}

// At the top anti-thief level there is no bar; a payment brings one hand, which pops up, sweeps while
// any coin is not yet on its way and fades once all are.
TEST_F(Coins, TheHandSweepsTheCoinsUpAtTheTopAntiThiefLevel) {
    Open({{"up_thief", 2}, {"up_cola", 0}});
    EXPECT_TRUE(K().Instances(asset::obj_coins_bar).empty());
    const int paid = K().Steps();
    Pay(0, {{"coins", 12}, {"to", 2}});
    CInstance* hand = One(asset::obj_coins_hand);
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(V(hand, "x"), 415);
    EXPECT_EQ(V(hand, "y"), 480);
    EXPECT_EQ(V(hand, "depth"), -3);
    EXPECT_EQ(V(hand, "visible"), 0);
    K().Step();
    EXPECT_EQ(V(hand, "visible"), 1) << "shown one step after";
    K().Step(24);
    EXPECT_NEAR(V(hand, "image_xscale"), 1.5, 1e-6);
    K().Step(10);
    EXPECT_EQ(V(hand, "image_xscale"), 1);
    EXPECT_EQ(V(hand, "grow"), 3);
    const std::vector<RecordLine> sound = Lines("sound", asset::snd_portion_add, paid);
    ASSERT_EQ(sound.size(), 1u);
    EXPECT_EQ(sound[0].step, paid + 11);
    EXPECT_NEAR(sound[0].args[5], 0.6, 1e-9);
    K().Step(9);
    EXPECT_TRUE(K().Instances(asset::obj_coins_circle).empty());
    K().Step();
    EXPECT_EQ(V(hand, "go"), 1) << "the first sweep 10 steps after settling";
    EXPECT_EQ(K().Instances(asset::obj_coins_circle).size(), 1u);
    Pay(0, {{"coins", 3}, {"to", 2}});
    EXPECT_EQ(K().Instances(asset::obj_coins_hand).size(), 1u) << "no second hand while one works";
    // A coin that never lands keeps the hand sweeping.
    CInstance* stray = Coin(800, -2000, {{"vspeed", 0}});
    K().SetVar(stray, "ground", 100000);
    int sweeps = 0;
    double go = V(hand, "go");
    for (int n = 0; n < 1200 && sweeps < 3; ++n) {
        K().Step();
        if (V(hand, "go") == 1 && go != 1) ++sweeps;
        go = V(hand, "go");
    }
    EXPECT_GE(sweeps, 2) << "it sweeps again while a coin is left";
    EXPECT_EQ(V(hand, "dele"), 0);
    K().Call("instance_destroy", {double(stray->id)});
    Until([&] { return V(hand, "dele") == 1; }, 600);
    for (CInstance* c : K().Instances(asset::obj_coin_fly)) EXPECT_EQ(V(c, "mode"), 3);
    // A payment while the hand fades brings a new one.
    Pay(0, {{"coins", 1}, {"to", 2}});
    EXPECT_EQ(K().Instances(asset::obj_coins_hand).size(), 2u);
    K().Step(19);
    EXPECT_TRUE(Alive(hand));
    K().Step();
    EXPECT_FALSE(Alive(hand)) << "faded in 20 steps";
    EXPECT_TRUE(K().Instances(asset::obj_coins_circle).empty());
    Until([&] { return K().Global("coins_today") == 16; }, 400);
}

// Paid coins come to lie on the serving ledge along the counter's back (the kitchen's Ledge layer),
// in front of the customers: each resting coin is drawn with its lower half on the ledge's top, and
// a press where it is drawn starts a collecting circle that gathers it.
TEST_F(Coins, PaidCoinsLieOnTheLedgeWhereAPressOnThemGathersThem) {
    Open();
    const double layer = K().CallReal("layer_get_id", {"Ledge"});
    const double element = K().CallReal("layer_sprite_get_id", {layer, "ledge"});
    ASSERT_GE(element, 0) << "the kitchen's ledge";
    const double left = K().CallReal("layer_sprite_get_x", {element});
    const double top = K().CallReal("layer_sprite_get_y", {element});
    const double sprite = K().CallReal("layer_sprite_get_sprite", {element});
    const double right = left + K().CallReal("sprite_get_width", {sprite});
    // The ledge's top surface runs down to its front, 64 below its top edge.
    const double front = top + 64;
    std::vector<CInstance*> coins;
    for (double x : {450.0, 800.0, 1150.0})
        for (CInstance* c : Pay(0, {{"coins", 27}, {"to", 1}}, x)) coins.push_back(c);
    ASSERT_FALSE(coins.empty());
    Until([&] {
        for (CInstance* c : coins)
            if (V(c, "mode") != 2) return false;
        return true;
    }, 900);
    for (CInstance* c : coins) {
        ASSERT_EQ(V(c, "mode"), 2) << "a coin still moving";
        const double x = V(c, "x"), y = V(c, "y");
        const double half = K().CallReal("sprite_get_height", {V(c, "sprite_index")}) * V(c, "image_yscale") / 2;
        EXPECT_TRUE(x > left && x < right && y - half > top - half && y + half > top && y + half <= front)
            << "a coin at (" << x << ", " << y << ") off the ledge [" << left << ", " << top << ", " << right << ", "
            << front << "]";
        EXPECT_EQ(K().CallReal("position_meeting", {x, y, double(asset::obj_coins_bar)}), 1)
            << "the bar misses the coin at (" << x << ", " << y << ")";
    }
    CInstance* coin = coins.front();
    K().Press(0, V(coin, "x"), V(coin, "y"));
    K().Step(3);
    K().Release(0);
    EXPECT_EQ(V(coin, "mode"), 3) << "the press on the coin did not gather it";
}

// A sound name the data lacks plays nothing and is reported once.
TEST_F(Coins, AMissingCoinSoundIsSkippedAndReportedOnce) {
    Open();
    CInstance* counter = Counter();
    ASSERT_NE(counter, nullptr);
    for (int n = 0; n < 3; ++n) coins::PlayNumbered(counter, "snd_coin_none_", 1, 0, 1, 1, 1);
    EXPECT_EQ(K().Lines("sound missing snd_coin_none_1").size(), 1u);
    coins::PlayNumbered(counter, "snd_coin_add_", 1, 0, 1, 1, 1);
    EXPECT_EQ(Lines("sound", asset::snd_coin_add_1).size(), 1u);
    EXPECT_EQ(K().Lines(" sound ").size() - K().Lines("sound missing").size(), 1u) << "nothing played for the missing name";
}

}  // namespace
}  // namespace VH_UNITY_ID
