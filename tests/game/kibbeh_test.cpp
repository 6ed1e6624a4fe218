// The kibbeh station on the real game through the harness: the cook's pieces fly onto the tray, the
// tray is pressed with the pointers, plates are carried to customers or fly home, and the sounds are
// read from the record.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "content/asset_indices.h"
#include "game/base/struct_literal.h"
#include "game/base/values.h"
#include "runner/core/builtin_table.h"
#include "runner/core/gc_globals.h"
#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"
#include "tests/game/kitchen_fixture.h"

namespace VH_UNITY_ID {

namespace {

using Line = RecordLine;

// These must match where the station puts its tray. The presses, the expected draw positions and
// the expected flight distances below are all worked out from this point.
constexpr double kTx = 1010, kTy = 600;  // the tray's room position
constexpr double kTray[2] = {kTx, kTy};
// Place offsets from the tray ([0] unused).
constexpr double kDx[9] = {0, 76, 34, -8, -50, 76, 34, -8, -50};
// Places 1 to 4 are the upper row and 5 to 8 the lower one, both numbered from right to left.
// Place 2 is therefore at (1010 + 34, 600 - 18) = (1044, 582), and place 8 is the left end of the
// lower row.
constexpr double kDy[9] = {0, -17, -18, -19, -20, 20, 19, 18, 17};
// Sound ids given as plain numbers: the first is heard when a plate fills part of an order line,
// the second when it completes the line.
constexpr double kTickOne = 1112, kTickTwo = 1113;

// draw_self calls a refill makes in its own Draw event.
BuiltinHandler g_drawSelf = nullptr;
// The counter runs on across steps, so a test that wants a per-step figure must set it to 0 before
// stepping.
int g_refillOwnDraws = 0;
// Stands in for draw_self and passes the call on to the saved handler, so the picture and the draw
// record stay as they were. In an object's own event self and other are the same instance; when
// another object draws the refill they differ and the call is not counted.
void CountRefillDraws(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
    if (self && other == self && static_cast<CInstance*>(self)->objectIndex == asset::obj_kibbeh_add) ++g_refillOwnDraws;
    g_drawSelf(result, self, other, argc, args);
}

// Fixture for the tests below: Open starts the kitchen, SetPlace fills the tray by hand, and
// PressTray, Throw and Carry play out the moves. The plate's mode reads 0 when just taken up, 1
// while carried, 2 when flying into a customer and 3 when flying home.
class Kibbeh : public KitchenTest {
protected:
    // A small window of the kitchen's shape: room points that are multiples of 5 map exactly.
    void SetUp() override { K().Window(320, 156); }
    // The counting handler must be taken out again, because it calls through g_drawSelf and that
    // is cleared here. A null g_drawSelf means the test never swapped the handler.
    void TearDown() override {
        if (g_drawSelf) Builtin_ReplaceHandler("draw_self", g_drawSelf);
        g_drawSelf = nullptr;
        KitchenTest::TearDown();
    }

    // The kibbeh station at its first level, the other globals given first; nobody comes to the counter.
    void Open(std::initializer_list<std::pair<const char*, double>> globals = {}) {
        // The globals go in between Boot and Start so that the station is built with them. The
        // caller's values are written after the defaults and win: up_kibbeh given as -1 replaces
        // the 0.
        K().Boot();
        K().SetGlobal("day", 2);
        K().SetGlobal("up_kibbeh", 0);
        K().SetGlobal("vol1", 1);
        for (const auto& [name, value] : globals) K().SetGlobal(name, value);
        K().Start();
        // Setting an alarm to -1 turns it off, so with alarms 0 to 11 stopped the spawners send no
        // customers on a timer and a test has just the ones it creates.
        for (CInstance* spawner : K().Instances(asset::obj_zbayen))
            for (int a = 0; a < 12; ++a) game::SetAlarm(spawner, a, -1);
    }
    CInstance* Tray() { return One(asset::obj_pyrex); }
    double T(const char* name) { return K().Var(Tray(), name); }
    // A place reads 0 when empty, 1 when it holds a piece and 2 when it is reserved, either for a
    // piece in the air or for a plate that was taken and may still come home.
    double Place(int n) { return T(("k" + std::to_string(n)).c_str()); }
    void SetPlace(int n, double v) { K().SetVar(Tray(), ("k" + std::to_string(n)).c_str(), v); }
    std::vector<double> Places() {
        std::vector<double> out;
        for (int n = 1; n <= 8; ++n) out.push_back(Place(n));
        return out;
    }

    // `from` is a step number. Tests that look for the sound of a coming press pass Steps() + 1,
    // since the press is handled in the next step.
    std::vector<Line> Sounds(double sound, int from = 0) { return Lines("sound", sound, from); }

