// The cola station on the real game through the harness: cups are sent from the stack and land,
// taps and cups are pressed with the mouse, streams pour, cups are carried to customers, and the
// sounds, gains and draw calls are read from the record.
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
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

using Line = RecordLine;

constexpr double kMx = 1222, kMy = 516;  // the machine's room position in the kitchen
constexpr double kTapA[2] = {kMx - 36, kMy - 30}, kTapB[2] = {kMx + 36, kMy - 30};
constexpr double kCupA[2] = {kMx - 35, kMy + 60}, kCupB[2] = {kMx + 35, kMy + 60};

class Cola : public KitchenTest {
protected:
    // The kitchen's own size: every room point maps exactly, so presses land on the machine's
    // offsets to the pixel.
    void SetUp() override { K().Window(1600, 780); }

    // The kitchen at cola level `cola` with the globals given first; nobody comes to the counter.
    void Open(double cola, std::initializer_list<std::pair<const char*, double>> globals = {}) {
        K().Boot();
        K().SetGlobal("day", 2);
        K().SetGlobal("up_cola", cola);
        for (const auto& [name, value] : globals) K().SetGlobal(name, value);
        K().Start();
        for (CInstance* probe : K().Instances(asset::obj_lag)) K().Call("instance_destroy", {double(probe->id)});
        K().SetGlobal("lag", 0);
        for (CInstance* spawner : K().Instances(asset::obj_zbayen))
            for (int a = 0; a < 12; ++a) game::SetAlarm(spawner, a, -1);
        for (CInstance* machine : K().Instances(asset::obj_cola_machine)) {
            EXPECT_EQ(K().Var(machine, "x"), kMx);
            EXPECT_EQ(K().Var(machine, "y"), kMy);
        }
        for (CInstance* stack : K().Instances(asset::obj_cola_3cups)) {
            m_stack[0] = std::round((K().Var(stack, "bbox_left") + K().Var(stack, "bbox_right")) / 2);
            m_stack[1] = std::round((K().Var(stack, "bbox_top") + K().Var(stack, "bbox_bottom")) / 2);
        }
    }
    // The middle of the cup stack's press area, read in Open.
    double m_stack[2] = {};
    double M(const char* name) { return K().Var(One(asset::obj_cola_machine), name); }
    void SetM(const char* name, double v) { K().SetVar(One(asset::obj_cola_machine), name, v); }
    double Alarm(CInstance* i, int n) { return game::Alarm(i, n); }
    // "X Y" of the point (dx, dy) from the machine, as the record writes it.
    static std::string At(double dx, double dy) {
        return std::to_string(int(kMx + dx)) + " " + std::to_string(int(kMy + dy));
    }

    // A press seen by the next step, let go in the step after it.
    void Click(const double (&at)[2], int device = 0) {
        K().Press(device, at[0], at[1]);
        K().Step();
        K().Release(device);
        K().Step();
    }
    // One cup sent from the stack by a press, landed in its place.
    void PlaceCup() {
        Click(m_stack);
        Until([&] { return K().Instances(asset::obj_cola_cup_add).empty(); });
    }
    // The tap of a side pressed and its cup poured full, the stream gone.
    void Fill(int side) {
        Click(side == 1 ? kTapA : kTapB);
        Until([&] { return M(side == 1 ? "mirinda" : "pepsi") == 20 && K().Instances(asset::obj_cola_sab).empty(); });
    }
    int FirstStep(const std::string& kind, double what, int from = 0) {
        const std::vector<Line> l = Lines(kind, what, from);
        return l.empty() ? -1 : l[0].step;
    }
    // Draw lines of the last step holding text.
    std::vector<std::string> Draws(const std::string& text) {
        std::vector<std::string> out;
        const std::string prefix = std::to_string(K().Steps()) + " draw ";
        for (const std::string& l : K().Lines(text))
            if (l.rfind(prefix, 0) == 0) out.push_back(l.substr(prefix.size()));
        return out;
    }
    // A customer standing at place `to` whose order wants the cups given (frames; -1 none) and whose
    // other lines are done but for `balloon` - `ticks` of them.
    CInstance* Customer(double x, double to, double o3n, double cup1, double cup2, double ticks, double balloon) {
        CInstance* c = WaitingCustomer(x, 330, to);
        if (CInstance* order = Order(to)) OrderLine(order, 3, o3n, cup1, cup2, ticks, balloon);
        return c;
    }
    CInstance* Order(double to) { return OrderAt(to); }
    // A full cup taken from side `side` with a press, carried to (x, y) and let go there.
    CInstance* Carry(int side, double x, double y) {
        const double(&cup)[2] = side == 1 ? kCupA : kCupB;
        K().Press(0, cup[0], cup[1]);
        K().Step();
        CInstance* taken = One(asset::obj_cola_cup_take);
        Drag(0, cup[0], cup[1], x, y);
        K().Step(5);
        K().Release(0);
        K().Step();
        return taken;
    }
};

TEST_F(Cola, WithoutTheStationThereIsNoMachineAndNoStack) {
    Open(-1);
    K().Step();
    EXPECT_TRUE(K().Instances(asset::obj_cola_machine).empty());
    EXPECT_TRUE(K().Instances(asset::obj_cola_3cups).empty());
}

