// The juice station on the real game through the harness: the cook's sign sends refills that land on
// the rack, presses take glasses, glasses are carried to customers or fly home, and the sounds and
// draw calls are read from the record.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "content/asset_indices.h"
#include "game/base/struct_literal.h"
#include "game/base/values.h"
#include "runner/core/builtin_table.h"
#include "runner/core/code.h"
#include "runner/core/gc_globals.h"
#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"
#include "tests/game/kitchen_fixture.h"

namespace VH_UNITY_ID {

namespace {

constexpr double kRackX = 275, kRackY = 720;
constexpr double kPlaceX[5] = {0, 229, 263, 284, 320};
constexpr double kPlaceY[5] = {0, 724, 742, 704, 720};

using Line = RecordLine;

// draw_self calls, marked in the record with their instance ("self <object> <id>").
kitchen::Harness* g_harness = nullptr;
BuiltinHandler g_drawSelf = nullptr;
void MarkSelfDraw(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
    auto* i = static_cast<CInstance*>(self);
    if (g_harness && g_harness->RecordingDraws())
        g_harness->Add("self " + std::to_string(i->objectIndex) + " " + std::to_string(i->id));
    g_drawSelf(result, self, other, argc, args);
}

class Juice : public KitchenTest {
protected:
    // The room's own size on the null device: every room point is a window point, and steps are cheap.
    void SetUp() override {
        K().Window(1600, 780);
        K().NullDevice(true);
    }
    void TearDown() override {
        if (g_drawSelf) Builtin_ReplaceHandler("draw_self", g_drawSelf);
        g_drawSelf = nullptr;
        g_harness = nullptr;
        KitchenTest::TearDown();
    }

