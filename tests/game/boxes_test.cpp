// The filling boxes, their throws and the refill scoops on the real game: presses on the boxes through
// the pointer devices, the throws' flights and landings run by the frame loop, and the scoops' arcs.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "content/asset_indices.h"
#include "game/base/values.h"
#include "runner/core/builtin_table.h"
#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"
#include "tests/game/kitchen_fixture.h"

namespace VH_UNITY_ID {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kBoxX[5] = {0, 344, 507, 671, 835};
constexpr double kBoxY = 590;
const char* const kThrows[5] = {"", "obj_throw_kavrerma", "obj_throw_m5lal", "obj_throw_mayo", "obj_throw_fries"};
constexpr int kThrowObjects[5] = {0, asset::obj_throw_kavrerma, asset::obj_throw_m5lal, asset::obj_throw_mayo,
                                  asset::obj_throw_fries};
constexpr double kLines[5] = {0, 738, 684, 750, 710};
constexpr double kLandings[5] = {0, asset::snd_meat_land, asset::snd_pickles_land, asset::snd_mayo_land,
                                  asset::snd_fries_land};

std::vector<double> Fields(const std::string& line) {
    std::istringstream in(line);
    std::vector<double> out;
    std::string word;
    while (in >> word) out.push_back(std::atof(word.c_str()));
    return out;
}

// A recorded sound: "<step> sound <sound> <priority> <loops> <gain> [<offset> <pitch>]".
struct Sound {
    int step;
    double id, gain, pitch;
    size_t args;
};

// Calls of draw_self made with each instance as self.
std::map<QBObjectBase*, int> g_selfDraws;
BuiltinHandler g_drawSelf = nullptr;
void CountSelfDraw(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
    ++g_selfDraws[self];
    g_drawSelf(result, self, other, argc, args);
}

class Boxes : public KitchenTest {
protected:
    void SetUp() override { K().Window(320, 156); }
    void TearDown() override {
        if (g_drawSelf) Builtin_ReplaceHandler("draw_self", g_drawSelf);
        g_drawSelf = nullptr;
        g_selfDraws.clear();
        KitchenTest::TearDown();
    }