TEST_F(Cola, TheLevelSetsTheFillPaceAndTheStreamIsToldToEndAtUnitNineteen) {
    const struct {
        double level, add;
    } kCases[] = {{0, 14}, {1, 8}, {2, 2}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.level);
        Open(c.level);
        EXPECT_EQ(M("add"), c.add);
        EXPECT_EQ(M("image_index"), c.level);
        ASSERT_EQ(K().Instances(asset::obj_cola_3cups).size(), 1u);
        PlaceCup();
        ASSERT_EQ(M("a_place"), 1);
        Click(kTapA);
        Until([&] { return FirstStep("sound", asset::snd_cola_stream_cup) >= 0; });
        const int signal = FirstStep("sound", asset::snd_cola_stream_cup);
        int toldToEnd = -1;
        Until(
            [&] {
                for (CInstance* s : K().Instances(asset::obj_cola_sab))
                    if (toldToEnd < 0 && K().Var(s, "mode") == 2) {
                        toldToEnd = K().Steps();
                        EXPECT_EQ(M("mirinda"), 19);
                    }
                return M("mirinda") == 20;
            },
            400);
        EXPECT_EQ(K().Steps() - signal, 1 + 19 * c.add);
        EXPECT_EQ(toldToEnd, K().Steps() - c.add);
        Restart();
        SetUp();
    }
}

TEST_F(Cola, AStreamOverACupStillFlyingInWaitsWithoutCounting) {
    Open(2);
    Click(m_stack);
    ASSERT_EQ(M("a_place"), 3);
    Click(kTapA);
    ASSERT_EQ(M("a_tap"), 1);
    Until([&] { return FirstStep("sound", asset::snd_cola_stream_cup) >= 0; });
    CInstance* machine = One(asset::obj_cola_machine);
    int waits = 0;
    while (M("a_place") == 3) {
        K().Step();
        EXPECT_EQ(M("mirinda"), 0);
        if (M("a_place") == 3) {
            EXPECT_GE(Alarm(machine, 0), 0);
            EXPECT_LE(Alarm(machine, 0), 2);
            ++waits;
        }
        ASSERT_LT(waits, 200);
    }
    EXPECT_GT(waits, 4);
    K().Step(3);
    EXPECT_GT(M("mirinda"), 0);
}

TEST_F(Cola, ATapPressWithoutACupBouncesPulsesTheStackAndSoundsEmptyFourStepsLater) {
    Open(0, {{"vol1", 0.5}});
    CInstance* stack = One(asset::obj_cola_3cups);
    K().Press(0, kTapB[0], kTapB[1]);
    K().Step();
    const int at = K().Steps();
    const std::vector<Line> press = Lines("sound", asset::snd_tap_press);
    ASSERT_EQ(press.size(), 1u);
    EXPECT_EQ(press[0].step, at);
    EXPECT_EQ(press[0].args[3], 0.5);  // gain vol1
    EXPECT_GE(press[0].args[5], 0.95);
    EXPECT_LE(press[0].args[5], 1.05);
    EXPECT_EQ(M("b_grow"), 1);
    EXPECT_EQ(M("b_tap"), 0);
    EXPECT_NEAR(K().Var(stack, "scale"), 1.24 - 0.015, 1e-9);  // its own Step has shrunk it once
    K().Release(0);
    // Alarms set in the Begin Step count down in the same step: the press step is the first of 4.
    K().Step(2);
    EXPECT_EQ(M("b_grow"), 1);
    EXPECT_TRUE(Lines("sound", asset::snd_tap_close).empty());
    K().Step();
    EXPECT_EQ(M("b_grow"), 0);
    EXPECT_EQ(FirstStep("sound", asset::snd_tap_close), at + 3);
    EXPECT_TRUE(K().Instances(asset::obj_cola_sab).empty());
}

TEST_F(Cola, TapPressesDuringAFillOverAFullCupAndOpeningEitherTapCancelsTheEmptySound) {
    Open(2);
    PlaceCup();
    PlaceCup();
    Click(kTapA);
    Until([&] { return M("mirinda") >= 3; });
    // During the fill: the press sound and the bounce only (the side is still bouncing from the
    // opening press, so wait for it).
    Until([&] { return M("a_grow") == 0; });
    const int during = K().Steps();
    Click(kTapA);
    EXPECT_EQ(Lines("sound", asset::snd_tap_press, during + 1).size(), 1u);
    K().Step(6);
    EXPECT_TRUE(Lines("sound", asset::snd_tap_close, during + 1).empty());
    Until([&] { return M("mirinda") == 20 && M("a_tap") == 0; });
    K().Step(5);
    // Over the full cup: the empty sound 4 steps after the press.
    const int full = K().Steps();
    Click(kTapA);
    K().Step(3);
    EXPECT_EQ(FirstStep("sound", asset::snd_tap_close, full + 1), full + 1 + 3);
    // A press that pours nothing, then one opening tap b within 4 steps: no empty sound.
    K().Step(6);
    const int cancel = K().Steps();
    Click(kTapA);
    Click(kTapB);
    EXPECT_EQ(M("b_tap"), 1);
    K().Step(6);
    EXPECT_TRUE(Lines("sound", asset::snd_tap_close, cancel + 1).empty());
}