    // The kitchen with the juice station bought (globals given first); nobody comes to the counter.
    void Open(std::initializer_list<std::pair<const char*, double>> globals = {}) {
        K().Boot();
        K().SetGlobal("day", 2);
        K().SetGlobal("up_juice", 0);
        K().SetGlobal("vol1", 1);
        for (const auto& [name, value] : globals) K().SetGlobal(name, value);
        K().Start();
        for (CInstance* spawner : K().Instances(asset::obj_zbayen))
            for (int a = 0; a < 12; ++a) game::SetAlarm(spawner, a, -1);
    }
    CInstance* Rack() { return One(asset::obj_juice); }
    double J(int n) { return K().Var(Rack(), ("j" + std::to_string(n)).c_str()); }
    // Places given full (1) or not (0) as the refills would leave them.
    void SetPlaces(std::initializer_list<double> full) {
        int n = 1;
        for (double f : full) K().SetVar(Rack(), ("j" + std::to_string(n++)).c_str(), f ? 2 : 0);
    }
    // The cook's juice sign: one refill for the first empty place.
    CInstance* SendRefill() {
        CInstance* signs = Newest(asset::obj_signs_click);
        if (!signs) signs = K().Create(asset::obj_signs_click, 0, 0, 0);
        K().Call("event_user", {3}, signs);
        return Newest(asset::obj_juice_add);
    }
    // A press of `device` seen by the next step.
    void PressStep(double x, double y, int device = 0) {
        K().Press(device, x, y);
        K().Step();
    }
    // Sound lines of `sound` from step `from` on.
    std::vector<Line> Sounds(double sound, int from = 0) { return Lines("sound", sound, from); }
    // The glass taken from place n by a press on it, dragged to the pointer point (x, y) and held there
    // until it hangs at the pointer.
    CInstance* Drag(int n, double x, double y) {
        PressStep(kPlaceX[n], kPlaceY[n]);
        CInstance* glass = Newest(asset::obj_juice_take);
        EXPECT_NE(glass, nullptr);
        if (!glass) return nullptr;
        K().Move(0, x, y);
        Until([&] { return K().Var(glass, "mode") == 1; }, 60);
        K().Step();
        return glass;
    }
    // A customer standing at place `to` (x, y) whose balloon wants `o4n` glasses of juice, with
    // `balloon` lines of which `ticks` are done.
    CInstance* Customer(double x, double y, double to, double o4n, double ticks, double balloon) {
        CInstance* c = WaitingCustomer(x, y, to);
        if (CInstance* order = OrderAt(to)) OrderLine(order, 4, o4n, 0, 0, ticks, balloon);
        return c;
    }
    // Marks draw_self calls with their instance from now on.
    void MarkSelfDraws() {
        K().Boot();
        int id = -1;
        ASSERT_TRUE(Function_ResolveName("draw_self", &id));
        g_drawSelf = Builtin_EntryAt(id)->handler;
        g_harness = &K();
        Builtin_ReplaceHandler("draw_self", &MarkSelfDraw);
    }
    // Draw and self lines of the last step.
    std::vector<std::string> Drawn() {
        std::vector<std::string> out;
        const std::string prefix = std::to_string(K().Steps()) + " ";
        for (const std::string& l : K().Record())
            if (l.rfind(prefix, 0) == 0 && (l.find(" draw ") != std::string::npos || l.find(" self ") != std::string::npos))
                out.push_back(l.substr(prefix.size()));
        return out;
    }
};

std::string Self(CInstance* i) { return "self " + std::to_string(i->objectIndex) + " " + std::to_string(i->id); }
std::string Full(int n, int frame = 1) {
    return "draw draw_sprite " + std::to_string(asset::spr_juice_cup) + " " + std::to_string(frame) + " " +
           std::to_string(int(kPlaceX[n])) + " " + std::to_string(int(kPlaceY[n]));
}

// ---- the rack

TEST_F(Juice, WithoutTheStationThereIsNoRackAndNoGlass) {
    K().Boot();
    K().SetGlobal("day", 2);
    K().SetGlobal("up_juice", -1);
    K().Start();
    K().RecordDraws(true);
    K().Step();
    EXPECT_TRUE(K().Instances(asset::obj_juice).empty());
    EXPECT_TRUE(K().Lines(" draw draw_sprite " + std::to_string(asset::spr_juice_cup) + " ").empty());
    PressStep(kPlaceX[1], kPlaceY[1]);
    EXPECT_TRUE(K().Instances(asset::obj_juice_take).empty());
}

TEST_F(Juice, TheRackStartsEmptyWithTheGlassFrameOfItsLanguage) {
    for (const double lang : {0.0, 1.0, 9.0}) {
        SCOPED_TRACE(lang);
        Open({{"lang", lang}});
        CInstance* rack = Rack();
        ASSERT_NE(rack, nullptr);
        EXPECT_EQ(K().Var(rack, "index_juice"), lang == 0 ? 0 : 1);
        EXPECT_EQ(K().Var(rack, "depth"), -9);
        for (int n = 1; n <= 4; ++n) EXPECT_EQ(J(n), 0);
        // A glass taken shows the same frame.
        SetPlaces({1, 0, 0, 0});
        PressStep(kPlaceX[1], kPlaceY[1]);
        ASSERT_NE(Newest(asset::obj_juice_take), nullptr);
        EXPECT_EQ(K().Var(Newest(asset::obj_juice_take), "image_index"), lang == 0 ? 0 : 1);
        Restart();
        SetUp();
    }
}

TEST_F(Juice, APressTakesTheNearestFullGlassFrontPlacesFirst) {
    struct Case {
        std::initializer_list<double> full;
        double x, y;
        int taken;
    };
    const Case cases[] = {
        {{1, 1, 0, 0}, 255, 740, 2},  // nearer 2
        {{1, 1, 0, 0}, 235, 725, 1},  // nearer 1
        {{1, 0, 1, 0}, 284, 700, 3},  // the low row, but 4 and 2 are empty: the first full of 4, 2, 3, 1
        {{0, 1, 1, 0}, 284, 700, 2},  // the same press with 2 full takes 2
        {{0, 1, 1, 0}, 284, 680, 3},  // above the low row the nearest is taken
        {{0, 1, 0, 1}, 318, 722, 4},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.y));
        SetPlaces(c.full);
        std::vector<double> before;
        for (double f : c.full) before.push_back(f ? 2 : 0);
        const int from = K().Steps() + 1;
        PressStep(c.x, c.y);
        K().Release(0);
        const std::vector<CInstance*> glasses = K().Instances(asset::obj_juice_take);
        ASSERT_EQ(glasses.size(), 1u);
        CInstance* glass = glasses[0];
        EXPECT_EQ(K().Var(glass, "to"), c.taken);
        EXPECT_EQ(K().Var(glass, "mo_i"), 0);
        EXPECT_EQ(K().Var(glass, "xstart"), kPlaceX[c.taken]);
        EXPECT_EQ(K().Var(glass, "ystart"), kPlaceY[c.taken]);
        EXPECT_EQ(K().Var(glass, "depth"), -20);
        for (int k = 1; k <= 4; ++k) EXPECT_EQ(J(k), k == c.taken ? 3 : before[k - 1]) << k;
        const std::vector<Line> taken = Sounds(asset::snd_juice_taken, from);
        ASSERT_EQ(taken.size(), 1u);
        EXPECT_NEAR(taken[0].args[3], 0.7, 1e-9);
        EXPECT_GE(taken[0].args[5], 1.2);
        EXPECT_LE(taken[0].args[5], 1.4);
        K().Call("instance_destroy", {}, glass);
        K().Step();
    }
}