    // A working day at the given levels; the frame-rate probe is left out.
    void Day(double day, std::initializer_list<std::pair<const char*, double>> globals = {}) {
        if (!K().Booted()) K().Window(320, 156);  // also after a restart
        K().SetGlobal("day", day);
        for (const auto& [name, value] : globals) K().SetGlobal(name, value);
        K().Start();
        for (CInstance* probe : K().Instances(asset::obj_lag)) K().Call("instance_destroy", {double(probe->id)});
        K().SetGlobal("lag", 0);
    }
    CInstance* Table() { return One(asset::obj_table); }
    double Cap(int n) { return K().Var(Table(), ("cap" + std::to_string(n)).c_str()); }
    void SetCap(int n, double level) { K().SetVar(Table(), ("cap" + std::to_string(n)).c_str(), level); }
    // The open bread, made where the feeder makes it.
    CInstance* Bread() {
        CInstance* bread = K().Create(asset::obj_bread, 0, 0, -4);
        if (bread) K().SetVar(bread, "visible", 1);
        return bread;
    }
    // A bread rolled up to a stage, as the rolling leaves it (its drawing reads the cut).
    void RollTo(CInstance* bread, double stage) {
        K().SetVar(bread, "roll", stage);
        K().SetVar(bread, "ycut", 0);
    }
    double Fill(CInstance* bread, int n) { return K().Var(bread, ("fill_" + std::to_string(n)).c_str()); }
    double FillIndex(CInstance* bread, int n) {
        return K().Var(bread, ("fill_" + std::to_string(n) + "_index").c_str());
    }
    // A press on a box with pointer device `device`, let go after the step; the step of the press.
    int Tap(int box, int device = 0) { return TapAt(kBoxX[box], kBoxY, device); }
    int TapAt(double x, double y, int device = 0) {
        K().Press(device, x, y);
        K().Step();
        K().Release(device);
        return K().Steps();
    }
    std::vector<Sound> Sounds(double id, int step = -1) {
        std::vector<Sound> out;
        for (const std::string& l : K().Lines(" sound ")) {
            std::vector<double> f = Fields(l);
            if (f.size() < 6 || f[2] != id || (step >= 0 && int(f[0]) != step)) continue;
            out.push_back({int(f[0]), f[2], f[5], f.size() > 7 ? f[7] : 1, f.size() - 2});
        }
        return out;
    }
    // "create <object>" record lines: x, y, depth.
    std::vector<std::vector<double>> Created(const std::string& object, int step = -1) {
        std::vector<std::vector<double>> out;
        for (const std::string& l : K().Lines(" create " + object + " ")) {
            std::vector<double> f = Fields(l);
            if (step >= 0 && int(f[0]) != step) continue;
            out.push_back({f[4], f[5], f[6]});
        }
        return out;
    }
    // Steps a throw until it is gone, checking that it goes in the first step whose move would carry it
    // below its line and that its filling's frame changes in that step only; the step it went.
    int FlyToLanding(CInstance* t, int n, CInstance* bread) {
        const double line = kLines[n];
        const double before = FillIndex(bread, n);
        for (int guard = 0; guard < 200; ++guard) {
            const double y = K().Var(t, "y"), vspeed = K().Var(t, "vspeed");
            K().Step();
            const bool lands = y + vspeed + 1 > line;
            EXPECT_EQ(!Alive(t), lands) << "step " << K().Steps() << " y " << y << " vspeed " << vspeed;
            if (!lands) {
                EXPECT_EQ(FillIndex(bread, n), before) << "only the landing changes the frame";
                if (!Alive(t)) return -1;
                continue;
            }
            if (Alive(t)) return -1;
            const std::vector<Sound> landing = Sounds(kLandings[n], K().Steps());
            EXPECT_EQ(landing.size(), 1u);
            for (const Sound& s : landing) {
                EXPECT_GE(s.gain, 0.7);
                EXPECT_LE(s.gain, 0.9);
                EXPECT_GE(s.pitch, 0.9);
                EXPECT_LE(s.pitch, 1.1);
            }
            return K().Steps();
        }
        ADD_FAILURE() << "the throw never landed";
        return -1;
    }
    // Direction and speed of a throw after its first step (gravity has added 1 to vspeed once).
    void ExpectLaunch(CInstance* t, double direction, double speed) {
        const double r = direction * kPi / 180;
        EXPECT_NEAR(K().Var(t, "hspeed"), speed * std::cos(r), 1e-4) << direction << " " << speed;
        EXPECT_NEAR(K().Var(t, "vspeed"), -speed * std::sin(r) + 1, 1e-4) << direction << " " << speed;
    }
    void CountSelfDraws() {
        K().Boot();
        int id = -1;
        ASSERT_TRUE(Function_ResolveName("draw_self", &id));
        g_drawSelf = Builtin_EntryAt(id)->handler;
        Builtin_ReplaceHandler("draw_self", &CountSelfDraw);
    }
};

// ---- the throws

TEST_F(Boxes, PicklesThrowsFollowTheirPortionsPathsAndFrames) {
    struct Throw {
        double level, count, direction, speed, frame, angle, dy;
    };
    // Level 0: the thirds; level 1: the halves, the second flatter; level 2: the whole, flatter and higher.
    const std::vector<Throw> throws = {{0, 1, 54, 17.43, 0, 75, 0}, {0, 2, 57, 16.5, 1, 75, 0},
                                       {0, 3, 61, 15.3, 2, 75, 0},  {1, 1.5, 55, 17, 3, 75, 0},
                                       {1, 3, 59, 15.4, 4, 70, 0},  {2, 3, 57, 16.2, 5, 71, -5}};
    Day(2);
    SetCap(2, 100);
    CInstance* bread = Bread();
    ASSERT_NE(bread, nullptr);
    std::vector<double> frames;
    for (const Throw& w : throws) {
        SCOPED_TRACE("level " + std::to_string(w.level) + " count " + std::to_string(w.count));
        K().SetGlobal("up_fill", w.level);
        if (w.count == 1 || w.count == 1.5 || w.level == 2) {
            K().Call("instance_destroy", {double(bread->id)});
            bread = Bread();
            ASSERT_NE(bread, nullptr);
        }
        const int step = Tap(2);
        EXPECT_EQ(Fill(bread, 2), w.count);
        CInstance* t = Newest(asset::obj_throw_m5lal);
        ASSERT_NE(t, nullptr);
        const std::vector<std::vector<double>> made = Created("obj_throw_m5lal", step);
        ASSERT_EQ(made.size(), 1u);
        ExpectLaunch(t, w.direction, w.speed);
        EXPECT_EQ(K().Var(t, "image_index"), w.frame);
        EXPECT_NEAR(K().Var(t, "image_angle"), w.angle - 2.25, 1e-4);
        EXPECT_NEAR(K().Var(t, "x") - K().Var(t, "hspeed"), 505, 1e-3);
        EXPECT_NEAR(K().Var(t, "y") - K().Var(t, "vspeed"), 594 + w.dy, 1e-3);
        EXPECT_EQ(K().Var(t, "depth"), -8);
        EXPECT_NEAR(K().Var(t, "image_xscale"), 0.71, 1e-6);
        ASSERT_GT(FlyToLanding(t, 2, bread), 0);
        frames.push_back(FillIndex(bread, 2));
    }
    EXPECT_EQ(frames, (std::vector<double>{0, 1, 2, 3, 2, 2}));
}

TEST_F(Boxes, HalfPortionsShowTheFirstHalfThenTheSecondWhicheverLandsFirst) {
    Day(2, {{"up_fill", 1}});
    for (int n : {1, 3}) {
        SCOPED_TRACE(kThrows[n]);
        const double second = n == 1 ? 4 : 2;  // the meat's second half has its own picture
        // Through the box, one after the other.
        CInstance* bread = Bread();
        ASSERT_NE(bread, nullptr);
        SetCap(n, 100);
        Tap(n);
        K().Step(6);  // far enough apart to land in different steps
        Tap(n);
        std::vector<double> seen = {FillIndex(bread, n)};
        for (int k = 0; k < 80 && !K().Instances(kThrowObjects[n]).empty(); ++k) {
            K().Step();
            if (FillIndex(bread, n) != seen.back()) seen.push_back(FillIndex(bread, n));
        }
        EXPECT_EQ(seen, (std::vector<double>{-1, 3, second}));
        // The second half thrown from lower down lands before the first.
        K().Call("instance_destroy", {double(bread->id)});
        bread = Bread();
        K().SetVar(bread, ("fill_" + std::to_string(n)).c_str(), 1.5);
        CInstance* first = K().Create(kThrowObjects[n], 400, 200, -8);
        K().SetVar(bread, ("fill_" + std::to_string(n)).c_str(), 3);
        CInstance* last = K().Create(kThrowObjects[n], 400, 650, -8);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(last, nullptr);
        seen = {FillIndex(bread, n)};
        std::vector<bool> lastGoneFirst;
        for (int k = 0; k < 80 && !K().Instances(kThrowObjects[n]).empty(); ++k) {
            K().Step();
            if (FillIndex(bread, n) != seen.back()) {
                seen.push_back(FillIndex(bread, n));
                lastGoneFirst.push_back(!Alive(last) && Alive(first));
            }
        }
        EXPECT_EQ(seen, (std::vector<double>{-1, 3, second}));
        ASSERT_FALSE(lastGoneFirst.empty());
        EXPECT_TRUE(lastGoneFirst[0]);
        // A landing that finds neither the first half nor nothing leaves the frame alone.
        K().SetVar(bread, ("fill_" + std::to_string(n) + "_index").c_str(), 0);
        K().SetVar(bread, ("fill_" + std::to_string(n)).c_str(), 1.5);
        CInstance* stray = K().Create(kThrowObjects[n], 400, 650, -8);
        ASSERT_NE(stray, nullptr);
        ASSERT_GT(FlyToLanding(stray, n, bread), 0);
        EXPECT_EQ(FillIndex(bread, n), 0);
        K().Call("instance_destroy", {double(bread->id)});
    }
}

TEST_F(Boxes, AWholePortionOfFriesGoesStraightToTheFullPicture) {
    Day(2, {{"up_fill", 2}});
    SetCap(4, 100);
    CInstance* bread = Bread();
    ASSERT_NE(bread, nullptr);
    Tap(4);
    CInstance* t = Newest(asset::obj_throw_fries);
    ASSERT_NE(t, nullptr);
    ExpectLaunch(t, 94, 13.3);
    EXPECT_EQ(K().Var(t, "image_index"), 5);
    EXPECT_NEAR(K().Var(t, "image_angle"), 75 - 2.3, 1e-4);
    EXPECT_NEAR(K().Var(t, "x") - K().Var(t, "hspeed"), 820, 1e-3);
    EXPECT_NEAR(K().Var(t, "y") - K().Var(t, "vspeed"), 592, 1e-3);
    ASSERT_GT(FlyToLanding(t, 4, bread), 0);
    EXPECT_EQ(FillIndex(bread, 4), 2);
}

TEST_F(Boxes, TheMayoBlobGrowsForTwentyFiveStepsAndAnimatesToItsLastFrame) {
    Day(2, {{"up_fill", 0}});
    SetCap(3, 100);
    CInstance* bread = Bread();
    ASSERT_NE(bread, nullptr);
    Tap(3);  // the creation step is the blob's first
    CInstance* t = Newest(asset::obj_throw_mayo);
    ASSERT_NE(t, nullptr);
    ExpectLaunch(t, 68, 14);
    EXPECT_NEAR(K().Var(t, "image_angle"), 85 - 4.2, 1e-3);
    for (int steps = 1; Alive(t) && steps <= 34; ++steps) {
        SCOPED_TRACE(steps);
        EXPECT_NEAR(K().Var(t, "image_xscale"), 0.35 + 0.01 * std::min(steps, 25), 1e-3);
        EXPECT_EQ(K().Var(t, "image_xscale"), K().Var(t, "image_yscale"));
        const double frame = steps < 6 ? 0 : std::min(5, 1 + (steps - 6) / 5);
        EXPECT_EQ(K().Var(t, "image_index"), frame);
        K().Step();
    }
    // The other portions' blobs start bigger and turn at their own rates.
    const std::pair<double, double> starts[] = {{1, 0.5}, {2, 0.65}};
    for (const auto& [level, scale] : starts) {
        K().SetGlobal("up_fill", level);
        K().Call("instance_destroy", {double(bread->id)});
        bread = Bread();
        Tap(3);
        CInstance* blob = Newest(asset::obj_throw_mayo);
        ASSERT_NE(blob, nullptr);
        EXPECT_NEAR(K().Var(blob, "image_xscale"), scale + 0.01, 1e-3) << level;
        EXPECT_NEAR(K().Var(blob, "angle"), level == 1 ? 4.1 : 4.3, 1e-3) << level;
        ExpectLaunch(blob, level == 1 ? 67 : 72, level == 1 ? 13.3 : 12.7);
        ASSERT_GT(FlyToLanding(blob, 3, bread), 0);
    }
}

TEST_F(Boxes, MeatFliesAsSlicesSideBySideThatFanOutForAWholePortion) {
    Day(2, {{"up_fill", 2}});
    CInstance* bread = Bread();
    ASSERT_NE(bread, nullptr);
    // High above the box, so that it flies long enough to stop fanning out.
    CInstance* t = K().Create(asset::obj_throw_kavrerma, 356, 0, -8);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(K().Var(t, "xx"), 0);
    for (int k = 1; k <= 38; ++k) {
        K().RecordDraws(k == 38);
        K().Step();
        ASSERT_TRUE(Alive(t));
        EXPECT_NEAR(K().Var(t, "xx"), 1.3 * std::min(k, 37), 1e-3) << k;
    }
    K().RecordDraws(false);
    // Nine slices: four to the right, the middle one (draw_self), four to the left, each at full size.
    std::vector<std::string> calls;
    for (const std::string& l : K().Lines(" draw draw_")) {
        if (l.find("draw_sprite_ext " + std::to_string(asset::spr_throw_kavrerma) + " ") != std::string::npos ||
            (l.find("draw_self") != std::string::npos && !calls.empty() && calls.size() < 9))
            calls.push_back(l.substr(l.find(" draw ") + 6));
    }
    ASSERT_EQ(calls.size(), 9u);
    EXPECT_EQ(calls[4], "draw_self");
    const double x = K().Var(t, "x");
    const double out[] = {76.1, 21 + 0.75 * 48.1, 14 + 0.5 * 48.1, 7 + 0.25 * 48.1};
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        const std::string& c = calls[k < 4 ? k : k + 1];
        const std::vector<double> f = Fields(c.substr(c.find(' ')));
        ASSERT_EQ(f.size(), 9u);
        EXPECT_EQ(f[1], K().Var(t, ("index" + std::to_string(k + 1)).c_str()));
        EXPECT_NEAR(f[2], k < 4 ? x + out[k] : x - out[7 - k], 1e-4);
        EXPECT_NEAR(f[3], K().Var(t, "y"), 1e-4);
        EXPECT_EQ(f[4], 1);
        EXPECT_EQ(f[5], 1);
        EXPECT_EQ(f[6], K().Var(t, ("angle" + std::to_string(k + 1)).c_str()));
        EXPECT_EQ(f[7], 0xFFFFFF);
        EXPECT_EQ(f[8], 1);
    }
    K().Call("instance_destroy", {double(t->id)});