TEST_F(Cola, APressAboveYOnABouncingSideIsDroppedAndBelowItIsACupPress) {
    Open(0);
    PlaceCup();
    Click(kTapA);  // opens tap a over the empty cup: side a bounces
    ASSERT_EQ(M("a_grow"), 1);
    const int from = K().Steps();
    K().Press(0, kTapA[0], kTapA[1]);
    K().Step();
    K().Release(0);
    EXPECT_TRUE(Lines("sound", asset::snd_tap_press, from + 1).empty());
    EXPECT_TRUE(Lines("sound", asset::snd_cup_place, from + 1).empty());
    K().Press(0, kCupA[0], kCupA[1]);
    K().Step();
    K().Release(0);
    // An empty cup bounces with the landing sound.
    EXPECT_EQ(Lines("sound", asset::snd_cup_place, from + 1).size(), 1u);
}

TEST_F(Cola, CupPressesReachAcrossTheMiddleTakeAFullCupAndBounceOneUnderAnOpenTap) {
    Open(2, {{"vol1", 1}});
    PlaceCup();
    ASSERT_EQ(M("b_place"), 0);
    // Only place a occupied: a press 30 px right of x still reaches cup a.
    int from = K().Steps();
    Click({kMx + 30, kMy + 60});
    EXPECT_EQ(M("a_grow"), 1);
    EXPECT_EQ(M("b_grow"), 0);
    EXPECT_EQ(Lines("sound", asset::snd_cup_place, from + 1).size(), 1u);
    // A full cup under a tap that is still open bounces with the catch sound.
    Until([&] { return M("a_grow") == 0; });
    Click(kTapA);
    Until([&] { return M("mirinda") == 20; });
    ASSERT_EQ(M("a_tap"), 1);
    Until([&] { return M("a_grow") == 0; });
    from = K().Steps();
    Click(kCupA);
    EXPECT_EQ(Lines("sound", asset::snd_cup_catch, from + 1).size(), 1u);
    EXPECT_TRUE(K().Instances(asset::obj_cola_cup_take).empty());
    // Closed: the cup is taken out in front of its bubbles.
    Until([&] { return M("a_tap") == 0 && !K().Instances(asset::obj_cola_bubbles).empty(); });
    K().Press(0, kCupA[0], kCupA[1]);
    K().Step();
    EXPECT_EQ(M("a_place"), 2);
    CInstance* cup = One(asset::obj_cola_cup_take);
    ASSERT_NE(cup, nullptr);
    EXPECT_EQ(K().Var(cup, "is"), 1);
    EXPECT_EQ(K().Var(cup, "mo_i"), 0);
    EXPECT_EQ(K().Var(cup, "depth"), -20);
    EXPECT_EQ(K().Var(cup, "image_index"), 0);
    EXPECT_EQ(K().Var(cup, "xstart"), kMx - 36);
    EXPECT_EQ(K().Var(cup, "ystart"), kMy + 56);
    EXPECT_EQ(K().Var(One(asset::obj_cola_bubbles), "depth"), -21);
    K().Release(0);
}

TEST_F(Cola, ACupPressOnSideBLetsTheNextDeviceThroughAndOneOnSideAEndsTheEvent) {
    Open(0);
    PlaceCup();
    PlaceCup();
    // Device 0 bounces cup b; device 1 on tap a still counts.
    K().Press(0, kCupB[0], kCupB[1]);
    K().Press(1, kTapA[0], kTapA[1]);
    K().Step();
    EXPECT_EQ(M("b_grow"), 1);
    EXPECT_EQ(M("a_tap"), 1);
    K().Release(0);
    K().Release(1);
    Until([&] { return M("a_grow") == 0 && M("b_grow") == 0; });
    // Device 0 bounces cup a; device 1 on tap b is not looked at.
    K().Press(0, kCupA[0], kCupA[1]);
    K().Press(1, kTapB[0], kTapB[1]);
    K().Step();
    EXPECT_EQ(M("a_grow"), 1);
    EXPECT_EQ(M("b_tap"), 0);
    EXPECT_EQ(M("b_grow"), 0);
    K().Release(0);
    K().Release(1);
}

TEST_F(Cola, TheBreadRollGuardHoldsOnlyAtHeaterLevelsZeroAndOne) {
    const struct {
        double heater;
        bool guarded;
    } kCases[] = {{-1, false}, {0, true}, {1, true}, {2, false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.heater);
        // Without a grill nothing frees the grill places, and a roll takes one in its Create: the rolls
        // below get the free places a grill would give them, so that only the guard's level check differs.
        Open(0, {{"up_heater", c.heater}, {"place_heat_1", 0}, {"place_heat_2", 0}, {"place_heat_3", 0}});
        // A roll in use elsewhere, and one lying under the press.
        CInstance* used = K().Create(asset::obj_roll_2, 100, 100, 0);
        CInstance* under = K().Create(asset::obj_roll_2, kTapA[0], kTapA[1], 0);
        ASSERT_TRUE(used && under);
        K().SetVar(used, "placed", 1);
        K().SetVar(used, "mode", 4);
        K().SetVar(under, "placed", 0);
        K().SetVar(under, "mode", 0);
        Click(kTapA);
        EXPECT_EQ(Lines("sound", asset::snd_tap_press).size(), c.guarded ? 0u : 1u);
        Restart();
        SetUp();
    }
}