TEST_F(Juice, PressesOutOfReachEndTheStepAndInReachOnAnEmptyRackPassToTheNextDevice) {
    struct Case {
        std::initializer_list<double> full;
        double x;
        int taken;  // 0: none
    };
    const Case cases[] = {
        {{1, 0, 0, 0}, kRackX + 35, 0}, {{1, 0, 0, 0}, kRackX + 25, 1}, {{0, 1, 0, 0}, kRackX + 60, 0},
        {{0, 1, 0, 0}, kRackX + 50, 2}, {{0, 0, 1, 0}, kRackX + 85, 0}, {{0, 0, 1, 0}, kRackX + 75, 3},
        {{0, 0, 0, 1}, kRackX + 90, 4}, {{0, 0, 0, 1}, kRackX - 85, 0}, {{0, 0, 0, 1}, kRackX - 75, 4},
        {{1, 0, 0, 1}, kRackX - 85, 1},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        SetPlaces(c.full);
        PressStep(c.x, kRackY);
        K().Release(0);
        const std::vector<CInstance*> glasses = K().Instances(asset::obj_juice_take);
        ASSERT_EQ(glasses.size(), c.taken ? 1u : 0u);
        if (c.taken) {
            EXPECT_EQ(K().Var(glasses[0], "to"), c.taken);
            K().Call("instance_destroy", {}, glasses[0]);
        }
        K().Step();
    }
    // Empty rack: a press in reach lets device 1 be looked at too; one out of reach ends the step.
    SetPlaces({0, 0, 0, 0});
    for (const double x0 : {kRackX - 75, kRackX + 25, kRackX + 90, kRackX - 90}) {
        SCOPED_TRACE(x0);
        K().SetVar(Rack(), "mo_i", -1);
        K().Press(0, x0, kRackY);
        K().Press(1, kRackX, kRackY);
        K().Step();
        K().Release(0);
        K().Release(1);
        K().Step();
        const bool inReach = x0 >= kRackX - 80 && x0 <= kRackX + 30;
        EXPECT_EQ(K().Var(Rack(), "mo_i"), inReach ? 1 : 0);
    }
}