    // A press on the tray seen by the next step; the new plate, if one was made.
    CInstance* PressTray(int device = 0, double x = kTx, double y = kTy) {
        // A new plate is recognised by the newest instance changing across the step. A press that
        // takes up a homing plate creates nothing and so returns null, just like a press on an
        // empty tray. The pointer stays down; the caller has to release it.
        CInstance* before = Newest(asset::obj_kibbeh_take);
        K().Press(device, x, y);
        K().Step();
        CInstance* after = Newest(asset::obj_kibbeh_take);
        return after != before ? after : nullptr;
    }
    // The cook's kibbeh sign throws a piece: a refill from (90, 530) at depth -11.
    CInstance* Throw() { return K().Create(asset::obj_kibbeh_add, 90, 530, -11); }

    // A customer standing at (x, y), counter place `to`, whose balloon wants `o5n` kibbeh and has
    // `balloon` - `ticks` lines left.
    CInstance* Customer(double x, double y, double to, double o5n, double ticks, double balloon) {
        CInstance* c = WaitingCustomer(x, y, to);
        // The order completes once its ticked lines reach `balloon`. With ticks 0 and balloon 1 a
        // single finished kibbeh line ends it; with balloon 2 the order stays open afterwards.
        if (CInstance* order = Order(to)) OrderLine(order, 5, o5n, 0, 0, ticks, balloon);
        return c;
    }
    CInstance* Order(double to) { return OrderAt(to); }
    // A plate taken from the tray with device 0, dragged to (x, y + 30) so that it hangs at (x, y),
    // and let go there.
    CInstance* Carry(double x, double y) {
        CInstance* plate = PressTray();
        EXPECT_NE(plate, nullptr);
        // The plate hangs 30 px above its pointer, so the pointer goes 30 px lower than the spot
        // the plate should reach.
        Drag(0, kTx, kTy, x, y + 30);
        K().Step(6);
        // Checked before letting go, so that a plate that was not really being carried is reported
        // here and not as a wrong landing later.
        EXPECT_EQ(K().Var(plate, "mode"), 1);
        K().Release(0);
        K().Step();
        return plate;
    }
};

TEST_F(Kibbeh, WithoutTheStationThereIsNoTray) {
    Open({{"up_kibbeh", -1}});
    K().RecordDraws(true);
    K().Step();
    EXPECT_TRUE(K().Instances(asset::obj_pyrex).empty());
    EXPECT_TRUE(K().Lines(" " + std::to_string(asset::spr_kibbeh_piece) + " ").empty());
}

TEST_F(Kibbeh, TheTrayStartsEmptyAndDrawsItsPiecesBetweenItsTwoFrames) {
    Open();
    EXPECT_EQ(Places(), std::vector<double>(8, 0));
    EXPECT_EQ(T("image_speed"), 0);
    // Two pieces in different rows show the drawing order, and the reserved place 5 shows that a 2
    // is not drawn.
    SetPlace(2, 1);
    SetPlace(7, 1);
    SetPlace(5, 2);
    K().RecordDraws(true);
    K().Step();
    std::vector<std::string> draws;
    // The record holds earlier steps too. Keeping just the lines that start with the current step
    // number, and cutting that prefix off, leaves this step's draws in order, so neighbours in the
    // list are neighbours on screen.
    const std::string prefix = std::to_string(K().Steps()) + " draw ";
    for (const std::string& l : K().Lines(" draw "))
        if (l.rfind(prefix, 0) == 0) draws.push_back(l.substr(prefix.size()));
    // Index of the first draw with exactly this text, or -1 when there is none.
    auto at = [&](const std::string& text) {
        for (size_t i = 0; i < draws.size(); ++i)
            if (draws[i] == text) return int(i);
        return -1;
    };
    // The positions are tray plus place offset: place 2 at (1010 + 34, 600 - 18) = (1044, 582),
    // place 7 at (1010 - 8, 600 + 18) = (1002, 618).
    const std::string piece = "draw_sprite " + std::to_string(asset::spr_kibbeh_piece) + " 0 ";
    const int p2 = at(piece + "1044 582"), p7 = at(piece + "1002 618");
    const int front = at("draw_sprite_ext " + std::to_string(asset::spr_pyrex) + " 1 1010 600 1 1 0 16777215 1");
    // At least 1, not just found, because the draw before it is read below.
    ASSERT_GE(p2, 1);
    ASSERT_GE(p7, 1);
    EXPECT_LT(p2, p7);
    EXPECT_EQ(draws[p2 - 1], "draw_self");
    // The front frame follows straight after the last piece. Drawn any earlier, it would leave
    // pieces lying over the tray's front edge.
    EXPECT_EQ(front, p7 + 1);
    EXPECT_EQ(at(piece + "1076 620"), -1);  // a reserved place shows nothing
}

TEST_F(Kibbeh, PressesTakeTheLowerRowFromTheLeftThenTheUpperRow) {
    Open({{"vol1", 0.5}});
    for (int n : {1, 5, 8}) SetPlace(n, 1);
    // Three pointers each hold a plate: 8, then 5, then 1.
    for (int device = 0; device < 3; ++device) {
        // Place 8 is the left end of the lower row and 5 its right end, so both go before place 1
        // in the upper row, although 1 has the lowest number.
        const int n = device == 0 ? 8 : device == 1 ? 5 : 1;
        SCOPED_TRACE(n);
        const int at = K().Steps() + 1;
        CInstance* plate = PressTray(device);
        ASSERT_NE(plate, nullptr);
        EXPECT_EQ(K().Var(plate, "to"), n);
        EXPECT_EQ(K().Var(plate, "mo_i"), device);
        // The plate's home is 2 px left of and above its place: for place 8 that is (1010 - 50 -
        // 2, 600 + 17 - 2) = (958, 615).
        EXPECT_EQ(K().Var(plate, "xstart"), kTx + kDx[n] - 2);
        EXPECT_EQ(K().Var(plate, "ystart"), kTy + kDy[n] - 2);
        EXPECT_EQ(K().Var(plate, "depth"), -20);
        // Taking a piece leaves 2, not 0, which keeps refills out of the place while the plate may
        // still return to it.
        EXPECT_EQ(Place(n), 2);
        EXPECT_EQ(T("to"), n);
        const std::vector<Line> taken = Sounds(asset::snd_kibbeh_land_right, at);
        ASSERT_EQ(taken.size(), 1u);
        EXPECT_EQ(taken[0].args[3], 0.5);
        // The pitch varies from press to press, so only its range can be checked.
        EXPECT_GE(taken[0].args[5], 0.9);
        EXPECT_LE(taken[0].args[5], 1.1);
        EXPECT_EQ(Sounds(asset::snd_knife_catch, at).size(), 1u);  // the plate's pick-up
        // Squashed to 0.94 and grown once in the same step: back at 1 in 6 steps.
        EXPECT_NEAR(T("image_xscale"), 0.95, 1e-6);
        // The tray grows by 0.01 a step: 0.95 after the press step, 0.99 four steps later and 1
        // after the fifth. The next pointer therefore presses a tray at full size.
        K().Step(4);
        EXPECT_LT(T("image_xscale"), 1 - 1e-3);
        K().Step();
        EXPECT_NEAR(T("image_xscale"), 1, 1e-5);
        EXPECT_NEAR(T("image_yscale"), 1, 1e-5);
    }
    EXPECT_EQ(Places(), (std::vector<double>{2, 0, 0, 0, 2, 0, 0, 2}));
    for (int device = 0; device < 3; ++device) K().Release(device);
}

TEST_F(Kibbeh, AnEmptyTrayOnlySoundsAndSquashes) {
    Open({{"vol1", 0.8}});
    // A reserved place counts as nothing to take, so this tray is empty as far as a press is
    // concerned.
    SetPlace(3, 2);
    const int at = K().Steps() + 1;
    EXPECT_EQ(PressTray(), nullptr);
    const std::vector<Line> empty = Sounds(asset::snd_kibbeh_empty, at);
    ASSERT_EQ(empty.size(), 1u);
    // The empty sound plays at half of vol1: 0.8 × 0.5 = 0.4.
    EXPECT_NEAR(empty[0].args[3], 0.4, 1e-9);
    EXPECT_GE(empty[0].args[5], 0.95);
    EXPECT_LE(empty[0].args[5], 1.05);
    EXPECT_EQ(T("grow"), 0.02);
    // A deeper squash than for a taken piece, but with twice the growth: 0.88 after the press
    // step, 0.98 five steps on and 1 after the sixth.
    EXPECT_NEAR(T("image_xscale"), 0.88, 1e-6);
    K().Step(5);
    EXPECT_LT(T("image_xscale"), 1 - 1e-3);
    K().Step();
    EXPECT_NEAR(T("image_xscale"), 1, 1e-5);
    K().Step();
    EXPECT_NEAR(T("image_xscale"), 1, 1e-5);  // nothing grows it further
    EXPECT_EQ(Place(3), 2);
    K().Release(0);
}

TEST_F(Kibbeh, PressesThatAreNotTheTraysChangeNothing) {
    // While a placed sandwich in mode 2 is present, a press at y 620 still reaches the tray and
    // one at 625 does not, so the limit itself belongs to the tray.
    const struct {
        const char* what;
        double y;
        bool taken;
    } kCases[] = {{"paused", kTy, false}, {"sandwich, below the line", 625, false},
                  {"sandwich, on the line", 620, true}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::string what = c.what;
        Open();
        SetPlace(1, 1);
        // The game counts as paused while the pause object is invisible.
        if (what == "paused") K().SetVar(One(asset::obj_pause), "visible", 0);
        if (what.rfind("sandwich", 0) == 0) {
            CInstance* s = K().Create(asset::obj_sandwich, 300, 720, 0);
            ASSERT_NE(s, nullptr);
            K().SetVar(s, "placed", 1);
            K().SetVar(s, "mode", 2);
        }
        const int at = K().Steps() + 1;
        CInstance* plate = PressTray(0, kTx, c.y);
        EXPECT_EQ(plate != nullptr, c.taken);
        EXPECT_EQ(Place(1), c.taken ? 2 : 1);
        EXPECT_EQ(Sounds(asset::snd_kibbeh_land_right, at).size(), c.taken ? 1u : 0u);
        if (!c.taken) {
            // The squash is checked as well as the place, because a press on an empty tray also
            // squashes it; a scale of exactly 1 means the tray did not react at all.
            EXPECT_EQ(T("image_xscale"), 1);
        }
        K().Release(0);
        // Each case needs a fresh game. The window shape set in SetUp has to be given again before
        // the next Open.
        Restart();
        SetUp();
    }
}

TEST_F(Kibbeh, RollsBlockTheTrayOnlyAtHeaterLevelsZeroAndOne) {
    // Levels on both sides of the guarded pair are included, so the block is shown to end at -1
    // below and at 2 above.
    const struct {
        double heater;
        bool guarded;
    } kCases[] = {{-1, false}, {0, true}, {1, true}, {2, false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.heater);
        Open({{"up_heater", c.heater}, {"place_heat_1", 0}, {"place_heat_2", 0}, {"place_heat_3", 0}});
        SetPlace(1, 1);
        // Two rolls set the scene: one placed and in mode 1 away from the tray, and one unplaced
        // in mode 0 lying right where the press lands.
        CInstance* used = K().Create(asset::obj_roll_2, 100, 100, 0);
        CInstance* under = K().Create(asset::obj_roll_2, kTx, kTy, 0);
        ASSERT_TRUE(used && under);
        K().SetVar(used, "placed", 1);
        K().SetVar(used, "mode", 1);
        K().SetVar(under, "placed", 0);
        K().SetVar(under, "mode", 0);
        EXPECT_EQ(PressTray() != nullptr, !c.guarded);
        K().Release(0);
        Restart();
        SetUp();
    }
}

TEST_F(Kibbeh, TwoPointersInOneStepTakeTwoPiecesUnlessTheFirstEndsTheEvent) {
    Open();
    SetPlace(1, 1);
    SetPlace(2, 1);
    // Both presses are queued before a single step, so one event has to handle them. The second
    // lands 50 px to the side, still on the tray.
    K().Press(0, kTx, kTy);
    K().Press(1, kTx + 50, kTy);
    K().Step();
    ASSERT_EQ(K().Instances(asset::obj_kibbeh_take).size(), 2u);
    EXPECT_EQ(Places(), (std::vector<double>{2, 2, 0, 0, 0, 0, 0, 0}));
    // Device 0's plate is carried off and let go over the floor; device 1 still holds the other.
    K().Move(0, 600, 200);
    K().Step(8);
    K().Release(0);
    K().Step();
    // The plate that was let go is told from the held one by its pointer: mo_i is -1 once no
    // pointer holds it.
    CInstance* home = nullptr;
    for (CInstance* p : K().Instances(asset::obj_kibbeh_take))
        if (K().Var(p, "mo_i") == -1) home = p;
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(K().Var(home, "mode"), 3);
    // Gives device 2 a piece it could take. Without it, its press would make no plate simply
    // because the tray had none to give.
    SetPlace(3, 1);
    // Device 0 takes the homing plate up again, which ends the event: device 2 takes nothing.
    K().Press(0, kTx, kTy);
    K().Press(2, kTx - 50, kTy);
    K().Step();
    EXPECT_EQ(K().Instances(asset::obj_kibbeh_take).size(), 2u);
    EXPECT_EQ(K().Var(home, "mo_i"), 0);
    EXPECT_EQ(Place(3), 1);
    for (int device = 0; device < 3; ++device) K().Release(device);
}

TEST_F(Kibbeh, ARefillReservesTheFirstEmptyPlaceInOrder) {
    Open();
    // No step runs between the throws, so the place must be reserved as the refill is created;
    // reserved any later, both would fly to place 1.
    CInstance* first = Throw();
    CInstance* second = Throw();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(K().Var(first, "to"), 1);
    EXPECT_EQ(K().Var(second, "to"), 2);
    EXPECT_EQ(K().Var(second, "xx"), kTx + kDx[2]);
    EXPECT_EQ(K().Var(second, "yy"), kTy + kDy[2]);
    EXPECT_EQ(Places(), (std::vector<double>{2, 2, 0, 0, 0, 0, 0, 0}));
    // With place 1 holding a piece and 2 reserved, the next takes 3; later places are left alone.
    SetPlace(1, 1);
    CInstance* third = Throw();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(K().Var(third, "to"), 3);
    EXPECT_EQ(Places(), (std::vector<double>{1, 2, 2, 0, 0, 0, 0, 0}));
}

TEST_F(Kibbeh, ARefillArcsSpinsAndLandsOnItsPlace) {
    // Place 1 lies right of x 1050 and place 2 left of it: the landing sound follows the piece's x.
    for (int n : {1, 2}) {
        SCOPED_TRACE(n);
        Open({{"vol1", 0.5}});
        // Reserving place 1 by hand makes the throw choose place 2.
        if (n == 2) SetPlace(1, 2);
        CInstance* r = Throw();
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(K().Var(r, "to"), n);
        const double vspeed = K().Var(r, "vspeed");
        EXPECT_NEAR(K().Var(r, "speed"), 16.8, 1e-5);
        const int start = K().Steps();
        double y = K().Var(r, "y");
        int landed = -1;
        for (int k = 1; k <= 80 && landed < 0; ++k) {
            K().Step();
            // A landed refill is gone, so this test must come before its variables are read.
            if (!Alive(r)) {
                landed = k;
                break;
            }
            // The arc over the straight line: up 26, 25 ... 1, then down 1, 2 ... 26.
            const double arc = k <= 26 ? -(27 - k) : k <= 52 ? k - 26 : 0;
            // Subtracting the previous y and vspeed leaves the arc's own share of the move. The
            // rises 26 + 25 + ... + 1 make 351 px and the falls add up to the same, so after step
            // 52 the piece is back on its straight line.
            EXPECT_NEAR(K().Var(r, "y") - y - vspeed, arc, 1e-3) << "step " << k;
            y = K().Var(r, "y");
            // The spin runs from 343 in step 1 down by 7 a step and reaches 0 in step 50, two
            // steps before the arc ends.
            EXPECT_NEAR(K().Var(r, "image_angle"), k <= 50 ? 350 - 7 * k : 0, 1e-6) << "step " << k;
        }
        const std::vector<Line> arcEnd = Sounds(asset::snd_kibbeh_home, start);
        ASSERT_EQ(arcEnd.size(), 1u);
        EXPECT_EQ(arcEnd[0].step, start + 52);
        EXPECT_NEAR(arcEnd[0].args[3], 0.45, 1e-9);
        // It lands in the first step that begins within one step's travel of its place.
        const double distance = std::hypot(kTx + kDx[n] - 90, kTy + kDy[n] - 530);
        // For place 1 the distance is the length of (996, 53), about 997.4; (997.4 - 16.8) / 16.8
        // is 58.4, floored to 58, so it lands in step 60. For place 2, about 955.4 px away, it is
        // step 57.
        EXPECT_EQ(landed, int(std::floor((distance - 16.8) / 16.8)) + 2);
        EXPECT_EQ(Place(n), 1);
        EXPECT_EQ(T("grow"), 0.01);
        EXPECT_NEAR(T("image_xscale"), 0.95, 1e-6);  // squashed to 0.94, grown once in the same step
        const std::vector<Line> land = Sounds(n == 1 ? asset::snd_kibbeh_land_right : asset::snd_kibbeh_land_left, start);
        ASSERT_EQ(land.size(), 1u);
        EXPECT_EQ(land[0].step, start + landed);
        EXPECT_NEAR(land[0].args[3], 0.45, 1e-9);
        EXPECT_GE(land[0].args[5], 0.9);
        EXPECT_LE(land[0].args[5], 1.1);
        // Place 1 is at x 1086 and place 2 at 1044, on either side of 1050, so the other side's
        // sound must stay silent.
        EXPECT_TRUE(Sounds(n == 1 ? asset::snd_kibbeh_land_left : asset::snd_kibbeh_land_right, start).empty());
        Restart();
        SetUp();
    }
}

// Younger, the cook's body draws it inside his box.
TEST_F(Kibbeh, ARefillDrawsItselfFromItsFourthStepOn) {
    Open();
    int id = -1;
    ASSERT_TRUE(Function_ResolveName("draw_self", &id));
    // The original handler is saved before the swap, since the counting one forwards to it and
    // TearDown puts it back.
    g_drawSelf = Builtin_EntryAt(id)->handler;
    Builtin_ReplaceHandler("draw_self", CountRefillDraws);
    CInstance* r = Throw();
    ASSERT_NE(r, nullptr);
    for (int k = 1; k <= 10; ++k) {
        g_refillOwnDraws = 0;
        K().Step();
        // lived_time counts the steps and stops at 5, so it stays there for the rest of the
        // flight.
        EXPECT_EQ(K().Var(r, "lived_time"), k < 5 ? k : 5);
        EXPECT_EQ(g_refillOwnDraws, k >= 4 ? 1 : 0) << "step " << k;
    }
}

TEST_F(Kibbeh, EveryPlaceOfTheKitchenIsFarEnoughForItsRefillToLand) {
    Open();
    std::vector<CInstance*> refills;
    // Eight throws without a step between them reserve the places in turn. The nearest is place 4,
    // the length of (870, 50) or about 871 px away, against the 16.8 × 51 = 856.8 px needed: a
    // tray moved some 15 px to the left would already break this.
    for (int n = 1; n <= 8; ++n) {
        refills.push_back(Throw());
        ASSERT_NE(refills.back(), nullptr);
        // The arc holds a piece 26 px or more above its line until step 51, at 16.8 px a step.
        EXPECT_GE(std::hypot(K().Var(refills.back(), "xx") - 90, K().Var(refills.back(), "yy") - 530), 16.8 * 51)
            << "place " << n;
    }
    Until([&] { return K().Instances(asset::obj_kibbeh_add).empty(); }, 120);
    EXPECT_EQ(Places(), std::vector<double>(8, 1));
}

TEST_F(Kibbeh, ARefillThatPassesANearPlaceDuringItsArcLandsThereAfterIt) {
    for (double trayX : {150.0, 500.0, 900.0}) {
        SCOPED_TRACE(trayX);
        Open();
        // The tray is moved before the throw because the refill takes its target when created.
        // Place 1 is then at x 226, 576 or 976, all left of 1050, hence the left landing sound.
        K().SetVar(Tray(), "x", trayX);
        CInstance* r = Throw();
        ASSERT_NE(r, nullptr);
        const int start = K().Steps();
        Until([&] { return !Alive(r); }, 80);
        // The arc ends in step 52, so even the near places are not landed on before it. The
        // farthest, about 888 px away, gives floor((887.6 - 16.8) / 16.8) + 2 = 53.
        EXPECT_LE(K().Steps() - start, 53);
        EXPECT_GE(K().Steps() - start, 52);
        EXPECT_EQ(Place(1), 1);
        EXPECT_NEAR(T("image_xscale"), 0.95, 1e-6);
        EXPECT_EQ(Sounds(asset::snd_kibbeh_land_left, start).size(), 1u);
        Restart();
        SetUp();
    }
}

TEST_F(Kibbeh, ACarriedPlateGrowsTurnsUprightAndHangsAboveItsPointer) {
    Open();
    SetPlace(1, 1);
    CInstance* plate = PressTray();
    ASSERT_NE(plate, nullptr);
    // The press step is the first: -45 to 0 by 7.5 in 6 steps, 0.82 to 1 by 0.025 in 8.
    for (int k = 1; k <= 9; ++k) {
        // Read before this pass's move and step, so k counts the steps already run: 1 gives -37.5
        // degrees and scale 0.845. The eighth growth would reach 1.02 and is held at 1.
        EXPECT_NEAR(K().Var(plate, "image_angle"), k < 6 ? -45 + 7.5 * k : 0, 1e-6) << "step " << k;
        EXPECT_NEAR(K().Var(plate, "image_xscale"), k < 8 ? 0.82 + 0.025 * k : 1, 1e-6) << "step " << k;
        EXPECT_EQ(K().Var(plate, "image_yscale"), K().Var(plate, "image_xscale"));
        K().Move(0, kTx - 20 * k, kTy - 20 * k);
        K().Step();
    }
    EXPECT_EQ(K().Var(plate, "mode"), 1);
    EXPECT_EQ(K().Var(plate, "x"), kTx - 180);
    // The last move put the pointer 180 px up and left of where it started, and the plate hangs 30
    // px above it.
    EXPECT_EQ(K().Var(plate, "y"), kTy - 180 - 30);
    EXPECT_EQ(K().Var(plate, "can_give"), 1);
    K().Release(0);
}

TEST_F(Kibbeh, APlateLetGoWithoutADragGoesHomeEvenOverACustomer) {
    Open({{"vol1", 0.8}});
    SetPlace(1, 1);
    // The customer stands right over the tray and wants one kibbeh, so the plate is refused for
    // lack of a drag and not for lack of a taker.
    CInstance* customer = Customer(kTx, 640, 4, 1, 0, 1);
    ASSERT_NE(Order(4), nullptr);
    // Pressed 30 px below place 1, so that the plate hangs at its home.
    CInstance* plate = PressTray(0, 1075, 610);
    ASSERT_NE(plate, nullptr);
    // Place 1's plate has its home at (1084, 581). The pointer at (1080, 610) hangs it at (1080,
    // 580), so it has hardly left home and can_give stays 0.
    K().Move(0, 1080, 610);
    K().Step(4);
    K().Release(0);
    K().Step();
    EXPECT_EQ(K().Var(plate, "can_give"), 0);
    EXPECT_EQ(K().Var(plate, "mode"), 3);
    EXPECT_EQ(K().Var(plate, "depth"), -18);
    EXPECT_EQ(K().Var(Order(4), "o5got"), 0);
    EXPECT_EQ(K().Var(customer, "glow"), 0);
    EXPECT_EQ(Place(1), 2);
    const int from = K().Steps();
    Until([&] { return !Alive(plate); }, 60);
    // The place holds a piece again only when the plate has landed; during the flight it stayed
    // reserved.
    EXPECT_EQ(Place(1), 1);
    // Near: speed 3, gain 0.25 × vol1, pitch 1.3625.
    const std::vector<Line> land = Sounds(asset::snd_kibbeh_home, from);
    ASSERT_EQ(land.size(), 1u);
    EXPECT_NEAR(land[0].args[3], 0.2, 1e-9);
    EXPECT_NEAR(land[0].args[5], 1.3625, 1e-9);
}

TEST_F(Kibbeh, APlateLetGoOnTheFloorFliesHomeAtADistanceBoundSpeed) {
    const struct {
        double x, y, speed;
    } kCases[] = {{1060, 560, 3}, {720, 560, 20}, {170, 300, 40}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.speed);
        Open();
        SetPlace(1, 1);
        CInstance* plate = PressTray();
        ASSERT_NE(plate, nullptr);
        K().Move(0, c.x, c.y + 30);
        K().Step(12);
        K().Release(0);
        K().Step();
        ASSERT_EQ(K().Var(plate, "mode"), 3);
        const double home[2] = {kTx + kDx[1] - 2, kTy + kDy[1] - 2};
        const double d = std::hypot(c.x - home[0], c.y - home[1]);
        // The speed is a eighteenth of the distance, kept within 3 and 40. From (1060, 560) it is
        // 32 / 18 = 1.8, raised to 3; from (170, 300) it is 956 / 18 = 53, cut to 40; from (720,
        // 560) it is about 20.3, so the table's 20 is just a label.
        EXPECT_NEAR(K().Var(plate, "spd"), std::min(std::max(d / 18, 3.0), 40.0), 1e-5);
        if (c.speed != 20) {
            EXPECT_EQ(K().Var(plate, "spd"), c.speed);
        }
        double scale = 0, angle = 0;
        const int from = K().Steps();
        Until(
            [&] {
                // The plate's looks are noted after each step it survives, so scale and angle keep
                // the last values before it lands: the 0.82 and -45 a plate starts with when
                // taken.
                if (!Alive(plate)) return true;
                scale = K().Var(plate, "image_xscale");
                angle = K().Var(plate, "image_angle");
                return false;
            },
            60);
        EXPECT_NEAR(scale, 0.82, 1e-6);
        EXPECT_NEAR(angle, -45, 1e-6);
        EXPECT_EQ(Place(1), 1);
        const double speed = K().Var(plate, "speed");
        const std::vector<Line> land = Sounds(asset::snd_kibbeh_home, from);
        ASSERT_EQ(land.size(), 1u);
        // A faster plate lands louder and lower. At speed 40 the gain is 40 / 12, about 3.33, and
        // the pitch 1.4 - 0.5 = 0.9.
        EXPECT_NEAR(land[0].args[3], speed / 12, 1e-5);
        EXPECT_NEAR(land[0].args[5], 1.4 - speed / 80, 1e-5);
        if (c.speed == 40) {
            EXPECT_NEAR(land[0].args[3], 40.0 / 12, 1e-5);
            EXPECT_NEAR(land[0].args[5], 0.9, 1e-5);
        }
        Restart();
        SetUp();
    }
}

TEST_F(Kibbeh, TwoPlatesServeABalloonWantingTwoAndCompleteTheOrder) {
    Open();
    SetPlace(1, 1);
    SetPlace(2, 1);
    CInstance* customer = Customer(650, 330, 2, 2, 0, 1);
    CInstance* order = Order(2);
    ASSERT_NE(order, nullptr);
    // The first: hovering lights him up; let go, it ticks icon 1 and flies into him.
    CInstance* first = PressTray();
    ASSERT_NE(first, nullptr);
    // The pointer itself goes to y 330, so the plate hangs at 300.
    Drag(0, kTx, kTy, 650, 330);
    K().Step(3);
    EXPECT_EQ(K().Var(customer, "glow"), 1);
    EXPECT_EQ(K().Var(first, "to_zbon"), 2);
    int from = K().Steps() + 1;
    K().Release(0);
    K().Step();
    EXPECT_EQ(K().Var(first, "mode"), 2);
    EXPECT_EQ(K().Var(customer, "glow"), 0);
    EXPECT_EQ(K().Var(order, "o5got"), 1);
    EXPECT_EQ(K().Var(order, "o5index_1"), 1);
    EXPECT_EQ(K().Var(order, "o5index_2"), 0);
    // One of two is given: the first icon is ticked, but the line stays open and the order gains
    // no tick.
    EXPECT_EQ(K().Var(order, "tick5"), 0);
    EXPECT_EQ(Sounds(kTickOne, from).size(), 1u);
    // The first plate came from place 2, which lies left of place 1 in the same row. Serving it
    // frees the place, where flying home would have refilled it.
    EXPECT_EQ(Place(2), 0);
    EXPECT_EQ(K().Var(first, "zbonx"), K().Var(order, "zbonx"));
    EXPECT_EQ(K().Var(first, "zbony"), 360);  // dropped at y 300
    // Shrinks to 0.85 while it fades; gone in its 11th served step (the release step is the first).
    const int served = K().Steps();
    Until([&] { return !Alive(first); }, 40);
    EXPECT_EQ(K().Steps() - served, 10);
    // The second completes the line and the order.
    from = K().Steps() + 1;
    CInstance* second = Carry(650, 300);
    EXPECT_EQ(K().Var(second, "mode"), 2);
    EXPECT_EQ(K().Var(order, "o5index_2"), 1);
    EXPECT_EQ(K().Var(order, "tick5"), 1);
    EXPECT_EQ(K().Var(order, "ticks"), 1);
    EXPECT_EQ(Sounds(kTickTwo, from).size(), 1u);
    EXPECT_EQ(Sounds(kTickOne, from).size(), 0u);
    // 8 and 7, set in the Begin Step and counted once in the same step.
    EXPECT_EQ(game::Alarm(order, 0), 7);
    EXPECT_EQ(game::Alarm(order, 2), 6);
    EXPECT_EQ(Places(), std::vector<double>(8, 0));
    K().Step(3);
    EXPECT_NEAR(K().Var(second, "image_xscale"), 0.85, 1e-6);
}

TEST_F(Kibbeh, AServedPlateFliesToTheCustomerAtAHeightKeptWithinTheCounterBand) {
    // The target height is the plate's own y at the drop, kept within 360 and 410: 300 is raised
    // to 360, 380 stays and 500 is cut to 410. The last customer stands lower so that the plate
    // still meets him.
    const struct {
        double drop, customerY, zbony;
    } kCases[] = {{300, 330, 360}, {380, 330, 380}, {500, 450, 410}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.drop);
        Open();
        SetPlace(1, 1);
        Customer(650, c.customerY, 2, 1, 0, 2);
        CInstance* plate = Carry(650, c.drop);
        ASSERT_EQ(K().Var(plate, "mode"), 2);
        EXPECT_EQ(K().Var(plate, "zbony"), c.zbony);
        Restart();
        SetUp();
    }
}