TEST_F(Cola, ThePourRunsByLevelWithItsSoundsGainsAndBubbles) {
    const struct {
        double level;
        int reach, runOut, fillDelay;
        double pitch, pourFade, fillFade;
        int bubbles;
    } kCases[] = {{0, 24, 15, 60, 1, 800, 2500, 90}, {1, 12, 8, 30, 1.4, 600, 2300, 45}, {2, 8, 5, 1, 2, 400, 2000, 3}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.level);
        Open(c.level, {{"vol1", 1}});
        PlaceCup();
        PlaceCup();
        K().Press(0, kTapB[0], kTapB[1]);
        K().Step();
        K().Release(0);
        const int made = K().Steps();
        CInstance* stream = One(asset::obj_cola_sab);
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(K().Var(stream, "sprite_index"), asset::spr_cola_stream_b);
        EXPECT_EQ(K().Var(stream, "add"), (c.level + 1) * 4);
        EXPECT_EQ(FirstStep("sound", asset::snd_stream_open), made);
        EXPECT_NE(K().Lines(" create obj_cola_sab ")[0].find(" " + At(33, 0) + " "), std::string::npos);
        Until([&] { return K().Var(stream, "mode") == 1; });
        EXPECT_EQ(K().Steps() - made, c.reach - 1);  // its first Step runs in the step that made it
        const int reached = K().Steps();
        const std::vector<Line> arrival = Lines("sound", asset::snd_cola_stream_cup);
        const std::vector<Line> pour = Lines("sound", asset::snd_pour_b);
        ASSERT_EQ(arrival.size(), 1u);
        ASSERT_EQ(pour.size(), 1u);
        EXPECT_EQ(arrival[0].step, reached);
        EXPECT_GE(arrival[0].args[5], 0.9 * c.pitch - 1e-6);
        EXPECT_LE(arrival[0].args[5], 1.1 * c.pitch + 1e-6);
        EXPECT_EQ(pour[0].args[1], 3);  // priority
        EXPECT_GE(pour[0].args[5], 0.9 * c.pitch - 1e-6);
        EXPECT_LE(pour[0].args[5], 1.1 * c.pitch + 1e-6);
        // The pour sound's gain is set back to 1 before it plays.
        const std::vector<Line> gains = Lines("gain", asset::snd_pour_b);
        ASSERT_FALSE(gains.empty());
        EXPECT_EQ(gains[0].step, reached);
        EXPECT_EQ(gains[0].args[1], 1);
        Until([&] { return FirstStep("sound", asset::snd_fill_b) >= 0; });
        EXPECT_EQ(K().Steps() - reached, c.fillDelay);
        EXPECT_EQ(Lines("gain", asset::snd_fill_b)[0].args[1], 1);
        Until([&] { return !K().Instances(asset::obj_cola_bubbles).empty(); }, 200);
        EXPECT_EQ(K().Steps() - reached, c.bubbles);
        EXPECT_NE(K().Lines(" create obj_cola_bubbles ")[0].find(" " + At(33, 0) + " " + std::to_string(int(M("depth")) - 2)),
                  std::string::npos)
            << K().Lines(" create obj_cola_bubbles ")[0];
        EXPECT_EQ(K().Var(One(asset::obj_cola_bubbles), "is"), 2);
        // Running out: the tap closes, the sounds fade, the closing sound plays.
        Until([&] { return K().Var(stream, "mode") == 2; }, 400);
        const int told = K().Steps();
        Until([&] { return K().Instances(asset::obj_cola_sab).empty(); });
        EXPECT_EQ(K().Steps() - told, c.runOut - 1);  // the first rise is in the step it was told
        EXPECT_EQ(M("b_tap"), 0);
        const std::vector<Line> pourFade = Lines("gain", asset::snd_pour_b, told + 1);
        const std::vector<Line> fillFade = Lines("gain", asset::snd_fill_b, told + 1);
        ASSERT_EQ(pourFade.size(), 1u);
        ASSERT_EQ(fillFade.size(), 1u);
        EXPECT_EQ(pourFade[0].args[1], 0);
        EXPECT_EQ(pourFade[0].args[2], c.pourFade);
        EXPECT_EQ(fillFade[0].args[2], c.fillFade);
        EXPECT_EQ(FirstStep("sound", asset::snd_tap_close, told + 1), K().Steps());
        Restart();
        SetUp();
    }
}

TEST_F(Cola, OnASlowDeviceThePourMakesNoBubbles) {
    Open(2);
    PlaceCup();
    Click(kTapA);
    K().SetGlobal("lag", 1);
    Until([&] { return K().Instances(asset::obj_cola_sab).empty(); });
    EXPECT_TRUE(K().Instances(asset::obj_cola_bubbles).empty());
    EXPECT_EQ(M("mirinda"), 20);
}