TEST_F(Juice, PausedOrOnTheSignsOrTheKnifeHolderThePressIsNotTheRacks) {
    Open();
    SetPlaces({1, 1, 1, 1});
    // Paused: nothing, not even a sound.
    CInstance* pause = One(asset::obj_pause);
    K().SetVar(pause, "visible", 0);
    const int from = K().Steps() + 1;
    PressStep(kPlaceX[2], kPlaceY[2]);
    K().Release(0);
    K().Step();
    EXPECT_TRUE(K().Instances(asset::obj_juice_take).empty());
    EXPECT_TRUE(Sounds(asset::snd_juice_taken, from).empty());
    K().SetVar(pause, "visible", 1);
    // A sign's area over the rack: the sign's while the fourth sign hangs lower than 50.
    CInstance* arm = K().Create(asset::obj_arm_left, 100, 100, 0);
    ASSERT_NE(arm, nullptr);
    CInstance* signs = K().Create(asset::obj_signs_click, kPlaceX[2] - 4, kPlaceY[2] - 4, 0);
    ASSERT_NE(signs, nullptr);
    for (const double sign4y : {51.0, 50.0}) {
        SCOPED_TRACE(sign4y);
        K().SetVar(arm, "sign4y", sign4y);
        PressStep(kPlaceX[2], kPlaceY[2]);
        K().Release(0);
        EXPECT_EQ(K().Instances(asset::obj_juice_take).size(), sign4y > 50 ? 0u : 1u);
        for (CInstance* g : K().Instances(asset::obj_juice_take)) K().Call("instance_destroy", {}, g);
        K().Step();
    }
    K().Call("instance_destroy", {}, signs);
    K().Call("instance_destroy", {}, arm);
    SetPlaces({1, 1, 1, 1});
    // The knife holder's area over the rack.
    CInstance* holder = K().Create(asset::obj_knife_click, kPlaceX[4], kPlaceY[4], 0);
    ASSERT_NE(holder, nullptr);
    PressStep(kPlaceX[4], kPlaceY[4]);
    K().Release(0);
    EXPECT_TRUE(K().Instances(asset::obj_juice_take).empty());
    EXPECT_EQ(J(4), 2);
}

// ---- the refill

TEST_F(Juice, EachPlacesRefillArcsTurnsOnceAndLandsOnItsPlace) {
    struct Case {
        int place;
        double direction;
        int landingStep;
    };
    const Case cases[] = {{1, 84.5, 58}, {2, 83.2, 58}, {3, 82.3, 57}, {4, 81, 58}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        Open({{"vol1", 0.5}, {"up_debs", -1}});
        CInstance* holder = One(asset::obj_knife_click);
        K().Step();
        ASSERT_EQ(K().Var(holder, "image_index"), 0);
        for (int n = 1; n < c.place; ++n) K().SetVar(Rack(), ("j" + std::to_string(n)).c_str(), 3);
        CInstance* glass = SendRefill();
        ASSERT_NE(glass, nullptr);
        EXPECT_EQ(K().Var(glass, "to"), c.place);
        EXPECT_EQ(J(c.place), 1);
        EXPECT_EQ(K().Var(glass, "x"), 115);
        EXPECT_EQ(K().Var(glass, "y"), 530);
        EXPECT_EQ(K().Var(glass, "depth"), -11);
        EXPECT_NEAR(K().Var(glass, "direction"), c.direction, 1e-5);
        EXPECT_NEAR(K().Var(glass, "speed"), 26, 1e-5);
        EXPECT_EQ(K().Var(glass, "image_angle"), 20);
        double lastY = 0, lastAngle = 20;
        int step = 0;
        while (Alive(glass) && step < 100) {
            lastY = K().Var(glass, "y");
            lastAngle = K().Var(glass, "image_angle");
            K().Step();
            ++step;
            if (Alive(glass) && step == 54) {
                EXPECT_EQ(K().Var(glass, "image_angle"), 20 - 7 * 54);
            }
            if (Alive(glass) && step == 55) {
                EXPECT_EQ(K().Var(glass, "image_angle"), 0);
            }
        }
        EXPECT_EQ(step, c.landingStep);
        EXPECT_EQ(lastAngle, 0);
        EXPECT_GT(kPlaceY[c.place] - lastY, 0.5);
        EXPECT_LT(kPlaceY[c.place] - lastY, 31);
        EXPECT_EQ(J(c.place), 2);
        const std::vector<Line> land = Sounds(asset::snd_juice_land);
        ASSERT_EQ(land.size(), 1u);
        EXPECT_EQ(land[0].step, K().Steps());
        EXPECT_NEAR(land[0].args[3], 0.5, 1e-9);
        EXPECT_GE(land[0].args[5], 1.1);
        EXPECT_LE(land[0].args[5], 1.3);
        // Only place 1 changes the knife holder's area (laid out again in the step after the landing).
        K().Step();
        EXPECT_EQ(K().Var(holder, "image_index"), c.place == 1 ? 2 : 0);
        Restart();
        SetUp();
    }
}