    // Thirds and halves: three or four slices whose frames differ, side by side at 20 px.
    for (const double level : {0.0, 1.0}) {
        SCOPED_TRACE(level);
        // The level never changes under a flying throw.
        for (int k = 0; k < 60 && !K().Instances(asset::obj_throw_kavrerma).empty(); ++k) K().Step();
        K().SetGlobal("up_fill", level);
        SetCap(1, 100);
        K().Call("instance_destroy", {double(bread->id)});
        bread = Bread();
        const int slices = level == 0 ? 3 : 4;
        for (int press = 0; press < 5 - slices; ++press) {
            K().ClearRecord();
            K().RecordDraws(true);
            Tap(1);
            K().RecordDraws(false);
            CInstance* m = Newest(asset::obj_throw_kavrerma);
            ASSERT_NE(m, nullptr);
            std::vector<double> frames = {K().Var(m, "image_index")};
            for (int k = 1; k < slices; ++k) frames.push_back(K().Var(m, ("index" + std::to_string(k)).c_str()));
            for (int a = 0; a < slices; ++a)
                for (int b = a + 1; b < slices; ++b) EXPECT_NE(frames[a], frames[b]) << a << " " << b;
            std::vector<double> xs;
            for (const std::string& l : K().Lines(" draw draw_sprite_ext " + std::to_string(asset::spr_throw_kavrerma) + " "))
                xs.push_back(Fields(l)[5] - K().Var(m, "x"));
            const std::vector<double> expected =
                level == 0 ? std::vector<double>{20, -20} : std::vector<double>{20, -20, -40};
            ASSERT_GE(xs.size(), expected.size());  // the frame's first drawing of the throw
            for (size_t k = 0; k < expected.size(); ++k) EXPECT_NEAR(xs[k], expected[k], 1e-4);
            ExpectLaunch(m, 45, level == 0 ? (press == 0 ? 20 : 18.8) : (press == 0 ? 19.8 : 17.6));
        }
    }
}