TEST_F(Cola, TheMachineDrawsCupsDrinkStreamsAndTapsInLayers) {
    Open(1);
    K().RecordDraws(true);
    // Places 0, 2 and 3 draw no cup; the closed taps' pieces.
    for (double place : {0, 2, 3}) {
        SetM("a_place", place);
        SetM("b_place", place);
        K().Step();
        EXPECT_TRUE(Draws("draw_sprite " + std::to_string(asset::spr_cup_empty)).empty());
        EXPECT_TRUE(Draws("draw_sprite " + std::to_string(asset::spr_cup_full)).empty());
    }
    // Fill 7 in place a: back, drink frame 6, front.
    SetM("a_place", 1);
    SetM("mirinda", 7);
    K().Step();
    std::vector<std::string> all = Draws("draw_sprite ");
    auto index = [&](const std::string& line) {
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i] == line) return int(i);
        return -1;
    };
    const int back = index("draw_sprite 119 0 " + At(-36, 65));
    const int drink = index("draw_sprite 198 6 " + At(-36, 69));
    const int front = index("draw_sprite 119 1 " + At(-36, 65));
    EXPECT_GE(back, 0);
    EXPECT_GT(drink, back);
    EXPECT_GT(front, drink);
    // Taps: closed pieces, tap b not mirrored from tap a.
    EXPECT_GE(index("draw_sprite 120 1 " + At(-36, -13)), 0);
    EXPECT_GE(index("draw_sprite 115 1 " + At(-36, -46)), 0);
    EXPECT_GE(index("draw_sprite 120 1 " + At(35, -13)), 0);
    EXPECT_GE(index("draw_sprite 115 1 " + At(37, -46)), 0);
    // A full cup in place b is sprite 117 frame 1; bouncing, pressed form 1.1 at y + 62, lever sinks 3.
    SetM("b_place", 1);
    SetM("pepsi", 20);
    SetM("b_grow", 1);
    K().Step();
    EXPECT_EQ(Draws("draw_sprite_ext 117 1 " + At(36, 62) + " 1.1 1.1 0 16777215 1").size(), 1u);
    EXPECT_EQ(Draws("draw_sprite 115 1 " + At(37, -43)).size(), 1u);
    // Pressed form of cup a: the cup moves, its drink does not.
    SetM("a_grow", 1);
    K().Step();
    EXPECT_EQ(Draws("draw_sprite_ext 119 0 " + At(-36, 62) + " 1.1 1.1 0 16777215 1").size(), 1u);
    EXPECT_EQ(Draws("draw_sprite 198 6 " + At(-36, 69)).size(), 1u);
    SetM("a_grow", 0);
    SetM("b_grow", 0);
    // A stream on side b keeps full cup b open; open tap b's pieces.
    CInstance* stream = K().Create(asset::obj_cola_sab, kMx + 33, kMy, 0);
    ASSERT_NE(stream, nullptr);
    K().SetVar(stream, "sprite_index", asset::spr_cola_stream_b);
    K().SetVar(stream, "image_speed", 0);
    K().SetVar(stream, "mode", 1);
    SetM("b_tap", 1);
    K().Step();
    EXPECT_TRUE(Draws("draw_sprite 117 1").empty());
    EXPECT_EQ(Draws("draw_sprite 119 0 " + At(36, 65)).size(), 1u);
    EXPECT_EQ(Draws("draw_sprite 230 19 " + At(36, 69)).size(), 1u);
    EXPECT_EQ(Draws("draw_sprite 119 1 " + At(36, 65)).size(), 1u);
    EXPECT_EQ(Draws("draw_sprite 120 1 " + At(35, -9)).size(), 1u);
    EXPECT_EQ(Draws("draw_sprite 116 1 " + At(37, -46)).size(), 1u);
    // The stream by its mode.
    EXPECT_EQ(Draws("draw_sprite 123 " + std::to_string(int(K().Var(stream, "image_index"))) + " " + At(32, 0)).size(), 1u);
    K().SetVar(stream, "mode", 0);
    K().SetVar(stream, "top", 40);
    K().Step();  // its Step runs first: top 40 - 8
    EXPECT_EQ(Draws("draw_sprite_part 123 0 0 32 10 95 " + At(32, 1)).size(), 1u);
    K().SetVar(stream, "mode", 2);
    K().SetVar(stream, "top", 40);
    K().Step();  // 40 + 8
    EXPECT_EQ(Draws("draw_sprite_part_ext 123 0 0 48 10 95 " + At(32, 85) + " 1 -1 16777215 1").size(), 1u);
    // A full cup a beside the first stream on side b is drawn full.
    SetM("mirinda", 20);
    K().Step();
    EXPECT_EQ(Draws("draw_sprite 117 0 " + At(-36, 65)).size(), 1u);
}