TEST_F(Juice, ARefillStopsSidewaysExactlyOnItsPlaceAndDrawsItselfOnlyMidFlight) {
    Open();
    // The cook at work, his arm box out: young refills are drawn in it.
    PressStep(100, 430);
    K().Release(0);
    Until([&] {
        const std::vector<CInstance*> box = K().Instances(asset::obj_arm_box);
        return !box.empty() && K().Var(box[0], "mode") == 0;
    });
    MarkSelfDraws();
    K().RecordDraws(true);
    CInstance* glass = SendRefill();
    ASSERT_NE(glass, nullptr);
    bool stopped = false;
    for (int step = 1; Alive(glass); ++step) {
        K().Step();
        if (!Alive(glass)) break;
        const double lived = K().Var(glass, "lived_time");
        EXPECT_EQ(lived, step);
        const std::vector<std::string> drawn = Drawn();
        const size_t selfs = std::count(drawn.begin(), drawn.end(), Self(glass));
        // Drawn once a frame: by the cook's body while young (inside his arm box, when it is out), by
        // itself in flight, by the rack late.
        const bool young = lived < 4, box = !K().Instances(asset::obj_arm_box).empty();
        EXPECT_EQ(selfs, young && !box ? 0u : 1u) << step;
        if (K().Var(glass, "h_done") == 1) {
            if (!stopped) {
                EXPECT_EQ(K().Var(glass, "x"), kPlaceX[1]);
            }
            stopped = true;
            EXPECT_EQ(K().Var(glass, "hspeed"), 0);
        }
        ASSERT_LT(step, 100);
    }
    EXPECT_TRUE(stopped);
}

// ---- the carried glass

TEST_F(Juice, ACarriedGlassGrowsInFourteenStepsAndHangsBesideThePointer) {
    for (const double os : {0.0, 1.0}) {
        SCOPED_TRACE(os);
        Open({{"thisisos", os}});
        SetPlaces({1, 0, 0, 0});
        PressStep(kPlaceX[1], kPlaceY[1]);
        CInstance* glass = One(asset::obj_juice_take);
        ASSERT_NE(glass, nullptr);
        EXPECT_NEAR(K().Var(glass, "image_xscale"), 0.6 + 0.03, 1e-6);  // its first Step in the press step
        int steps = 1;
        while (K().Var(glass, "image_xscale") < 1 && steps < 30) {
            K().Step();
            ++steps;
        }
        EXPECT_EQ(steps, 14);
        EXPECT_EQ(K().Var(glass, "image_yscale"), 1);
        K().Move(0, 800, 400);
        Until([&] { return K().Var(glass, "mode") == 1; }, 60);
        K().Step();
        EXPECT_EQ(K().Var(glass, "x"), 800 + (os == 0 ? 8 : 30));
        EXPECT_EQ(K().Var(glass, "y"), 400 - (os == 0 ? 35 : 90));
        Restart();
        SetUp();
    }
}