// ---- the boxes

// What one press did: the box's picture, its sounds and the throw.
struct PressResult {
    bool pressedShown, thrown;
    std::vector<Sound> sounds;
};

class BoxPresses : public Boxes {
protected:
    PressResult Press(int box, int device = 0) {
        K().ClearRecord();
        const int step = Tap(box, device);
        PressResult r;
        r.pressedShown = !Created("obj_boxes", step).empty();
        r.thrown = !Created(kThrows[box], step).empty();
        for (const std::string& l : K().Lines(" sound ")) {
            std::vector<double> f = Fields(l);
            r.sounds.push_back({int(f[0]), f[2], f[5], f.size() > 7 ? f[7] : 1, f.size() - 2});
        }
        return r;
    }
    // The refusal: the box sound alone, louder, at the default offset and pitch.
    void ExpectRefused(const PressResult& r) {
        EXPECT_TRUE(r.pressedShown);
        EXPECT_FALSE(r.thrown);
        ASSERT_EQ(r.sounds.size(), 1u);
        EXPECT_EQ(r.sounds[0].id, asset::snd_box);
        EXPECT_NEAR(r.sounds[0].gain, 0.6 * K().Global("vol1"), 1e-9);
        EXPECT_EQ(r.sounds[0].args, 4u);
    }
    // A portion step: the given sounds at one pitch from 0.8 to 1.2, and the throw.
    void ExpectServed(const PressResult& r, std::vector<std::pair<double, double>> sounds) {
        EXPECT_TRUE(r.pressedShown);
        EXPECT_TRUE(r.thrown);
        ASSERT_EQ(r.sounds.size(), sounds.size());
        for (size_t k = 0; k < sounds.size(); ++k) {
            EXPECT_EQ(r.sounds[k].id, sounds[k].first);
            EXPECT_NEAR(r.sounds[k].gain, sounds[k].second * K().Global("vol1"), 1e-9);
            EXPECT_EQ(r.sounds[k].pitch, r.sounds[0].pitch);
            EXPECT_EQ(r.sounds[k].args, 6u);
        }
        EXPECT_GE(r.sounds[0].pitch, 0.8);
        EXPECT_LE(r.sounds[0].pitch, 1.2);
    }
    const std::vector<std::pair<double, double>> kSauce = {{asset::snd_portion_add, 0.35}, {asset::snd_box, 0.2}};
    std::vector<std::vector<double>> Rings(int step = -1) { return Created("obj_circle_hint", step); }
    void LandAll() {
        for (int k = 0; k < 80; ++k) {
            bool flying = false;
            for (int n = 1; n <= 4; ++n) flying |= !K().Instances(kThrowObjects[n]).empty();
            if (!flying) return;
            K().Step();
        }
    }
};

TEST_F(BoxPresses, EachPressTakesItsStepFromTheBoxIntoTheBreadUntilThePortionIsFull) {
    struct Case {
        int box;
        double level, cap, fill, roll;
        std::vector<std::pair<double, double>> after;  // cap and fill after each press; a refusal keeps both
    };
    const Case cases[] = {
        {2, 1, 50, 0, -1, {{45.5, 1.5}, {41, 3}, {41, 3}}},  // two halves, then full
        {2, 2, 50, 1, -1, {{41, 3}}},                        // the whole portion whatever was in it
        {2, 0, 1, 0, -1, {{0, 1}, {0, 1}}},                  // the last third of a nearly empty box
        {3, 0, 30, 2, -1, {{27, 3}, {27, 3}}},
        {1, 0, 1, 0, -1, {{0, 1}}},
        {1, 2, 4, 0, -1, {{0, 3}}},
        {1, 0, 50, 3, -1, {{50, 3}}},  // full meat: the tap sound only
        {4, 1, 20, 0, -1, {{15.5, 1.5}, {11, 3}}},
        {4, 0, 50, 0, 3, {{50, 0}}},  // a bread being rolled takes nothing more
    };
    Day(2, {{"vol1", 0.5}});
    for (const Case& c : cases) {
        SCOPED_TRACE("box " + std::to_string(c.box) + " level " + std::to_string(c.level) + " cap " +
                     std::to_string(c.cap));
        LandAll();  // the level never changes under a flying throw
        K().SetGlobal("up_fill", c.level);
        for (CInstance* b : K().Instances(asset::obj_bread)) K().Call("instance_destroy", {double(b->id)});
        CInstance* bread = Bread();
        ASSERT_NE(bread, nullptr);
        K().SetVar(bread, ("fill_" + std::to_string(c.box)).c_str(), c.fill);
        RollTo(bread, c.roll);
        SetCap(c.box, c.cap);
        double cap = c.cap, fill = c.fill;
        for (const auto& [capAfter, fillAfter] : c.after) {
            const PressResult r = Press(c.box);
            K().Step();
            EXPECT_EQ(Cap(c.box), capAfter);
            EXPECT_EQ(Fill(bread, c.box), fillAfter);
            if (capAfter == cap && fillAfter == fill) {
                ExpectRefused(r);
            } else if (c.box == 4) {
                ExpectServed(r, {{asset::snd_bag_filled_2, 0.9}, {asset::snd_portion_add, 0.35}, {asset::snd_box, 0.2}});
            } else {
                ExpectServed(r, kSauce);
            }
            cap = capAfter, fill = fillAfter;
        }
        if (cap == 0) {
            EXPECT_EQ(K().Var(Table(), ("cap" + std::to_string(c.box) + "_index").c_str()), 0);
        }
    }
    // Where each box's throw starts and where its pressed picture shows.
    struct Place {
        int box;
        double throwX, throwY, pressedX, sprite;
    };
    const Place places[] = {{1, 356, 603, 217, asset::spr_box_meat},
                            {2, 505, 594, 366, asset::spr_box_pickles},
                            {3, 666, 597, 530, asset::spr_box_mayo},
                            {4, 820, 592, 692, asset::spr_box_fries}};
    K().SetGlobal("up_fill", 0);
    for (const Place& p : places) {
        SCOPED_TRACE(p.box);
        for (CInstance* b : K().Instances(asset::obj_bread)) K().Call("instance_destroy", {double(b->id)});
        Bread();
        SetCap(p.box, 50);
        const int step = Tap(p.box);
        const std::vector<std::vector<double>> thrown = Created(kThrows[p.box], step);
        ASSERT_EQ(thrown.size(), 1u);
        const std::vector<std::vector<double>> pressed = Created("obj_boxes", step);
        ASSERT_EQ(pressed.size(), 1u);
        EXPECT_EQ(pressed[0], (std::vector<double>{p.pressedX, 527, -1}));
        EXPECT_EQ(thrown[0][2], -8);
        CInstance* picture = One(asset::obj_boxes);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(K().Var(picture, "sprite_index"), p.sprite);
        CInstance* t = Newest(kThrowObjects[p.box]);
        EXPECT_NEAR(K().Var(t, "x") - K().Var(t, "hspeed"), p.throwX, 1e-3);
        // The pickles' whole portion starts 5 px higher; these are thirds.
        EXPECT_NEAR(K().Var(t, "y") - K().Var(t, "vspeed"), p.throwY, 1e-3);
        K().Step();
    }
}