TEST_F(Cola, TheStackSendsCupsToAThenBAndNodsWhenBothAreTaken) {
    Open(0, {{"vol1", 0.5}});
    CInstance* stack = One(asset::obj_cola_3cups);
    Click(m_stack);
    EXPECT_EQ(M("a_place"), 3);
    EXPECT_EQ(M("b_place"), 0);
    CInstance* cup = One(asset::obj_cola_cup_add);
    ASSERT_NE(cup, nullptr);
    EXPECT_EQ(K().Var(cup, "to"), 1);
    EXPECT_EQ(K().Var(stack, "angle_mode"), 1);
    EXPECT_EQ(K().Var(cup, "xstart"), 1437);
    EXPECT_EQ(K().Var(cup, "ystart"), 771);
    EXPECT_EQ(K().Var(cup, "depth"), 203);
    Click(m_stack);
    EXPECT_EQ(M("b_place"), 3);
    EXPECT_EQ(K().Instances(asset::obj_cola_cup_add).size(), 2u);
    // Tilt back in 17 steps, scale in 14.
    const int from = K().Steps();
    Click(m_stack);
    EXPECT_EQ(K().Instances(asset::obj_cola_cup_add).size(), 2u);
    const std::vector<Line> click = Lines("sound", asset::snd_cup_stack, from + 1);
    ASSERT_EQ(click.size(), 1u);
    EXPECT_EQ(click[0].args[3], 0.5 * 0.85);
    EXPECT_EQ(K().Var(stack, "angle_mode"), 0);
    int angleRest = -1, scaleRest = -1;
    for (int n = 1; n <= 20; ++n) {
        if (angleRest < 0 && K().Var(stack, "angle") == 0) angleRest = K().Steps();
        if (scaleRest < 0 && K().Var(stack, "scale") == 1) scaleRest = K().Steps();
        K().Step();
    }
    EXPECT_EQ(angleRest - (from + 1), 17 - 1);  // the press step's own Step counts as the first
    EXPECT_EQ(scaleRest - (from + 1), 14 - 1);
}

TEST_F(Cola, WithTheCupUpgradeTheStackSendsByItselfAndPressesNeverLaunch) {
    Open(0, {{"up_cup", 1}});
    const int start = K().Steps();
    Click(m_stack);
    EXPECT_TRUE(K().Instances(asset::obj_cola_cup_add).empty());
    EXPECT_EQ(Lines("sound", asset::snd_cup_stack).size(), 1u);
    Until([&] { return !K().Instances(asset::obj_cola_cup_add).empty(); });
    EXPECT_EQ(K().Steps() - start, 10);
    EXPECT_EQ(M("a_place"), 3);
    Until([&] { return M("b_place") == 3; });
    EXPECT_EQ(K().Steps() - start, 40);
}

TEST_F(Cola, WithAFriesStationTheStackStandsFurtherRight) {
    const struct {
        double fries, x, xx, xscale;
    } kCases[] = {{-1, 1386, 1459, 18.25}, {0, 1456, 1509, 17}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.fries);
        Open(0, {{"up_fries", c.fries}});
        CInstance* stack = One(asset::obj_cola_3cups);
        EXPECT_EQ(K().Var(stack, "x"), c.x);
        EXPECT_EQ(K().Var(stack, "xx"), c.xx);
        EXPECT_EQ(K().Var(stack, "yy"), 749);
        EXPECT_EQ(K().Var(stack, "image_xscale"), c.xscale);
        EXPECT_EQ(K().Var(stack, "image_yscale"), 13);
        Restart();
        SetUp();
    }
}

TEST_F(Cola, AFlyingCupFallsFliesUprightAndLandsTwentyPixelsBelowItsPoint) {
    Open(0, {{"vol1", 1}});
    Click(m_stack);
    CInstance* cup = One(asset::obj_cola_cup_add);
    ASSERT_NE(cup, nullptr);
    EXPECT_EQ(FirstStep("sound", asset::snd_cup_throw), FirstStep("sound", asset::snd_cup_throw_2));
    EXPECT_EQ(Lines("sound", asset::snd_cup_throw_2)[0].args[3], 0.35);
    Until([&] { return K().Var(cup, "mode") == 1; });
    EXPECT_EQ(K().Var(cup, "depth"), -12);
    EXPECT_EQ(K().Var(cup, "xx"), kMx - 36);
    EXPECT_EQ(K().Var(cup, "yy"), kMy + 45);
    EXPECT_EQ(K().Var(cup, "image_xscale"), 1);
    EXPECT_NEAR(K().Var(cup, "speed"), 10, 1e-9);
    // It turns 7 degrees a step towards upright; a turn that would pass 360 stands it at exactly 0.
    double before = K().Var(cup, "image_angle");
    K().Step();
    EXPECT_NEAR(K().Var(cup, "image_angle") - before, 7, 1e-9);
    K().SetVar(cup, "image_angle", 355);
    K().Step();
    EXPECT_EQ(K().Var(cup, "image_angle"), 0);
    K().Step();
    EXPECT_EQ(K().Var(cup, "image_angle"), 0);
    Until([&] { return K().Var(cup, "mode") == 2; });
    EXPECT_EQ(K().Var(cup, "x"), kMx - 36);
    EXPECT_EQ(K().Var(cup, "y"), kMy + 45);
    const double angle = K().Var(cup, "image_angle");
    EXPECT_TRUE(angle == 0 || angle >= 120) << angle;
    const int dropping = K().Steps();
    Until([&] { return K().Instances(asset::obj_cola_cup_add).empty(); });
    EXPECT_EQ(K().Steps() - dropping, 5);
    EXPECT_EQ(M("a_place"), 1);
    EXPECT_EQ(FirstStep("sound", asset::snd_cup_place), K().Steps());
    // The cup for place b turns 8 degrees a step.
    Click(m_stack);
    CInstance* second = One(asset::obj_cola_cup_add);
    ASSERT_NE(second, nullptr);
    Until([&] { return K().Var(second, "mode") == 1; });
    before = K().Var(second, "image_angle");
    K().Step();
    EXPECT_NEAR(K().Var(second, "image_angle") - before, 8, 1e-9);
    EXPECT_EQ(K().Var(second, "xx"), kMx + 36);
}