TEST_F(Juice, LetGoOnTheFloorTheGlassFliesHomeAtADistanceSpeedAndLandsFull) {
    struct Case {
        double distance, speed;
    };
    const Case cases[] = {{36, 3}, {360, 20}, {900, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        Open({{"vol1", 0.5}, {"up_debs", -1}});
        CInstance* holder = One(asset::obj_knife_click);
        SetPlaces({1, 0, 0, 0});
        // The glass hangs 8 right of and 35 above the pointer.
        CInstance* glass = Drag(1, kPlaceX[1] + c.distance - 8, kPlaceY[1] + 35);
        ASSERT_NE(glass, nullptr);
        ASSERT_EQ(K().Var(glass, "x"), kPlaceX[1] + c.distance);
        K().Release(0);
        K().Step();
        EXPECT_EQ(K().Var(glass, "mode"), 3);
        EXPECT_EQ(K().Var(glass, "mo_i"), -1);
        EXPECT_EQ(K().Var(glass, "depth"), -18);
        EXPECT_NEAR(K().Var(glass, "speed"), c.speed, 1e-9);
        EXPECT_EQ(J(1), 4);
        Until([&] { return !Alive(glass); }, 60);
        EXPECT_EQ(J(1), 2);
        const std::vector<Line> land = Sounds(asset::snd_juice_land);
        ASSERT_EQ(land.size(), 1u);
        EXPECT_EQ(land[0].step, K().Steps());
        EXPECT_NEAR(land[0].args[3], 0.5 * c.speed / 25, 1e-9);
        const double pitch = 2.2 - c.speed / 40;
        EXPECT_GE(land[0].args[5], pitch * 0.95 - 1e-9);
        EXPECT_LE(land[0].args[5], pitch * 1.05 + 1e-9);
        K().Step();
        EXPECT_EQ(K().Var(holder, "image_index"), 2);
        Restart();
        SetUp();
    }
}

TEST_F(Juice, AGlassFlyingHomeIsTakenUpAgainAndItsPlaceStaysReturning) {
    Open();
    SetPlaces({0, 0, 1, 1});
    CInstance* glass = Drag(3, 900, 500);
    K().Release(0);
    K().Step();
    ASSERT_EQ(K().Var(glass, "mode"), 3);
    K().Step();
    const int from = K().Steps() + 1;
    PressStep(kRackX, kRackY, 1);
    EXPECT_EQ(K().Instances(asset::obj_juice_take).size(), 1u) << "no second glass";
    EXPECT_LT(K().Var(glass, "mode"), 2);
    EXPECT_EQ(K().Var(glass, "mo_i"), 1);
    EXPECT_EQ(K().Var(glass, "depth"), -20);
    EXPECT_EQ(J(3), 4);
    EXPECT_EQ(J(4), 2);
    const std::vector<Line> taken = Sounds(asset::snd_juice_taken, from);
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_NEAR(taken[0].args[3], 0.7, 1e-9);
    EXPECT_GE(taken[0].args[5], 1.2);
    EXPECT_LE(taken[0].args[5], 1.4);
    // In the hand again above its place, it is drawn by itself alone, though its place says returning.
    MarkSelfDraws();
    K().RecordDraws(true);
    K().Move(1, 600, 300);
    for (int n = 0; n < 5; ++n) {
        K().Step();
        const std::vector<std::string> drawn = Drawn();
        EXPECT_EQ(std::count(drawn.begin(), drawn.end(), Self(glass)), 1) << n;
    }
    K().RecordDraws(false);
    // Let go again, it goes home once more and fills its place.
    K().Release(1);
    K().Step();
    EXPECT_EQ(K().Var(glass, "mode"), 3);
    Until([&] { return !Alive(glass); }, 80);
    EXPECT_EQ(J(3), 2);
}

TEST_F(Juice, TwoGlassesServeAJuiceLineOfTwoAndCompleteTheOrder) {
    Open();
    SetPlaces({1, 1, 0, 0});
    CInstance* customer = Customer(700, 400, 2, 2, 1, 2);
    CInstance* order = OrderAt(2);
    ASSERT_NE(order, nullptr);
    K().SetVar(order, "zbonx", 700);
    int from = K().Steps() + 1;
    CInstance* first = Drag(2, 692, 415);
    ASSERT_EQ(K().Var(first, "y"), 380);
    EXPECT_EQ(K().Var(customer, "glow"), 1);
    K().Release(0);
    K().Step();
    EXPECT_EQ(K().Var(first, "mode"), 2);
    EXPECT_EQ(K().Var(order, "o4got"), 1);
    EXPECT_EQ(K().Var(order, "o4index_1"), 1);
    EXPECT_EQ(K().Var(order, "o4index_2"), 0);
    EXPECT_EQ(K().Var(order, "tick4"), 0);
    EXPECT_EQ(K().Var(order, "ticks"), 1);
    EXPECT_EQ(Sounds(asset::snd_tick_1, from).size(), 1u);
    EXPECT_TRUE(Sounds(asset::snd_tick_2, from).empty());
    EXPECT_EQ(J(2), 0);
    EXPECT_EQ(K().Var(customer, "glow"), 0);
    EXPECT_EQ(K().Var(customer, "glow_scale_mode"), 1);
    EXPECT_EQ(K().Var(first, "zbony"), 380);
    K().Step();
    from = K().Steps() + 1;
    CInstance* second = Drag(1, 692, 415);
    K().Release(0);
    K().Step();
    EXPECT_EQ(K().Var(second, "mode"), 2);
    EXPECT_EQ(K().Var(order, "o4index_2"), 1);
    EXPECT_EQ(K().Var(order, "tick4"), 1);
    EXPECT_EQ(K().Var(order, "ticks"), 2);
    EXPECT_EQ(Sounds(asset::snd_tick_2, from).size(), 1u);
    // 8 and 7, set in the Begin Step and counted once in the same step.
    EXPECT_EQ(game::Alarm(order, 0), 7);
    EXPECT_EQ(game::Alarm(order, 2), 6);
    EXPECT_EQ(J(1), 0);
}

TEST_F(Juice, AServedGlassGlidesToTheCounterHeightAndFadesOutInTenSteps) {
    struct Case {
        double y, zbony;
    };
    const Case cases[] = {{300, 360}, {450, 410}, {380, 380}};
    Open();
    ASSERT_NE(Customer(700, 400, 2, 2, 0, 1), nullptr);
    CInstance* order = OrderAt(2);
    ASSERT_NE(order, nullptr);
    K().SetVar(order, "zbonx", 700);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        K().SetVar(order, "o4got", 0);
        SetPlaces({1, 0, 0, 0});
        CInstance* glass = Drag(1, 692, c.y + 35);
        K().Release(0);
        K().Step();
        ASSERT_EQ(K().Var(glass, "mode"), 2);
        EXPECT_EQ(K().Var(glass, "zbony"), c.zbony);
        EXPECT_NEAR(K().Var(glass, "image_alpha"), 0.9, 1e-6);
        int steps = 1;
        while (Alive(glass) && steps < 30) {
            K().Step();
            ++steps;
            if (Alive(glass)) {
                EXPECT_NEAR(K().Var(glass, "image_alpha"), std::max(0.0, 1 - 0.1 * steps), 1e-6);
            }
        }
        EXPECT_EQ(steps, 11);
        EXPECT_EQ(J(1), 0);
        game::SetAlarm(order, 0, -1);
        game::SetAlarm(order, 2, -1);
    }
}