TEST_F(BoxPresses, AFullSauceBoxServes34Or23Or12PressesByFillingLevel) {
    Day(2);
    const std::pair<double, int> levels[] = {{0, 34}, {1, 23}, {2, 12}};
    for (const auto& [level, presses] : levels) {
        SCOPED_TRACE(level);
        LandAll();
        K().SetGlobal("up_fill", level);
        for (CInstance* b : K().Instances(asset::obj_bread)) K().Call("instance_destroy", {double(b->id)});
        CInstance* bread = Bread();
        SetCap(2, 100);
        int served = 0;
        for (int k = 0; k < 40; ++k) {
            K().SetVar(bread, "fill_2", 0);  // a fresh bread for every press
            const PressResult r = Press(2);
            K().Step();
            if (!r.thrown) break;
            ++served;
        }
        EXPECT_EQ(served, presses);
        EXPECT_EQ(Cap(2), 0);
    }
}

TEST_F(BoxPresses, ARefusedSaucePressPointsAtTheMissingPieceOrPulsesTheRolledBread) {
    Day(2, {{"up_fill", 0}});
    CInstance* feeder = One(asset::obj_bread_3);
    ASSERT_NE(feeder, nullptr);
    const double feederX = K().Var(feeder, "x"), feederY = K().Var(feeder, "y");
    struct Case {
        const char* what;
        int box;
        double cap;
        bool bread, scoop;
        std::vector<std::vector<double>> rings;
    };
    const Case cases[] = {
        {"no bread: where bread is taken", 2, 40, false, false, {{feederX, feederY, -10}}},
        {"empty, no bread: where the scoops come from", 2, 0, false, false, {{120, 405, -12}}},
        {"empty, a scoop on its way", 2, 0, false, true, {}},
        {"empty mayo, a pickles scoop on its way", 3, 0, true, true, {{120, 405, -12}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (CInstance* b : K().Instances(asset::obj_bread)) K().Call("instance_destroy", {double(b->id)});
        for (CInstance* k : K().Instances(asset::obj_kbsh_m5lal)) K().Call("instance_destroy", {double(k->id)});
        if (c.bread) Bread();
        if (c.scoop) K().Create(asset::obj_kbsh_m5lal, 110, 530, -11);
        SetCap(c.box, c.cap);
        const PressResult r = Press(c.box);
        ExpectRefused(r);
        EXPECT_EQ(Rings(), c.rings);
        EXPECT_EQ(Cap(c.box), c.cap);
    }
    // A bread being rolled pulses and vibrates; an empty box leaves it alone.
    for (CInstance* k : K().Instances(asset::obj_kbsh_m5lal)) K().Call("instance_destroy", {double(k->id)});
    CInstance* bread = Bread();
    RollTo(bread, 3);
    for (const double cap : {40.0, 0.0}) {
        SCOPED_TRACE(cap);
        K().SetVar(bread, "scale", 0);
        SetCap(2, cap);
        const PressResult r = Press(2);
        ExpectRefused(r);
        const bool pulses = cap > 0;
        // The bread's own step shrinks its pulse once in the same step.
        EXPECT_NEAR(K().Var(bread, "scale"), pulses ? 0.08 : 0, 1e-6);
        // One vibration: the pulse's, or the empty box's ring's.
        EXPECT_EQ(K().Lines(" haptics").size(), 1u);
        EXPECT_EQ(Rings().size(), pulses ? 0u : 1u);
    }
    // With the bread device no ring shows where bread is taken.
    Restart();
    Day(2, {{"up_bread", 1}});
    SetCap(3, 40);
    ExpectRefused(Press(3));
    EXPECT_TRUE(Rings().empty());
}

TEST_F(BoxPresses, OnDayOneAtTwoMinutesWithARollOnTheCounterTheBreadRingPointsAtThatRoll) {
    Day(1, {{"up_fill", 0}});
    CInstance* clock = One(asset::obj_oclock);
    CInstance* feeder = One(asset::obj_bread_3);
    ASSERT_NE(clock, nullptr);
    ASSERT_NE(feeder, nullptr);
    for (CInstance* b : K().Instances(asset::obj_bread)) K().Call("instance_destroy", {double(b->id)});
    const std::vector<double> atFeeder = {K().Var(feeder, "x"), K().Var(feeder, "y"), -10};
    struct Case {
        double minutes;
        bool roll;
        std::vector<double> ring;
    };
    const Case cases[] = {{2, true, {600, 712, -10}}, {2, false, atFeeder}, {1, true, atFeeder}};
    for (int box : {1, 2, 4}) {
        SetCap(box, 30);
        for (const Case& c : cases) {
            SCOPED_TRACE("box " + std::to_string(box) + " minutes " + std::to_string(c.minutes));
            K().SetVar(clock, "minutes", c.minutes);
            for (CInstance* r : K().Instances(asset::obj_roll_1)) K().Call("instance_destroy", {double(r->id)});
            // A roll claims a counter place in its Create and only the sandwich that wraps it frees the
            // place again; free them as that sandwich would, so each case's roll finds one.
            for (const char* place : {"place1", "place2", "place3"}) K().SetGlobal(place, 0);
            if (c.roll) K().Create(asset::obj_roll_1, 1004, 674, -5);
            K().SetVar(clock, "minutes", c.minutes);
            Press(box);
            EXPECT_EQ(Rings(), (std::vector<std::vector<double>>{c.ring}));
        }
    }
}

TEST_F(BoxPresses, AtTheTopKnifeLevelALowMeatBoxStartsTheRestingKnife) {
    Day(2, {{"up_fill", 0}, {"up_knife", 2}, {"vol1", 0.5}});
    CInstance* knife = One(asset::obj_knife_3);
    ASSERT_NE(knife, nullptr);
    // The knife at rest, as its own Create leaves it.
    for (const char* v : {"mode", "cutting", "image_index", "image_speed"}) K().SetVar(knife, v, 0);
    K().SetVar(knife, "played_snd_off", 1);
    CInstance* bread = Bread();
    SetCap(1, 31);
    auto press = [&]() {
        K().SetVar(bread, "fill_1", 0);
        const PressResult r = Press(1);
        EXPECT_TRUE(r.thrown);
        return std::count_if(r.sounds.begin(), r.sounds.end(),
                             [](const Sound& s) { return s.id == asset::snd_autoknife_start; });
    };
    // 31 - 3 = 28 stays above 25: the knife rests.
    ASSERT_EQ(press(), 0);
    EXPECT_EQ(K().Var(knife, "mode"), 0);
    // 28 - 3 = 25 starts it.
    const int step = K().Steps() + 1;
    press();
    EXPECT_EQ(Cap(1), 25);
    const std::vector<Sound> start = Sounds(asset::snd_autoknife_start, step);
    ASSERT_EQ(start.size(), 1u);
    EXPECT_NEAR(start[0].gain, 0.75 * 0.5, 1e-9);
    EXPECT_EQ(start[0].args, 4u);
    EXPECT_EQ(K().Var(knife, "played_snd_off"), 0);
    EXPECT_EQ(K().Var(knife, "cutting"), 0);
    EXPECT_EQ(K().Var(knife, "mode"), 1);
    EXPECT_EQ(K().Var(knife, "image_index"), 1);
    EXPECT_NEAR(K().Var(knife, "image_speed"), 0.15, 1e-6);
    // While it sweeps nothing starts it again; once it rests every portion step does.
    EXPECT_EQ(press(), 0);
    K().SetVar(knife, "mode", 0);
    EXPECT_EQ(press(), 1);
    EXPECT_EQ(K().Var(knife, "mode"), 1);
    // At this level an empty box never rings at the knife.
    SetCap(1, 0);
    ExpectRefused(Press(1));
    EXPECT_TRUE(Rings().empty());
}

TEST_F(BoxPresses, BelowTheTopKnifeLevelAnEmptyMeatBoxRingsAtTheKnifeUnlessSlicesAreFalling) {
    Day(2, {{"up_knife", 1}});
    SetCap(1, 0);
    Bread();
    ExpectRefused(Press(1));
    EXPECT_EQ(Rings(), (std::vector<std::vector<double>>{{233, 594, -12}}));
    CInstance* slice = K().Create(asset::obj_kavrerma_cuts, 300, 300, -2);
    ASSERT_NE(slice, nullptr);
    K().SetVar(slice, "mode", 0);  // still falling
    ExpectRefused(Press(1));
    EXPECT_TRUE(Rings().empty());
}

TEST_F(BoxPresses, OfTwoFingersInOneStepTheSecondCountsOnlyWhenTheFirstWasRefused) {
    // Devices 0 and 1 press the box in the same step and let go after it.
    auto TwoFingers = [&](int box) {
        K().ClearRecord();
        K().Press(0, kBoxX[box] - 20, kBoxY);
        K().Press(1, kBoxX[box] + 20, kBoxY);
        K().Step();
        K().Release(0);
        K().Release(1);
    };
    Day(2, {{"up_fill", 0}});
    CInstance* bread = Bread();
    for (int box : {1, 2, 4}) {
        SCOPED_TRACE(box);
        SetCap(box, 50);
        TwoFingers(box);
        EXPECT_EQ(Fill(bread, box), 1);
        EXPECT_EQ(Cap(box), 47);
        EXPECT_EQ(Created(kThrows[box]).size(), 1u);
        EXPECT_EQ(Sounds(asset::snd_portion_add).size(), 1u);
        K().Step();
        // Refused for device 0, then for device 1: each press is answered.
        K().SetVar(bread, ("fill_" + std::to_string(box)).c_str(), 3);
        TwoFingers(box);
        EXPECT_EQ(Sounds(asset::snd_box).size(), 2u);
        EXPECT_EQ(K().Instances(asset::obj_boxes).size(), 1u) << "the second press replaced the first's picture";
        EXPECT_EQ(Cap(box), 47);
        K().Step();
    }
}

TEST_F(BoxPresses, APressOnTheRaisedTaskSignsIsTheSignsNotTheMeatBoxs) {
    Day(2, {{"up_fill", 0}});
    CInstance* bread = Bread();
    SetCap(1, 50);
    // The signs' press area over the meat box, and the cook's arm raising the third sign.
    CInstance* signs = K().Create(asset::obj_signs_click, 300, 560, -12);
    ASSERT_NE(signs, nullptr);
    K().SetVar(signs, "image_xscale", 10);
    K().SetVar(signs, "image_yscale", 10);
    CInstance* arm = K().Create(asset::obj_arm_left, 0, 0, 0);
    ASSERT_NE(arm, nullptr);
    K().SetVar(arm, "sign3y", 51);
    PressResult r = Press(1);
    EXPECT_FALSE(r.pressedShown);
    EXPECT_TRUE(r.sounds.empty());
    EXPECT_EQ(Fill(bread, 1), 0);
    EXPECT_EQ(Cap(1), 50);
    // Off the signs the same box takes the press.
    K().ClearRecord();
    TapAt(kBoxX[1] + 60, kBoxY + 40);
    EXPECT_EQ(Fill(bread, 1), 1);
    K().Step();
    K().SetVar(arm, "sign3y", 50);
    ExpectServed(Press(1), kSauce);
    EXPECT_EQ(Fill(bread, 1), 2);
}

// ---- the fries box and the fryer

class FriesBox : public BoxPresses {
protected:
    // The kitchen's fryer with a batch in its basket (`full` 0: empty), and the potato station it made.
    CInstance* Fryer(double full, double timer) {
        CInstance* fryer = One(asset::obj_fryer);
        if (!fryer) return nullptr;
        K().SetVar(fryer, "full", full);
        K().SetVar(fryer, "timer", timer);
        K().SetVar(fryer, "light", 1);
        game::SetAlarm(fryer, 0, -1);
        game::SetAlarm(fryer, 5, 10);
        if (K().Instances(asset::obj_patata_click).empty()) {
            CInstance* cutter = K().Create(asset::obj_patata_click, 1100, 500, -4);
            K().SetVar(cutter, "image_xscale", 12);
            K().SetVar(cutter, "image_yscale", 9);
        }
        return fryer;
    }
};

TEST_F(FriesBox, AtTheTopFryerLevelAStepLeavingTheBoxAt50OrLessPoursAFinishedBatch) {
    Day(2, {{"up_fill", 0}, {"up_fryer", 2}, {"up_patata", 2}});
    CInstance* fryer = Fryer(6, 0);
    ASSERT_NE(fryer, nullptr);
    CInstance* smoke = K().Create(asset::obj_fryer_smokes, 0, 0, 0);
    CInstance* cutter = One(asset::obj_patata_click);
    CInstance* bread = Bread();
    // 54 - 3 leaves 51: nothing poured.
    SetCap(4, 54);
    ASSERT_TRUE(Press(4).thrown);
    EXPECT_EQ(K().Var(fryer, "full"), 6);
    EXPECT_TRUE(K().Instances(asset::obj_fryer_patata).empty());
    // 53 - 3 leaves 50: the batch goes to the box. An alarm set in the Begin Step may already have
    // counted once in the same step, depending on the events its object has.
    auto set = [](CInstance* i, int n, double steps) {
        const double now = game::Alarm(i, n);
        return now == steps || now == steps - 1;
    };
    K().SetVar(bread, "fill_4", 0);
    SetCap(4, 53);
    const int step = Tap(4);
    EXPECT_TRUE(set(smoke, 1, 60)) << game::Alarm(smoke, 1);
    EXPECT_EQ(K().Var(fryer, "full"), 0);
    EXPECT_EQ(K().Var(fryer, "light"), 0);
    EXPECT_TRUE(set(fryer, 0, 60)) << game::Alarm(fryer, 0);
    EXPECT_EQ(game::Alarm(fryer, 5), -1);
    EXPECT_TRUE(set(cutter, 1, 3)) << game::Alarm(cutter, 1);
    // Made at the fryer's (x - 1, y - 77); the record sees it after its first move of (-14, -18).
    EXPECT_EQ(Created("obj_fryer_patata", step),
              (std::vector<std::vector<double>>{{K().Var(fryer, "x") - 1 - 14, K().Var(fryer, "y") - 77 - 18, -4}}));
    // A batch still frying, or an empty basket, stays where it is.
    for (const std::pair<double, double>& batch : {std::pair<double, double>{6, 4}, {0, 0}, {3, 0}}) {
        SCOPED_TRACE(batch.first + batch.second);
        for (CInstance* p : K().Instances(asset::obj_fryer_patata)) K().Call("instance_destroy", {double(p->id)});
        Fryer(batch.first, batch.second);
        K().SetVar(bread, "fill_4", 0);
        SetCap(4, 53);
        ASSERT_TRUE(Press(4).thrown);
        EXPECT_EQ(K().Var(fryer, "full"), batch.first);
        EXPECT_TRUE(set(fryer, 5, 10)) << "the fryer's own pour stays due";
        EXPECT_TRUE(K().Instances(asset::obj_fryer_patata).empty());
    }
}

TEST_F(FriesBox, FriesReservedForBagsAreNotServedIntoBread) {
    Day(2, {{"up_fill", 2}});
    CInstance* bread = Bread();
    K().SetVar(Table(), "cap4minus", 10);
    SetCap(4, 12);
    ASSERT_TRUE(Press(4).thrown);
    EXPECT_EQ(Fill(bread, 4), 3);
    EXPECT_EQ(Cap(4), 3);
    EXPECT_EQ(K().Var(Table(), "cap4minus"), 10);
    // All of it reserved: refused, yet a bread being rolled still pulses.
    LandAll();
    K().Call("instance_destroy", {double(bread->id)});
    bread = Bread();
    RollTo(bread, 3);
    SetCap(4, 10);
    ExpectRefused(Press(4));
    EXPECT_EQ(Cap(4), 10);
    EXPECT_NEAR(K().Var(bread, "scale"), 0.08, 1e-6);
}

TEST_F(FriesBox, AnEmptyBoxPointsAtThePotatoStationOrAboveTheFryer) {
    struct Case {
        const char* what;
        double upPatata, full, timer;
        bool cutsOnTheWay;
        int ring;  // 0 none, 1 the potato station, 2 above the fryer
    };
    const Case cases[] = {
        {"empty basket", 0, 0, 0, false, 1},
        {"frying", 0, 3, 5, false, 2},
        {"finished", 0, 6, 0, false, 2},
        {"empty basket, potatoes on their way", 0, 0, 0, true, 0},
        {"empty basket, the cutter works by itself", 2, 0, 0, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Day(2, {{"up_patata", c.upPatata}});
        CInstance* fryer = Fryer(c.full, c.timer);
        ASSERT_NE(fryer, nullptr);
        if (c.cutsOnTheWay) K().Create(asset::obj_patata_cuts, 1000, 300, -4);
        SetCap(4, 0);
        ExpectRefused(Press(4));
        std::vector<std::vector<double>> expected;
        if (c.ring == 1) expected.push_back({1100 + 12.0 / 2 * 8, 500 + 9.0 / 2 * 8, -10});
        if (c.ring == 2) expected.push_back({K().Var(fryer, "x"), K().Var(fryer, "y") - 40, -10});
        EXPECT_EQ(Rings(), expected);
        Restart();
    }
}

// ---- the refill scoops

TEST_F(Boxes, APicklesScoopArcsIntoItsBoxAndFillsItByTen) {
    CountSelfDraws();
    Day(2, {{"vol1", 0.5}});
    SetCap(2, 95);
    CInstance* scoop = K().Create(asset::obj_kbsh_m5lal, 110, 530, -11);
    ASSERT_NE(scoop, nullptr);
    const double frame = K().Var(scoop, "image_index");
    EXPECT_TRUE(frame == 0 || frame == 1);
    const double angle = K().Var(scoop, "image_angle");
    EXPECT_EQ(angle, std::floor(angle));
    int moves = 0;
    while (Alive(scoop) && moves < 80) {
        const int drawn = g_selfDraws[scoop];
        K().Step();
        if (!Alive(scoop)) break;
        ++moves;
        // The cook draws it while it is young; then it draws itself every step.
        const double lived = K().Var(scoop, "lived_time");
        EXPECT_EQ(lived, std::min(moves, 5)) << moves;
        EXPECT_EQ(g_selfDraws[scoop] - drawn, lived >= 5 ? 1 : 0) << moves;
        EXPECT_EQ(K().Var(scoop, "image_index"), frame);
        EXPECT_NEAR(K().Var(scoop, "image_angle"), angle - 5 * moves, 1e-3);
    }
    // In the step after its 53rd move, over the box.
    EXPECT_EQ(moves, 53);
    const int landed = K().Steps();
    EXPECT_EQ(Cap(2), 100);
    EXPECT_EQ(K().Var(Table(), "cap2_index"), 10);
    EXPECT_EQ(Created("obj_boxes", landed), (std::vector<std::vector<double>>{{366, 527, -1}}));
    EXPECT_EQ(K().Var(One(asset::obj_boxes), "sprite_index"), asset::spr_box_pickles);
    std::vector<Sound> sounds;
    for (const std::string& l : K().Lines(" sound ")) {
        const std::vector<double> f = Fields(l);
        if (int(f[0]) == landed) sounds.push_back({int(f[0]), f[2], f[5], f[7], f.size() - 2});
    }
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0].id, asset::snd_box);
    EXPECT_NEAR(sounds[0].gain, 0.4 * 0.5, 1e-9);
    EXPECT_GE(sounds[0].pitch, 0.85);
    EXPECT_LE(sounds[0].pitch, 1.15);
    EXPECT_EQ(sounds[1].id, asset::snd_pickles_land);
    EXPECT_NEAR(sounds[1].gain, 0.5, 1e-9);
    EXPECT_GE(sounds[1].pitch, 0.95);
    EXPECT_LE(sounds[1].pitch, 1.05);

    // Two landing in one step add 20, clamped at a full box.
    for (const double start : {50.0, 85.0}) {
        SetCap(2, start);
        CInstance* a = K().Create(asset::obj_kbsh_m5lal, 110, 530, -11);
        CInstance* b = K().Create(asset::obj_kbsh_m5lal, 110, 530, -11);
        K().ClearRecord();
        for (int k = 0; k < 80 && (Alive(a) || Alive(b)); ++k) K().Step();
        EXPECT_EQ(Cap(2), std::min(start + 20, 100.0));
        EXPECT_EQ(Sounds(asset::snd_box).size(), 2u);
        EXPECT_EQ(Sounds(asset::snd_pickles_land).size(), 2u);
        EXPECT_EQ(K().Instances(asset::obj_boxes).size(), 1u);
    }
}

TEST_F(Boxes, AMayoScoopDripsThroughItsFramesAndLandsInTheMayoBox) {
    Day(2, {{"vol1", 0.5}});
    SetCap(3, 20);
    CInstance* scoop = K().Create(asset::obj_kbsh_mayo, 105, 530, -11);
    ASSERT_NE(scoop, nullptr);
    double y = K().Var(scoop, "y");
    int steps = 0;
    while (Alive(scoop) && steps < 80) {
        K().Step();
        if (!Alive(scoop)) break;
        ++steps;
        // Frames 1 to 5 come 5, 12, 19, 26 and 33 steps after creation.
        const int frame = steps < 5 ? 0 : std::min(5, 1 + (steps - 5) / 7);
        EXPECT_EQ(K().Var(scoop, "image_index"), frame) << steps;
        EXPECT_EQ(K().Var(scoop, "lived_time"), std::min(steps, 5));
        EXPECT_NEAR(K().Var(scoop, "image_angle"), 120 - 3 * steps, 1e-3);
        EXPECT_LE(y, 580) << "it lands once it lies below its line";
        y = K().Var(scoop, "y");
    }
    EXPECT_EQ(steps, 53);
    EXPECT_GT(y, 580);
    const int landed = K().Steps();
    EXPECT_EQ(Cap(3), 30);
    EXPECT_EQ(Created("obj_boxes", landed), (std::vector<std::vector<double>>{{530, 527, -1}}));
    EXPECT_EQ(K().Var(One(asset::obj_boxes), "sprite_index"), asset::spr_box_mayo);
    const std::vector<Sound> scoopSound = Sounds(asset::snd_mayo_scoop, landed);
    const std::vector<Sound> box = Sounds(asset::snd_box, landed);
    ASSERT_EQ(scoopSound.size(), 1u);
    ASSERT_EQ(box.size(), 1u);
    EXPECT_NEAR(scoopSound[0].gain, 0.5, 1e-9);
    EXPECT_NEAR(box[0].gain, 0.2, 1e-9);
    EXPECT_GE(box[0].pitch, 0.85);
    EXPECT_LE(box[0].pitch, 1.15);
    EXPECT_NEAR(scoopSound[0].pitch, box[0].pitch * 1.2, 1e-4);
    const std::vector<std::string> order = K().Lines(" sound ");
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(Fields(order[order.size() - 2])[2], asset::snd_mayo_scoop);
}

}  // namespace
}  // namespace VH_UNITY_ID