TEST_F(Cola, AtTheTopCupUpgradeALandingCupStartsItsTap) {
    Open(2, {{"up_cup", 2}});
    Until([&] { return M("a_place") == 1; });
    EXPECT_EQ(M("a_tap"), 1);
    EXPECT_EQ(K().Instances(asset::obj_cola_sab).size(), 1u);
    EXPECT_EQ(FirstStep("sound", asset::snd_tap_press), K().Steps());
}

TEST_F(Cola, BubblesStartTwentyStepsApartAndCycleEveryEightyTwoSteps) {
    Open(2);
    K().RecordDraws(true);
    CInstance* b = K().Create(asset::obj_cola_bubbles, 700, 400, -4);
    ASSERT_NE(b, nullptr);
    K().SetVar(b, "is", 1);
    K().Step();
    // Started by the alarm, then grown once by the Step of the same step.
    EXPECT_NEAR(K().Var(b, "i1y"), 50 - 0.8, 1e-9);
    EXPECT_NEAR(K().Var(b, "i1s"), 0.25 + 0.009, 1e-9);
    // Unstarted bubbles are parked 2000 px below, sprite 114 at any depth but -21.
    EXPECT_NEAR(K().Var(b, "i2y"), 2000 - 0.8, 1e-9);
    EXPECT_EQ(Draws("draw_sprite_ext " + std::to_string(asset::spr_cup_bubble) + " 0").size(), 4u);
    // Bubble k starts 1 + 20 (k - 1) steps after creation.
    CInstance* c = K().Create(asset::obj_cola_bubbles, 700, 400, -21);
    K().SetVar(c, "is", 2);
    const int made = K().Steps();
    for (int k = 1; k <= 4; ++k) {
        const std::string y = "i" + std::to_string(k) + "y";
        Until([&] { return K().Var(c, y.c_str()) < 100; }, 100);
        EXPECT_EQ(K().Steps() - made, 1 + 20 * (k - 1));
    }
    EXPECT_EQ(K().Var(c, "num"), 4);
    K().Step();
    EXPECT_EQ(Alarm(c, 0), -1);
    // Full-grown, a bubble starts over; from then on every 82 steps.
    Until([&] { return K().Var(c, "i4s") == 0.25; }, 100);
    const int restart = K().Steps();
    K().Step();
    Until([&] { return K().Var(c, "i4s") == 0.25; }, 100);
    EXPECT_EQ(K().Steps() - restart, 82);
    EXPECT_EQ(Draws("draw_sprite_ext " + std::to_string(asset::spr_cup_bubble_carried) + " 0").size(), 4u);
}

TEST_F(Cola, AClickWithoutADragSendsTheCupBackEvenOverACustomer) {
    Open(2, {{"vol1", 1}});
    PlaceCup();
    Fill(1);
    Customer(kMx - 35, 4, 1, 0, -1, 0, 1);
    K().Press(0, kCupA[0], kCupA[1]);
    K().Step();
    CInstance* cup = One(asset::obj_cola_cup_take);
    ASSERT_NE(cup, nullptr);
    EXPECT_EQ(Lines("sound", asset::snd_cup_taken).size(), 1u);
    K().Step(4);
    K().Release(0);
    K().Step();
    EXPECT_EQ(K().Var(cup, "can_give"), 0);
    EXPECT_EQ(K().Var(cup, "mode"), 3);
    EXPECT_EQ(K().Var(cup, "depth"), -17);
    EXPECT_EQ(M("a_place"), 3);
    EXPECT_EQ(K().Var(cup, "sprite_index"), asset::spr_cup_full);
    Until([&] { return K().Instances(asset::obj_cola_cup_take).empty(); });
    EXPECT_EQ(M("a_place"), 1);
    EXPECT_EQ(K().Var(Order(4), "o3got"), 0);
    // Landing: the catch sound at vol1 × speed / 10 (speed held to 3..40).
    const std::vector<Line> landing = Lines("sound", asset::snd_cup_catch, K().Steps());
    ASSERT_EQ(landing.size(), 1u);
    EXPECT_GE(landing[0].args[3], 0.3 - 1e-9);
    EXPECT_LE(landing[0].args[3], 4 + 1e-9);
    CInstance* bubbles = One(asset::obj_cola_bubbles);
    EXPECT_EQ(K().Var(bubbles, "x"), kMx - 36);
    EXPECT_EQ(K().Var(bubbles, "y"), kMy + 57);
    EXPECT_EQ(K().Var(bubbles, "depth"), -4);
}