TEST_F(Juice, AGlassNoCustomerWantsGoesHomeAndTheCustomerStopsGlowing) {
    Open();
    // No juice on the order; then a customer whose balloon is gone.
    CInstance* customer = Customer(700, 400, 2, 0, 0, 1);
    for (const bool balloon : {true, false}) {
        SCOPED_TRACE(balloon);
        if (!balloon) K().Call("instance_destroy", {}, OrderAt(2));
        SetPlaces({1, 0, 0, 0});
        CInstance* glass = Drag(1, 692, 415);
        EXPECT_EQ(K().Var(customer, "glow"), 1);
        K().Release(0);
        K().Step();
        EXPECT_EQ(K().Var(glass, "mode"), 3);
        EXPECT_EQ(K().Var(glass, "mo_i"), -1);
        EXPECT_EQ(K().Var(customer, "glow"), 0);
        EXPECT_EQ(K().Var(customer, "glow_scale"), 0.8);
        EXPECT_EQ(K().Var(customer, "glow_scale_mode"), 1);
        EXPECT_EQ(J(1), 4);
        if (balloon) {
            EXPECT_EQ(K().Var(OrderAt(2), "o4got"), 0);
        }
        Until([&] { return !Alive(glass); }, 80);
        EXPECT_EQ(J(1), 2);
    }
}