TEST_F(Kibbeh, APlateNoOrderTakesGoesHomeAndTheBalloonStaysAsItWas) {
    const struct {
        const char* what;
        double o5n, o5got;
        bool order;
    } kCases[] = {{"no kibbeh ordered", 0, 0, true}, {"all kibbeh given", 1, 1, true}, {"no balloon", 1, 0, false}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        Open();
        SetPlace(1, 1);
        CInstance* customer = Customer(650, 330, 2, c.o5n, 0, 2);
        CInstance* order = Order(2);
        ASSERT_NE(order, nullptr);
        // With one ordered and one already given, the line exists but has no room left, which is a
        // different refusal from a line that asks for none.
        K().SetVar(order, "o5got", c.o5got);
        if (!c.order) {
            K().Call("instance_destroy", {double(order->id)});
            K().Step();
            // The instance is destroyed, so the pointer is dropped and the order checks below are
            // skipped for this case.
            order = nullptr;
        }
        CInstance* plate = Carry(650, 300);
        EXPECT_EQ(K().Var(plate, "mode"), 3);
        EXPECT_EQ(K().Var(plate, "mo_i"), -1);
        EXPECT_EQ(K().Var(customer, "glow"), 0);
        // The customer lit up while the plate hovered must be back at his resting look, even
        // though nothing was handed over.
        EXPECT_EQ(K().Var(customer, "glow_scale"), 0.8);
        if (order) {
            EXPECT_EQ(K().Var(order, "o5got"), c.o5got);
            EXPECT_EQ(K().Var(order, "ticks"), 0);
        }
        Until([&] { return !Alive(plate); }, 60);
        EXPECT_EQ(Place(1), 1);
        Restart();
        SetUp();
    }
}