TEST_F(Cola, ACupOfTheWrongDrinkFliesBackAndTheRightOneIsServed) {
    Open(2, {{"vol1", 1}, {"up_cup", 0}});
    PlaceCup();
    PlaceCup();
    Fill(1);
    Fill(2);
    CInstance* customer = Customer(650, 2, 1, 1, -1, 0, 2);
    CInstance* order = Order(2);
    ASSERT_NE(order, nullptr);
    // Drink a: not wanted.
    CInstance* a = Carry(1, 650, 330);
    EXPECT_EQ(K().Var(a, "mode"), 3);
    EXPECT_EQ(K().Var(customer, "glow"), 0);
    EXPECT_EQ(K().Var(order, "o3got"), 0);
    Until([&] { return !Alive(a); });
    // Drink b: served.
    const int from = K().Steps();
    CInstance* b = Carry(2, 650, 330);
    EXPECT_EQ(K().Var(b, "mode"), 2);
    EXPECT_EQ(K().Var(order, "o3index_1"), 3);
    EXPECT_EQ(K().Var(order, "o3got"), 1);
    EXPECT_EQ(K().Var(order, "tick3"), 1);
    EXPECT_EQ(K().Var(order, "ticks"), 1);
    EXPECT_EQ(Lines("sound", 1113, from).size(), 1u);
    EXPECT_EQ(M("b_place"), 0);
    EXPECT_EQ(M("pepsi"), 0);
    EXPECT_EQ(K().Var(b, "zbony"), 360);
    const std::vector<Line> fade = Lines("gain", asset::snd_fill_b, from);
    ASSERT_EQ(fade.size(), 1u);
    EXPECT_EQ(fade[0].args[1], 0);
    EXPECT_EQ(fade[0].args[2], 500);
    // Gone in the 11th step of its fade (the release step is the first), with its bubbles.
    const int served = K().Steps();
    Until([&] { return !Alive(b); }, 40);
    EXPECT_EQ(K().Steps() - served, 10);
    for (CInstance* bubbles : K().Instances(asset::obj_cola_bubbles)) EXPECT_NE(K().Var(bubbles, "is"), 2);
}

TEST_F(Cola, TwoCupsOfOneDrinkMarkSlotOneThenSlotTwoAndCompleteTheOrder) {
    Open(2, {{"vol1", 1}, {"up_cup", 1}});
    Until([&] { return M("a_place") == 1 && M("b_place") == 1; });
    Fill(1);
    Fill(2);
    Customer(650, 2, 2, 1, 1, 0, 1);
    CInstance* order = Order(2);
    ASSERT_NE(order, nullptr);
    CInstance* stack = One(asset::obj_cola_3cups);
    CInstance* first = Carry(2, 650, 330);
    EXPECT_EQ(K().Var(order, "o3index_1"), 3);
    EXPECT_EQ(K().Var(order, "o3index_2"), 1);
    EXPECT_EQ(K().Var(order, "tick3"), 0);
    // Faded out: the stack sends the next cup 4 steps later.
    Until([&] { return !Alive(first); }, 40);
    EXPECT_EQ(Alarm(stack, 0), 4);
    Until([&] { return M("b_place") == 1; });
    Fill(2);
    Carry(2, 650, 330);
    EXPECT_EQ(K().Var(order, "o3index_2"), 3);
    EXPECT_EQ(K().Var(order, "ticks"), 1);
    // 8 and 7, set in the Begin Step and counted once in the same step.
    EXPECT_EQ(Alarm(order, 0), 7);
    EXPECT_EQ(Alarm(order, 2), 6);
    game::SetAlarm(order, 0, -1);  // the order stays up for the third cup
    game::SetAlarm(order, 2, -1);
    // A third cup of that drink flies back.
    Until([&] { return K().Instances(asset::obj_cola_cup_take).empty() && M("b_place") == 1; }, 200);
    Fill(2);
    CInstance* third = Carry(2, 650, 330);
    EXPECT_EQ(K().Var(third, "mode"), 3);
}

TEST_F(Cola, ACupLetGoOverACustomerWithoutAnOrderGoesHome) {
    Open(2);
    PlaceCup();
    Fill(1);
    CInstance* customer = Customer(650, 2, 1, 0, -1, 0, 1);
    K().Call("instance_destroy", {double(Order(2)->id)});
    K().Step();
    CInstance* cup = Carry(1, 650, 330);
    EXPECT_EQ(K().Var(cup, "mode"), 3);
    EXPECT_EQ(K().Var(cup, "mo_i"), -1);
    EXPECT_EQ(K().Var(customer, "glow"), 0);
    Until([&] { return K().Instances(asset::obj_cola_cup_take).empty(); });
    EXPECT_EQ(M("a_place"), 1);
}

TEST_F(Cola, ACupFlyingBackIsCaughtAndPopsToItsCarriedLook) {
    Open(2);
    PlaceCup();
    Fill(1);
    CInstance* cup = Carry(1, 900, 300);
    ASSERT_EQ(K().Var(cup, "mode"), 3);
    K().Step();
    K().Press(0, kCupA[0], kCupA[1]);
    K().Step();
    EXPECT_EQ(M("a_place"), 2);
    EXPECT_EQ(K().Var(cup, "mo_i"), 0);
    EXPECT_EQ(K().Var(cup, "depth"), -20);
    EXPECT_LT(K().Var(cup, "mode"), 2);
    EXPECT_EQ(K().Var(One(asset::obj_cola_bubbles), "depth"), -21);
    Until([&] { return K().Var(cup, "sprite_index") == asset::spr_cup_carried; }, 10);
    EXPECT_EQ(K().Var(cup, "image_xscale"), 1);
    K().Release(0);
}

}  // namespace
}  // namespace VH_UNITY_ID