// ---- the rack's drawing

TEST_F(Juice, TheRackDrawsItsGlassesBackToFrontUnderTheFourthSignAndEachGlassOnce) {
    Open({{"lang", 1}});
    MarkSelfDraws();
    SetPlaces({1, 1, 1, 1});
    K().RecordDraws(true);
    K().Step();
    std::vector<std::string> drawn = Drawn();
    std::vector<std::string> glasses;
    for (const std::string& l : drawn)
        if (l.find("draw draw_sprite " + std::to_string(asset::spr_juice_cup) + " ") == 0) glasses.push_back(l);
    EXPECT_EQ(glasses, (std::vector<std::string>{Full(3), Full(1), Full(4), Full(2)}));

    // The fourth sign, drawn over the glasses while it hangs at 80 or lower.
    CInstance* arm = nullptr;
    for (CInstance* a : K().Instances(asset::obj_arm_left)) arm = a;
    if (!arm) arm = K().Create(asset::obj_arm_left, 100, 100, 0);
    ASSERT_NE(arm, nullptr);
    for (const auto& [name, value] : std::initializer_list<std::pair<const char*, double>>{
             {"signs", 4}, {"visible", 1}, {"mode", 1}, {"sign3y", 90}, {"s4scale", 1}, {"col4", 100}})
        K().SetVar(arm, name, value);
    for (const double sign4y : {79.0, 80.0}) {
        SCOPED_TRACE(sign4y);
        K().SetVar(arm, "sign4y", sign4y);
        K().SetVar(arm, "mode", 1);
        K().Step();
        drawn = Drawn();
        const std::string board = "draw draw_sprite_ext " + std::to_string(asset::spr_sign_board) + " 0 ";
        auto last = std::find(drawn.begin(), drawn.end(), Full(2));
        ASSERT_NE(last, drawn.end());
        bool signAfter = false;
        for (auto it = last; it != drawn.end(); ++it)
            if (it->rfind(board, 0) == 0) signAfter = true;
        EXPECT_EQ(signAfter, sign4y >= 80);
    }
}

TEST_F(Juice, AGlassComingDownOntoItsPlaceIsDrawnByTheRackAndOnlyOnce) {
    Open();
    MarkSelfDraws();
    SetPlaces({1, 1, 1, 1});
    // Let go above and left of place 4: it comes down onto it from the upper left.
    CInstance* glass = Drag(4, 200, 400);
    K().Release(0);
    K().RecordDraws(true);
    bool byRack = false;
    for (int n = 0; Alive(glass) && n < 60; ++n) {
        K().Step();
        if (!Alive(glass)) break;
        const std::vector<std::string> drawn = Drawn();
        ASSERT_EQ(std::count(drawn.begin(), drawn.end(), Self(glass)), 1) << n;
        // The rack draws it between place 4's and place 2's full glasses.
        auto four = std::find(drawn.begin(), drawn.end(), Full(3, 1));
        auto two = std::find(drawn.begin(), drawn.end(), Full(2, 1));
        auto self = std::find(drawn.begin(), drawn.end(), Self(glass));
        if (four != drawn.end() && two != drawn.end() && self > four && self < two) byRack = true;
    }
    EXPECT_TRUE(byRack);
    EXPECT_EQ(J(4), 2);
}

}  // namespace
}  // namespace VH_UNITY_ID