TEST_F(Kibbeh, APressOnTheTrayTakesUpAHomingPlateButNeverAServedOne) {
    Open({{"vol1", 0.5}});
    SetPlace(1, 1);
    SetPlace(2, 1);
    CInstance* plate = Carry(600, 200);
    ASSERT_EQ(K().Var(plate, "mode"), 3);
    ASSERT_EQ(K().Var(plate, "to"), 2);
    // One step of the flight home, so that the press meets a plate already on its way.
    K().Step();
    const int at = K().Steps() + 1;
    // Null because the old plate is taken up again and no new one is made; place 1 keeps its
    // piece.
    EXPECT_EQ(PressTray(), nullptr);
    EXPECT_EQ(K().Var(plate, "mo_i"), 0);
    EXPECT_EQ(K().Var(plate, "mode"), 0);
    EXPECT_EQ(K().Var(plate, "depth"), -20);
    EXPECT_EQ(Place(2), 2);
    EXPECT_EQ(Place(1), 1);
    const std::vector<Line> caught = Sounds(asset::snd_knife_catch, at);
    ASSERT_EQ(caught.size(), 1u);
    EXPECT_EQ(caught[0].args[3], 0.5);
    // The pick-up sound plays without the sound of a piece leaving the tray, though the tray is
    // still squashed as by an ordinary press.
    EXPECT_TRUE(Sounds(asset::snd_kibbeh_land_right, at).empty());
    EXPECT_NEAR(T("image_xscale"), 0.95, 1e-6);
    // Carried on to a customer and served; a press while it fades takes the next piece.
    Customer(650, 330, 2, 1, 0, 2);
    Drag(0, kTx, kTy, 650, 330);
    K().Step(6);
    K().Release(0);
    K().Step();
    ASSERT_EQ(K().Var(plate, "mode"), 2);
    // The served plate has not been stepped to its end yet, so the press has to pass over it and
    // turn to the piece on place 1.
    CInstance* next = PressTray();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(K().Var(next, "to"), 1);
    EXPECT_EQ(K().Var(plate, "mo_i"), -1);
    K().Release(0);
}

}  // namespace
}  // namespace VH_UNITY_ID
