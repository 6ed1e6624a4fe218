// The counter and the sandwich station on the real game: the box levels and their press, the counter's
// pulse, the tap ring, the feeder's throw and the flying roll, the bread's gestures, hand-over and
// drawing, all driven through the frame loop, the pointer devices and the call gate.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <map>
#include <sstream>
#include <string>
#include <utility>

#include "content/texts.h"
#include "game/sandwich_station/station.h"
#include "game/shell/shell_scripts.h"
#include "runner/core/base/console.h"
#include "runner/core/builtin_table.h"
#include "runner/core/instance.h"
#include "runner/core/method_invoke.h"
#include "tests/game/kitchen_fixture.h"
#include "tools/content/content_texts.h"

namespace VH_UNITY_ID {

namespace {

// Draw calls of the Draw pass, recorded as "draw <built-in> <args>" lines, each then run as it would.
constexpr const char* kDrawn[] = {"draw_sprite", "draw_sprite_part", "draw_sprite_ext"};
// Handlers as they stood before the recorders went in, keyed by built-in name. DrawRecorder calls
// through this map, so an entry must be filled before its recorder can run.
std::map<std::string, BuiltinHandler> g_drawOriginals;
kitchen::Harness* g_drawHarness = nullptr;

// The built-in's index is a template argument because a handler is a plain function that carries
// no data of its own; each instance thus knows its name in kDrawn at compile time.
template <int K>
void DrawRecorder(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args) {
    std::ostringstream line;
    // Twelve digits print whole coordinates without a decimal part and keep fractions readable, so
    // the tests can compare a draw call as text, such as "draw_sprite 77 5 260 532".
    line << "draw " << kDrawn[K] << std::setprecision(12);
    for (int i = 0; i < argc; ++i) line << " " << RValue_ToReal(&args[i]);
    // After a test has ended the pointer is null: the call is then not recorded but is still drawn
    // by the original below.
    if (g_drawHarness) g_drawHarness->Add(line.str());
    g_drawOriginals[kDrawn[K]](result, self, other, argc, args);
}

// Returns the n-th word of a record line, counted from 0, as a number. In "57 draw draw_sprite 74
// 6", field 0 is 57 and field 3 is 74. A word that is no number reads as 0, and an n past the end
// gives the last word again, because a failed read leaves the string as it was.
double Field(const std::string& line, int n) {
    std::istringstream in(line);
    std::string word;
    for (int i = 0; i <= n; ++i) in >> word;
    return std::atof(word.c_str());
}
// A record line opens with the number of the step in which it was written.
int StepOf(const std::string& line) { return int(Field(line, 0)); }

constexpr double kFeederX = 410, kFeederY = 690;

// Adds to the kitchen fixture the gestures these tests share and the recording of draw calls. The
// helpers advance the frame loop themselves, so a test that counts steps has to include theirs.
class Counter : public KitchenTest {
protected:
    // Swaps the handlers in the running game's built-in table, so the tests call it after Start. A
    // failed assertion here leaves only this helper, not the test that called it.
    void RecordDraws() {
        g_drawHarness = &K();
        const BuiltinHandler recorders[] = {&DrawRecorder<0>, &DrawRecorder<1>, &DrawRecorder<2>};
        for (int k = 0; k < 3; ++k) {
            int id = -1;
            ASSERT_TRUE(Function_ResolveName(kDrawn[k], &id));
            // The original is saved before the swap. In the other order the recorder would be
            // stored as its own original and call itself without end.
            g_drawOriginals[kDrawn[k]] = Builtin_EntryAt(id)->handler;
            Builtin_ReplaceHandler(kDrawn[k], recorders[k]);
        }
    }
    void TearDown() override {
        // Cleared before the base class tears down, so that a draw call made from here on no
        // longer reaches the harness.
        g_drawHarness = nullptr;
        KitchenTest::TearDown();
    }

    CInstance* Table() { return One(asset::obj_table); }

    // The press is seen in the one step taken here, and the release waits for the next step the
    // caller runs. Right after a tap, Steps() is therefore the number of the step that handled it.
    void Tap(double x, double y, int device = 0) {
        K().Press(device, x, y);
        K().Step(1);
        K().Release(device);
    }
    // A tap on the feeder, then steps until the flying roll has shown the new bread.
    CInstance* ServeBread() {
        Tap(kFeederX, kFeederY);
        for (int n = 0; n < 80; ++n) {
            const std::vector<CInstance*> breads = K().Instances(asset::obj_bread);
            // The bread exists, hidden, from the step of the tap, so its presence alone doesn't
            // mean it was served. The count must be exactly one: with an older bread still on the
            // counter this would run out of its 80 steps.
            if (breads.size() == 1 && K().Var(breads[0], "visible") == 1) return breads[0];
            K().Step(1);
        }
        // The failure is recorded without leaving the test, so callers check the returned pointer
        // before they use it.
        ADD_FAILURE() << "no bread was served";
        return nullptr;
    }
    // A press on the bread, and drags of `by` pixels (negative: up) one step each.
    void Drag(CInstance* bread, std::initializer_list<double> moves) {
        // The pointer's path is counted from where the bread lay at the press, not from the bread
        // itself, which shifts while it rolls. The button is still down on return; callers release
        // device 0 themselves.
        double x = K().Var(bread, "x"), y = K().Var(bread, "y");
        K().Press(0, x, y);
        K().Step(1);
        for (double by : moves) {
            y += by;
            K().Move(0, x, y);
            K().Step(1);
        }
    }
    std::vector<std::string> RollSounds() {
        std::vector<std::string> out;
        // The text filter also lets through other numbers that begin with 110, so the numeric
        // range below narrows the lines to sounds 1101 to 1104, in the order they were played.
        for (const std::string& l : K().Lines(" sound 110"))
            if (Field(l, 2) >= 1101 && Field(l, 2) <= 1104) out.push_back(l);
        return out;
    }
};

// ---- fill levels

TEST_F(Counter, FillLevelScriptsClampTheLevelAndPickTheFrameOfItsBand) {
    // Day 2 keeps the welcome of day one out of the kitchen.
    K().SetGlobal("day", 2);
    K().Start();
    CInstance* table = Table();
    ASSERT_NE(table, nullptr);
    using Script = decltype(&vhl_Script_scr_cap1);
    struct Case {
        int box;
        Script script;
        double level, clamped, frame;
    };
    // Box 1 goes up a frame for every 5 units, rounded up: 95 gives 19, 95.5 gives 20, and 0.2
    // already gives 1. Boxes 2 and 4 change just above 11 and 91, so 11 is frame 1 and 11.5 is
    // frame 2. Box 3 has bands of its own. An excess as small as 0.000004 does not reach the next
    // band, since the game's comparisons treat nearly equal numbers as equal.
    const Case cases[] = {
        {1, vhl_Script_scr_cap1, 130, 100, 20},       {1, vhl_Script_scr_cap1, -3, 0, 0},
        {1, vhl_Script_scr_cap1, 95, 95, 19},         {1, vhl_Script_scr_cap1, 95.5, 95.5, 20},
        {1, vhl_Script_scr_cap1, 5, 5, 1},            {1, vhl_Script_scr_cap1, 0.2, 0.2, 1},
        {1, vhl_Script_scr_cap1, 0, 0, 0},            {1, vhl_Script_scr_cap1, 95.000004, 95.000004, 19},
        {2, vhl_Script_scr_cap2, 11, 11, 1},          {2, vhl_Script_scr_cap2, 11.5, 11.5, 2},
        {2, vhl_Script_scr_cap2, 91, 91, 9},          {2, vhl_Script_scr_cap2, 91.000004, 91.000004, 9},
        {2, vhl_Script_scr_cap2, 92, 92, 10},         {2, vhl_Script_scr_cap2, 100, 100, 10},
        {4, vhl_Script_scr_cap4, 11, 11, 1},          {4, vhl_Script_scr_cap4, 11.5, 11.5, 2},
        {4, vhl_Script_scr_cap4, 91, 91, 9},          {4, vhl_Script_scr_cap4, 91.000004, 91.000004, 9},
        {4, vhl_Script_scr_cap4, 92, 92, 10},         {4, vhl_Script_scr_cap4, 140, 100, 10},
        {3, vhl_Script_scr_cap3, 5, 5, 1},            {3, vhl_Script_scr_cap3, 6, 6, 2},
        {3, vhl_Script_scr_cap3, 23, 23, 3},          {3, vhl_Script_scr_cap3, 80, 80, 9},
        {3, vhl_Script_scr_cap3, 91, 91, 9},          {3, vhl_Script_scr_cap3, 92, 92, 10},
        {3, vhl_Script_scr_cap3, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("box " + std::to_string(c.box) + " level " + std::to_string(c.level));
        for (int n = 1; n <= 4; ++n) {
            // Each box gets different marker values, 51 to 54 and 71 to 74, so a script that
            // writes to a neighbour's level or frame is caught by the loop after the call.
            K().SetVar(table, ("cap" + std::to_string(n)).c_str(), 50 + n);
            K().SetVar(table, ("cap" + std::to_string(n) + "_index").c_str(), 70 + n);
        }
        const std::string cap = "cap" + std::to_string(c.box);
        K().SetVar(table, cap.c_str(), c.level);
        game::Run(c.script, table, table);
        // The level must come back clamped but not rounded, so 95.5 stays 95.5; the frame is a
        // whole number.
        EXPECT_DOUBLE_EQ(K().Var(table, cap.c_str()), c.clamped);
        EXPECT_EQ(K().Var(table, (cap + "_index").c_str()), c.frame);
        for (int n = 1; n <= 4; ++n) {
            if (n == c.box) continue;
            EXPECT_EQ(K().Var(table, ("cap" + std::to_string(n)).c_str()), 50 + n) << "box " << n;
            EXPECT_EQ(K().Var(table, ("cap" + std::to_string(n) + "_index").c_str()), 70 + n) << "box " << n;
        }
    }
}

TEST_F(Counter, AtStartUpTheScriptsNameIsBoundToACallableMethod) {
    K().SetGlobal("day", 2);
    K().Start();
    CInstance* table = Table();
    ASSERT_NE(table, nullptr);
    // The global holds the method that start-up bound to the script's name; calling through it
    // covers the path of game code that looks a script up by name instead of linking to it.
    LocalValue method = K().GlobalValue("scr_cap3");
    ASSERT_TRUE(RValue_IsCallable(method.get()));
    K().SetVar(table, "cap3", 50);
    LocalValue result;
    Method_InvokePtrs(table, table, result.get(), 0, method.get(), nullptr);
    // The frame is 0 when a kitchen starts, so a 6 for level 50 shows both that the bound method
    // is this box's script and that it ran with the table as self.
    EXPECT_EQ(K().Var(table, "cap3_index"), 6);
}

// ---- the counter controller

// The welcome loads its language's voice group and says its line, once, at the voice volume; before a
// language is chosen there is no group and no line.
std::string& WelcomeConsole() {
    // The console callback is a lambda without captures, so the text it gathers has to live in
    // static storage, reached through this function.
    static std::string text;
    return text;
}
TEST_F(Counter, TheWelcomeSaysItsLanguagesLineOnce) {
    // Minus one stands for no language chosen. No n below equals it, so in that round all fourteen
    // lines have to stay silent.
    for (double lang : {-1.0, 0.0, 1.0, 8.0, 13.0}) {
        SCOPED_TRACE(lang);
        K().SetGlobal("day", 1);
        K().SetGlobal("lang", lang);
        K().SetGlobal("vol3", 0.4);
        WelcomeConsole().clear();
        // Set before the start so that messages from loading the voice group are caught too, and
        // removed again before the text is read.
        Console_SetOutputCallback([](const char* text) { WelcomeConsole() += text; });
        K().Start();
        K().Step(240);
        Console_SetOutputCallback(nullptr);
        EXPECT_EQ(WelcomeConsole().find("audio group"), std::string::npos) << WelcomeConsole();
        for (int n = 0; n <= 13; ++n) {
            // The closing space ends the number; without it a sound whose number merely begins
            // with the same digits would match as well.
            const std::vector<std::string> said = K().Lines(" sound " + std::to_string(asset::snd_welcome_0 + n) + " ");
            if (n != int(lang)) {
                EXPECT_TRUE(said.empty()) << n;
                continue;
            }
            ASSERT_EQ(said.size(), 1u);
            // The values are priority 1, no looping, and the gain, which has to be the 0.4 put
            // into vol3 above.
            EXPECT_NE(said[0].find(" 1 0 0.4"), std::string::npos) << said[0];
        }
        Restart();
    }
}

TEST_F(Counter, AKitchenStartsWithEmptyBoxesFreePlacesAndTheWelcomeOnlyOnDayOne) {
    for (double day : {1.0, 2.0}) {
        SCOPED_TRACE(day);
        K().SetGlobal("day", day);
        K().SetGlobal("up_paket", 0);
        // This flag and place1 are raised before the start to see which of them the start clears.
        // place1 has to fall to 0 in any case, while roll_2_ready has to survive as long as
        // up_paket is 0.
        K().SetGlobal("roll_2_ready", 1);
        K().SetGlobal("place1", 1);
        K().Start();
        CInstance* table = Table();
        ASSERT_NE(table, nullptr);
        for (const char* v : {"cap1", "cap2", "cap3", "cap4", "cap4minus", "cap1_index", "cap2_index", "cap3_index",
                              "cap4_index", "cap1cuts", "image_speed"})
            EXPECT_EQ(K().Var(table, v), 0) << v;
        EXPECT_EQ(K().Var(table, "cap1add"), 1);
        EXPECT_EQ(K().Var(table, "add"), 1);
        for (const char* g : {"place1", "place2", "place3"}) EXPECT_EQ(K().Global(g), 0) << g;
        EXPECT_EQ(K().Global("roll_2_ready"), 1) << "kept without the wrapping device";
        const std::vector<std::string> welcome = K().Lines(" create obj_welcome ");
        if (day == 1) {
            ASSERT_EQ(welcome.size(), 1u);
            // Position 0, 0 and depth -30 in the create line.
            EXPECT_NE(welcome[0].find(" 0 0 -30"), std::string::npos) << welcome[0];
        } else {
            EXPECT_TRUE(welcome.empty());
        }
        const std::vector<std::string> lag = K().Lines(" create obj_lag ");
        ASSERT_EQ(lag.size(), 1u);
        EXPECT_NE(lag[0].find(" 0 0 0"), std::string::npos) << lag[0];
        Restart();
    }
    // A third start, now with up_paket at 1: the same kind of flags that survived above have to be
    // cleared, for all three places.
    K().SetGlobal("day", 2);
    K().SetGlobal("up_paket", 1);
    for (const char* g : {"roll_1_ready", "roll_2_ready", "roll_3_ready"}) K().SetGlobal(g, 1);
    K().Start();
    for (const char* g : {"roll_1_ready", "roll_2_ready", "roll_3_ready"}) EXPECT_EQ(K().Global(g), 0) << g;
}

TEST_F(Counter, APressOnTheCounterPulsesItsFrameUpHoldsAndComesBack) {
    K().SetGlobal("day", 2);
    K().Start();
    // The press also lands on the fries box, which reads the potato station that the fryer makes one
    // step after the room starts.
    K().Step(1);
    CInstance* table = Table();
    ASSERT_NE(table, nullptr);
    K().Press(0, K().Var(table, "x"), K().Var(table, "y"));
    std::vector<double> frames;
    for (int n = 0; n < 10; ++n) {
        K().Step(1);
        // The button goes up after the first step, so the rest of the pulse has to run without it.
        if (n == 0) K().Release(0);
        frames.push_back(K().Var(table, "image_index"));
    }
    // Three steps up, frame 3 shown for three steps in all, three steps down, and then it stays at
    // 0 without starting over.
    EXPECT_EQ(frames, (std::vector<double>{1, 2, 3, 3, 3, 2, 1, 0, 0, 0}));
}

// ---- the box press

TEST_F(Counter, APickleBoxPressSinksAndCutsItsFillingWhileTheCounterLeavesTheGaugesToIt) {
    K().SetGlobal("day", 2);
    K().Start();
    CInstance* table = Table();
    ASSERT_NE(table, nullptr);
    // Frames 5 to 8 for boxes 1 to 4. In the draw lines they tell whose gauge is drawn: sprite 77
    // shows box 1, 74 box 2, 75 box 3 and 76 box 4.
    for (int n = 1; n <= 4; ++n) K().SetVar(table, ("cap" + std::to_string(n) + "_index").c_str(), n + 4);
    RecordDraws();
    K().Step(1);
    // With no press running the counter draws its two pieces and the four gauges whole.
    const int before = K().Steps();
    CInstance* press = K().Create(asset::obj_boxes, 366, 527, -1);
    ASSERT_NE(press, nullptr);
    K().SetVar(press, "sprite_index", 79);  // the pickles tap's creation struct
    // Five steps with the press drawing, and a sixth in which it ends.
    K().Step(6);
    std::map<int, std::vector<std::string>> gauges;  // by step after the creation: gauge draws in order
    std::map<int, int> counterPieces;
    // The search text is a prefix of all three recorded names, so plain, partial and scaled draws
    // are all looked at; the first argument, field 3, is the sprite.
    for (const std::string& l : K().Lines(" draw draw_sprite")) {
        const int step = StepOf(l) - before - 1;
        const double sprite = Field(l, 3);
        if (sprite == 295 || sprite == 297) ++counterPieces[step];
        // Cutting off the step number and " draw " leaves text that is the same in every step, so
        // the lists can be compared directly.
        if (sprite >= 74 && sprite <= 77) gauges[step].push_back(l.substr(l.find(" draw ") + 6));
    }
    const std::vector<std::string> whole = {"draw_sprite 77 5 260 532", "draw_sprite 75 7 578 534",
                                            "draw_sprite 76 8 739 528"};
    // The arguments are sprite, frame, left, top, width, height, x and y. The filling sinks 7
    // pixels at a time, from 551 to 558, stays there for a step and comes back up to 544. Its
    // visible height drops from 98 to 94 and returns to 100, so the part that would stick out
    // below the box is cut off.
    const std::pair<int, const char*> parts[] = {{0, "draw_sprite_part 74 6 0 0 169 98 422 551"},
                                                 {1, "draw_sprite_part 74 6 0 0 169 94 422 558"},
                                                 {2, "draw_sprite_part 74 6 0 0 169 94 422 558"},
                                                 {3, "draw_sprite_part 74 6 0 0 169 98 422 551"},
                                                 {4, "draw_sprite_part 74 6 0 0 169 100 422 544"}};
    for (const auto& [step, part] : parts) {
        SCOPED_TRACE(step);
        std::vector<std::string> expected = {part};
        // The cut filling comes first in the list and the three other gauges follow whole. A gauge
        // drawn twice in one step, by the press and by the counter, would make the list too long.
        expected.insert(expected.end(), whole.begin(), whole.end());
        EXPECT_EQ(gauges[step], expected);
        // The counter's own two pieces go on being drawn during the press; only the gauges change
        // hands.
        EXPECT_EQ(counterPieces[step], 2);
    }
    // In the sixth step the counter draws the gauges again: the pickles are whole and back in
    // their usual place, between sprites 77 and 75.
    EXPECT_EQ(gauges[5], (std::vector<std::string>{"draw_sprite 77 5 260 532", "draw_sprite 74 6 422 537",
                                                   "draw_sprite 75 7 578 534", "draw_sprite 76 8 739 528"}));
    EXPECT_EQ(K().Lines(" destroy obj_boxes ").size(), 1u);
    EXPECT_EQ(StepOf(K().Lines(" destroy obj_boxes ")[0]), before + 6);
}

TEST_F(Counter, AMeatBoxPressClearsOnlyTheSlicesLyingInTheBox) {
    K().SetGlobal("day", 2);
    K().Start();
    CInstance* lying = K().Create(asset::obj_kavrerma_cuts, 300, 560, -2);
    CInstance* cutting = K().Create(asset::obj_kavrerma_cuts, 300, 400, -2);
    ASSERT_TRUE(lying && cutting);
    K().SetVar(lying, "mode", 1);
    K().SetVar(cutting, "mode", 0);
    // Both slices start half faded, so a change to either of them shows, whether it is a clearing
    // or a reset to full.
    K().SetVar(lying, "image_alpha", 0.6);
    K().SetVar(cutting, "image_alpha", 0.6);
    ASSERT_NE(K().Create(asset::obj_boxes, 217, 527, -1), nullptr);  // the meat box: the object's own sprite
    K().Step(1);
    EXPECT_EQ(K().Var(lying, "image_alpha"), 0);
    // 0.6 has no exact binary form and may be rounded when it is stored, hence the small
    // tolerance.
    EXPECT_NEAR(K().Var(cutting, "image_alpha"), 0.6, 1e-6);
}

// ---- the tap ring

TEST_F(Counter, ATapRingGrowsFadesAndEndsInItsThirtyFourthStepWithOneVibration) {
    K().SetGlobal("day", 2);
    K().Start();
    // Drops what the start recorded, so the single vibration counted at the end belongs to this
    // ring.
    K().ClearRecord();
    CInstance* ring = K().Create(asset::obj_circle_hint, 500, 500, -10);
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(K().Var(ring, "image_xscale"), 0);
    EXPECT_EQ(K().Var(ring, "image_yscale"), 0);
    K().Step(10);
    // Ten steps bring the scale from 0 to 0.5, which is 0.05 a step, and the alpha from 1 to 0.7,
    // which is 0.03 a step. At that pace 0.01 is left after 33 steps and the 34th goes below zero,
    // where the ring ends.
    EXPECT_NEAR(K().Var(ring, "image_xscale"), 0.5, 1e-6);
    EXPECT_NEAR(K().Var(ring, "image_yscale"), 0.5, 1e-6);
    EXPECT_NEAR(K().Var(ring, "image_alpha"), 0.7, 1e-6);
    K().Step(23);
    EXPECT_EQ(K().Instances(asset::obj_circle_hint).size(), 1u) << "alive after 33 steps";
    K().Step(1);
    EXPECT_TRUE(K().Instances(asset::obj_circle_hint).empty());
    EXPECT_EQ(K().Lines(" haptics").size(), 1u);
}

// ---- the feeder and the flying roll

TEST_F(Counter, ATapOnTheIdleFeederThrowsARollThatLandsAsTheHiddenBread) {
    K().SetGlobal("day", 2);
    K().SetGlobal("vol1", 0.5);
    K().Start();
    CInstance* feeder = One(asset::obj_bread_3);
    ASSERT_NE(feeder, nullptr);
    EXPECT_EQ(K().Var(feeder, "depth"), -9);
    K().Step(1);  // the fryer makes its potato cutter in the kitchen's first step
    K().ClearRecord();
    Tap(kFeederX, kFeederY);
    // Tap took exactly one step, so this is the step in which the feeder saw the press.
    const int tapStep = K().Steps();
    const std::vector<std::string> made = K().Lines(" create ");
    // The roll comes first and the bread second. The count is exact only because the potato cutter
    // was made a step earlier and the record was cleared after it.
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].find(std::to_string(tapStep) + " create obj_bread_add "), 0u) << made[0];
    EXPECT_EQ(made[1].find(std::to_string(tapStep) + " create obj_bread "), 0u) << made[1];
    EXPECT_NE(made[1].find(" 0 0 -4"), std::string::npos) << made[1];
    CInstance* flying = One(asset::obj_bread_add);
    ASSERT_NE(flying, nullptr);
    EXPECT_EQ(K().Var(flying, "xstart"), kFeederX + 8);
    EXPECT_EQ(K().Var(flying, "ystart"), kFeederY - 2);
    EXPECT_EQ(K().Var(flying, "depth"), -8);
    const std::vector<std::string> throws = K().Lines(" sound 14 ");
    ASSERT_EQ(throws.size(), 1u);
    // Searching for the step number at position 0 proves the throw sounds in the step of the tap
    // itself; the 0.5 is vol1.
    EXPECT_EQ(throws[0].find(std::to_string(tapStep) + " sound 14 1 0 0.5 0 "), 0u) << throws[0];
    CInstance* bread = One(asset::obj_bread);
    ASSERT_NE(bread, nullptr);
    EXPECT_EQ(K().Var(bread, "visible"), 0);

    // A second tap during the swing is ignored.
    K().Step(3);
    // The tap is off centre but still meant for the swinging feeder. It must cause neither a
    // second throw, sound 14, nor a refusal, sound 18, so the two counts together stay at 1.
    Tap(kFeederX + 20, kFeederY - 15);
    EXPECT_EQ(K().Lines(" sound 14 ").size() + K().Lines(" sound 18 ").size(), 1u);
    EXPECT_EQ(K().Lines(" create obj_bread_add ").size(), 1u);
    // Five of the twelve steps are used up: one by the first tap, three by the wait and one by the
    // second tap.
    K().Step(12 - 5);
    EXPECT_EQ(K().Var(feeder, "mode"), 0) << "at rest after 12 steps";
    EXPECT_EQ(K().Var(feeder, "x"), kFeederX);
    EXPECT_EQ(K().Var(feeder, "y"), kFeederY);
    EXPECT_NEAR(K().Var(feeder, "image_xscale"), 1, 1e-6);

    // The roll lands: one landing sound, and in the step its frame is back at 0 the bread shows
    // where the roll lies, rounded, and the roll is gone.
    CInstance* roll = One(asset::obj_bread_add);
    ASSERT_NE(roll, nullptr);
    double lastX = 0, lastY = 0;
    for (int n = 0; n < 60 && !K().Instances(asset::obj_bread_add).empty(); ++n) {
        // The position is read before each step because the roll is gone after the one in which it
        // lands. The loop's condition also guards the pointer, which is good only while the
        // instance exists.
        lastX = K().Var(roll, "x"), lastY = K().Var(roll, "y");
        EXPECT_EQ(K().Var(bread, "visible"), 0);
        K().Step(1);
    }
    ASSERT_TRUE(K().Instances(asset::obj_bread_add).empty());
    EXPECT_EQ(K().Var(bread, "visible"), 1);
    // The bread appears one pixel to the right of where the roll was at the end of the step
    // before. nearbyint sends halves to the even number, as the game's own round does.
    EXPECT_EQ(K().Var(bread, "x"), std::nearbyint(lastX + 1));
    EXPECT_EQ(K().Var(bread, "y"), std::nearbyint(lastY));
    // The landing place is only held to within 12 pixels of the usual spot at 787, 713.
    EXPECT_NEAR(K().Var(bread, "x"), 787, 12);
    EXPECT_NEAR(K().Var(bread, "y"), 713, 12);
    const std::vector<std::string> landing = K().Lines(" sound 17 ");
    ASSERT_EQ(landing.size(), 1u);
    EXPECT_NEAR(Field(landing[0], 5), 0.4, 1e-9) << landing[0];
}

TEST_F(Counter, TheFlyingRollSoundsOnceAndLandsInTheStepItsFallPassesBothMarks) {
    K().SetGlobal("day", 2);
    K().Start();
    struct Case {
        double y, vspeed;
        int landsAfter;  // Steps until it lies (mode 3)
    };
    // From 679 one fall passes 680 and 700 at once: sound and landing in the same Step. From 681 at
    // rest it sounds at once and lands five Steps later, sounding no more.
    for (const Case& c : {Case{679, 30, 2}, Case{681, -2, 6}}) {
        SCOPED_TRACE(c.y);
        K().ClearRecord();
        CInstance* roll = K().Create(asset::obj_bread_add, 600, c.y, -8);
        ASSERT_NE(roll, nullptr);
        // The roll is put straight into its fall. A frozen animation, no sideways speed and a
        // switched-off alarm leave the fall as the one thing that can bring it to mode 3.
        K().SetVar(roll, "mode", 2);
        K().SetVar(roll, "image_speed", 0);
        K().SetVar(roll, "image_index", 9);
        K().SetVar(roll, "hspeed", 0);
        K().SetVar(roll, "vspeed", c.vspeed);
        game::SetAlarm(roll, 0, -1);
        int landed = -1;
        for (int n = 1; n <= 12 && landed < 0; ++n) {
            K().Step(1);
            if (K().Var(roll, "mode") == 3) landed = n;
        }
        // Instances move after their Step event. In the first case the first Step still sees 679,
        // the motion then carries the roll past 680 and 700, and the second Step meets both marks
        // at once.
        EXPECT_EQ(landed, c.landsAfter);
        EXPECT_EQ(K().Var(roll, "depth"), -4);
        // On landing the animation runs backwards from frame 9; the twelve steps below are enough
        // for it to reach 0, where the roll ends.
        EXPECT_EQ(K().Var(roll, "image_speed"), -1);
        K().Step(12);
        EXPECT_EQ(K().Lines(" sound 17 ").size(), 1u);
        // The roll was created directly, without the feeder, so there is no hidden bread for it to
        // show.
        EXPECT_TRUE(K().Instances(asset::obj_bread_add).empty()) << "no bread: the roll only ends";
    }
}

TEST_F(Counter, TheFeederRefusesWhileABreadIsBeingMadeAndPointsAtIt) {
    K().SetGlobal("day", 2);
    K().Start();
    CInstance* bread = ServeBread();
    ASSERT_NE(bread, nullptr);
    CInstance* feeder = One(asset::obj_bread_3);
    K().Step(5);
    K().ClearRecord();
    Tap(kFeederX, kFeederY);
    EXPECT_EQ(K().Lines(" sound 18 ").size(), 1u);
    EXPECT_EQ(K().Lines(" create obj_bread_add ").size(), 0u);
    const std::vector<std::string> rings = K().Lines(" create obj_circle_hint ");
    ASSERT_EQ(rings.size(), 1u);
    // The ring marks the place where a bread lies while it is being made.
    EXPECT_NE(rings[0].find(" 787 713 -10"), std::string::npos) << rings[0];
    EXPECT_EQ(K().Var(feeder, "mode"), -1);
    // Shrunk to 0.8 in the tap's Begin Step; its Step already starts the recovery.
    std::vector<double> scales = {K().Var(feeder, "image_xscale")};
    for (int n = 0; n < 6; ++n) {
        K().Step(1);
        scales.push_back(K().Var(feeder, "image_xscale"));
    }
    // The scale gains 0.03 a step: 0.8 becomes 0.83 in the tap's own step and 0.98 five steps
    // later. The next gain would give 1.01, so it is held at 1, and the feeder returns to mode 0.
    const double expected[] = {0.83, 0.86, 0.89, 0.92, 0.95, 0.98, 1};
    for (int n = 0; n < 7; ++n) EXPECT_NEAR(scales[n], expected[n], 1e-6) << n;
    EXPECT_EQ(K().Var(feeder, "mode"), 0);

    // Two devices in one step: two buzzes and two rings.
    K().ClearRecord();
    K().Press(0, kFeederX, kFeederY);
    K().Press(1, kFeederX + 10, kFeederY);
    K().Step(1);
    K().Release(0);
    K().Release(1);
    EXPECT_EQ(K().Lines(" sound 18 ").size(), 2u);
    EXPECT_EQ(K().Lines(" create obj_circle_hint ").size(), 2u);

    // A fully rolled bread lets the next one come while it is still there.
    K().Step(10);
    // Setting the stage by hand leaves the old bread lying on the counter, so two breads are
    // counted after the throw.
    K().SetVar(bread, "roll", 9);
    K().ClearRecord();
    Tap(kFeederX, kFeederY);
    EXPECT_EQ(K().Lines(" sound 14 ").size(), 1u);
    EXPECT_EQ(K().Instances(asset::obj_bread).size(), 2u);
}

TEST_F(Counter, OnDayOneAtTwoMinutesTheFeederWaitsForTheLessonsSandwich) {
    K().SetGlobal("day", 1);
    K().Start();
    // The lesson's rule depends on this clock value, so the test makes sure the day really starts
    // with it.
    ASSERT_EQ(K().Var(One(asset::obj_oclock), "minutes"), 2);
    CInstance* bread = ServeBread();
    ASSERT_NE(bread, nullptr);
    ASSERT_NE(K().Create(asset::obj_roll_1, 1004, 674, -5), nullptr);
    // A full roll would normally let the feeder throw again, as the test before shows. The refusal
    // below must therefore come from the lesson and the sandwich that is still waiting.
    K().SetVar(bread, "roll", 9);
    // Lets the feeder's twelve-step swing run out, so the next tap isn't simply ignored.
    K().Step(12);
    K().ClearRecord();
    Tap(kFeederX, kFeederY);
    EXPECT_EQ(K().Lines(" sound 18 ").size(), 1u);
    EXPECT_TRUE(K().Lines(" create obj_bread_add ").empty());
    const std::vector<std::string> rings = K().Lines(" create obj_circle_hint ");
    ASSERT_EQ(rings.size(), 2u);
    EXPECT_NE(rings[0].find(" 787 713 -10"), std::string::npos) << rings[0];
    EXPECT_NE(rings[1].find(" 600 712 -10"), std::string::npos) << rings[1];
}

// A click whose press and release both arrive before one frame (a touchpad tap) still throws.
TEST_F(Counter, AQuickTapOnTheFeederThrowsARoll) {
    K().SetGlobal("day", 2);
    K().Start();
    K().Step(1);
    K().ClearRecord();
    K().Press(0, kFeederX, kFeederY);
    K().Release(0);
    K().Step(1);
    // The arguments are device 0 and the left button. A press and a release that arrive together
    // are spread over two frames: this frame reports the press alone and the next one the release,
    // so code that looks for either still sees it.
    EXPECT_EQ(K().CallReal("device_mouse_check_button_pressed", {0, 1}), 1);
    EXPECT_EQ(K().CallReal("device_mouse_check_button_released", {0, 1}), 0);
    EXPECT_EQ(K().Lines(" create obj_bread_add ").size(), 1u);
    EXPECT_EQ(K().Lines(" sound 14 ").size(), 1u);
    K().Step(1);
    EXPECT_EQ(K().CallReal("device_mouse_check_button_pressed", {0, 1}), 0);
    EXPECT_EQ(K().CallReal("device_mouse_check_button_released", {0, 1}), 1);
}

TEST_F(Counter, AtLevelOneTheFeederThrowsByItselfAndRefusesTaps) {
    K().SetGlobal("day", 2);
    K().SetGlobal("up_bread", 1);
    K().SetGlobal("vol1", 1);
    K().Start();
    // The feeder is made during the start, so its steps are counted from here.
    const int created = K().Steps();
    CInstance* feeder = One(asset::obj_bread_3);
    ASSERT_NE(feeder, nullptr);
    K().Step(3);
    Tap(kFeederX, kFeederY);
    EXPECT_EQ(K().Lines(" sound 18 ").size(), 1u);
    EXPECT_EQ(K().Var(feeder, "light_times"), 4);
    // Starts at 1 for the step of the tap itself, so the total covers sixteen steps, nine of them
    // lit.
    int lit = 1;
    for (int n = 0; n < 15; ++n) {
        K().Step(1);
        if (K().Var(feeder, "light") == 1) ++lit;
    }
    EXPECT_EQ(lit, 9);
    EXPECT_TRUE(K().Lines(" create obj_bread_add ").empty());
    // Nineteen steps have passed by now, 3 + 1 + 15, so eleven more lead to the thirtieth, in
    // which the feeder has to throw without a tap.
    K().Step(30 - (K().Steps() - created));
    const std::vector<std::string> extra = K().Lines(" sound 15 ");
    const std::vector<std::string> thrown = K().Lines(" sound 14 ");
    ASSERT_EQ(extra.size(), 1u);
    ASSERT_EQ(thrown.size(), 1u);
    EXPECT_EQ(StepOf(extra[0]), created + 30) << "the 30th step after the feeder's creation";
    EXPECT_EQ(StepOf(thrown[0]), created + 30);
    EXPECT_NEAR(Field(extra[0], 5), 0.4, 1e-9);
    // The prefix gathers sounds 14 and 15 into one list in the order they were played. Both fall
    // in the same step, so only their places in the list show that 15 came first.
    const std::vector<std::string> all = K().Lines(" sound 1");
    EXPECT_LT(std::find(all.begin(), all.end(), extra[0]), std::find(all.begin(), all.end(), thrown[0]));
    EXPECT_EQ(K().Lines(" create obj_bread_add ").size(), 1u);
    EXPECT_EQ(K().Var(feeder, "light"), 1);
}

// ---- the bread

TEST_F(Counter, ALongDragRollsTwoStagesAndADragDownTakesOneBackAndDropsTheQueue) {
    K().SetGlobal("day", 2);
    K().SetGlobal("vol1", 0.5);
    K().Start();
    CInstance* bread = ServeBread();
    ASSERT_NE(bread, nullptr);
    const double y0 = K().Var(bread, "y");
    K().ClearRecord();
    // Ten pixels of drag are worth one stage. Twenty give two: the first comes at once, from -1
    // for flat to 0, and the second waits in the queue for two steps.
    Drag(bread, {-20});
    EXPECT_EQ(K().Lines(" sound 16 ").size(), 1u);
    EXPECT_EQ(K().Var(bread, "roll"), 0);
    EXPECT_EQ(K().Var(bread, "y"), y0 + 2);
    EXPECT_EQ(K().Var(bread, "ycut"), 9);
    K().Step(1);
    EXPECT_EQ(K().Var(bread, "roll"), 0);
    K().Step(1);
    EXPECT_EQ(K().Var(bread, "roll"), 1) << "the second stage two steps later";
    // The bread moves down two pixels for each of these stages.
    EXPECT_EQ(K().Var(bread, "y"), y0 + 4);
    EXPECT_EQ(K().Var(bread, "ycut"), 15);
    const std::vector<std::string> sounds = RollSounds();
    ASSERT_EQ(sounds.size(), 2u);
    for (const std::string& s : sounds) {
        EXPECT_NEAR(Field(s, 5), 0.45, 1e-9) << s;
        EXPECT_GE(Field(s, 7), 0.9);
        EXPECT_LT(Field(s, 7), 1.1);
    }

    // Long again, then down before the queued stage comes.
    const double x = K().Var(bread, "x");
    // The pointer was left at y0 - 20, so this is another 24 pixels up: enough for two stages, of
    // which one comes at once and one is queued.
    const double pointer = y0 - 20 - 24;
    K().Move(0, x, pointer);
    K().Step(1);
    EXPECT_EQ(K().Var(bread, "roll"), 2);
    K().Move(0, x, pointer + 10);
    K().Step(1);
    EXPECT_EQ(K().Var(bread, "roll"), 1);
    EXPECT_EQ(K().Var(bread, "saved_rolls"), 0);
    // Longer than the two steps a queued stage would need, so a stage that had survived the drag
    // down would show here.
    K().Step(4);
    EXPECT_EQ(K().Var(bread, "roll"), 1);
    const std::vector<std::string> after = RollSounds();
    // Two stages from the first drag, one from the second and the one taken back; the last line is
    // the stage going down.
    ASSERT_EQ(after.size(), 4u);
    EXPECT_GE(Field(after[3], 7), 1.1) << "the roll-down's pitch";
    K().Release(0);
    K().Step(1);
    EXPECT_EQ(K().Var(bread, "rolling"), 0);
    EXPECT_EQ(K().Var(bread, "roll"), 1) << "a release keeps the stage";
}

TEST_F(Counter, StagesDraggedWhileAFillingIsInTheAirComeOneEveryTwoStepsAfterItLands) {
    K().SetGlobal("day", 2);
    K().Start();
    CInstance* bread = ServeBread();
    ASSERT_NE(bread, nullptr);
    K().SetVar(bread, "fill_3", 1);  // as the mayo box raises it before it throws
    // While this instance exists the bread holds its stages back and only counts them in
    // saved_rolls, two for the 20 pixels below.
    CInstance* thrown = K().Create(asset::obj_throw_mayo, 600, 500, -8);
    ASSERT_NE(thrown, nullptr);
    Drag(bread, {-20});
    EXPECT_EQ(K().Var(bread, "roll"), -1);
    EXPECT_EQ(K().Var(bread, "saved_rolls"), 2);
    K().Step(5);
    EXPECT_EQ(K().Var(bread, "roll"), -1) << "nothing rolls while the filling flies";
    // Removing the thrown filling stands in for its landing, so the wait ends at a moment the test
    // chooses.
    K().Call("instance_destroy", {double(thrown->id)});
    std::vector<double> rolls;
    for (int n = 0; n < 7; ++n) {
        K().Step(1);
        rolls.push_back(K().Var(bread, "roll"));
    }
    // The alarm re-armed every two steps: the stages come on its next firings.
    int first = -1;
    // Which step brings the first stage depends on where the bread's alarm stands when the filling
    // goes. The test therefore finds that step first and checks the two-step distance from there.
    for (int n = 0; n < 7 && first < 0; ++n)
        if (rolls[n] == 0) first = n;
    ASSERT_GE(first, 0);
    ASSERT_LT(first + 2, 7);
    EXPECT_EQ(rolls[first + 1], 0);
    EXPECT_EQ(rolls[first + 2], 1);
    EXPECT_EQ(rolls.back(), 1);
    EXPECT_EQ(K().Var(bread, "saved_rolls"), 0);
}

TEST_F(Counter, PressesWhilePausedOrBeforeAHandOverAreNotTaken) {
    K().SetGlobal("day", 2);
    K().Start();
    CInstance* bread = ServeBread();
    ASSERT_NE(bread, nullptr);
    const double x = K().Var(bread, "x"), y = K().Var(bread, "y");
    // A hidden pause object is what the bread takes as the game being paused.
    K().SetVar(One(asset::obj_pause), "visible", 0);
    K().ClearRecord();
    K().Press(0, x, y);
    K().Press(1, x, y);
    K().Step(1);
    K().Release(0);
    K().Release(1);
    EXPECT_TRUE(K().Lines(" sound 16 ").empty());
    // mo_i is the device that holds the bread, and -1 means none does.
    EXPECT_EQ(K().Var(bread, "mo_i"), -1);
    K().SetVar(One(asset::obj_pause), "visible", 1);
    K().Step(1);

    // Rolled up stage by stage to the full roll: the hand-over is armed, and presses in its two steps
    // are not taken.
    Drag(bread, {-10, -10, -10, -10, -10, -10, -10, -10, -10, -10});
    ASSERT_EQ(K().Var(bread, "roll"), 9);
    // The hand-over runs when this alarm reaches 0, two steps from now.
    EXPECT_EQ(game::Alarm(bread, 0), 2);
    K().Release(0);
    K().ClearRecord();
    // With two pixels down for a stage, ten stages put the bread about 20 pixels below where it
    // was served, so these presses are aimed at its present place.
    K().Press(0, x, y + 20);
    K().Press(1, x, y + 20);
    K().Step(1);
    EXPECT_TRUE(K().Lines(" sound 16 ").empty());
    EXPECT_EQ(K().Var(bread, "mo_i"), -1);
}

TEST_F(Counter, AFullBreadIsHandedOverAsARollWithItsFillings) {
    struct Case {
        double heater, fill5, rollFill5;
        int object;
        double depth;
    };
    // Without a heater, level -1, the bread becomes obj_roll_1; at levels 0 and 2 it becomes
    // obj_roll_2, at another depth. The fifth filling isn't copied as it is: 20 and 169 both
    // arrive as 3, while 0 stays 0.
    for (const Case& c : {Case{-1, 20, 3, asset::obj_roll_1, -5}, Case{0, 0, 0, asset::obj_roll_2, -8},
                          Case{2, 169, 3, asset::obj_roll_2, -8}}) {
        SCOPED_TRACE(c.heater);
        K().SetGlobal("day", 2);
        K().SetGlobal("up_heater", c.heater);
        K().Start();
        // With no free place the bread would unroll instead of being handed over.
        for (const char* g : {"place_heat_1", "place_heat_2", "place_heat_3"}) K().SetGlobal(g, 0);
        CInstance* bread = ServeBread();
        ASSERT_NE(bread, nullptr);
        // The 1.5 shows that an amount with a fraction is passed on without rounding.
        const double fills[] = {3, 1.5, 2, 1};
        for (int n = 0; n < 4; ++n) K().SetVar(bread, ("fill_" + std::to_string(n + 1)).c_str(), fills[n]);
        K().SetVar(bread, "fill_5", c.fill5);
        Drag(bread, {-10, -10, -10, -10, -10, -10, -10, -10, -10, -10});
        ASSERT_EQ(K().Var(bread, "roll"), 9);
        // Read now, because the bread no longer exists once the hand-over has run.
        const double x = K().Var(bread, "x"), y = K().Var(bread, "y");
        K().Release(0);
        K().Step(1);
        EXPECT_TRUE(K().Instances(c.object).empty());
        K().Step(1);
        EXPECT_TRUE(K().Instances(asset::obj_bread).empty());
        CInstance* roll = One(c.object);
        ASSERT_NE(roll, nullptr);
        // Made at the bread, then on its way to its place.
        EXPECT_EQ(K().Var(roll, "xstart"), x);
        EXPECT_EQ(K().Var(roll, "ystart"), y - 10);
        EXPECT_EQ(K().Var(roll, "depth"), c.depth);
        for (int n = 0; n < 4; ++n) EXPECT_EQ(K().Var(roll, ("fill_" + std::to_string(n + 1)).c_str()), fills[n]);
        EXPECT_EQ(K().Var(roll, "fill_5"), c.rollFill5);
        // The ring that marks taken places must not appear when a place was free.
        EXPECT_TRUE(K().Lines(" create obj_circle_hint ").empty());
        Restart();
    }
}

TEST_F(Counter, AtFeederLevelOneTheHandOverOrdersTheNextBread) {
    K().SetGlobal("day", 2);
    K().SetGlobal("up_bread", 1);
    K().Start();
    K().Step(30);
    std::vector<CInstance*> breads;
    // ServeBread can't be used here: it taps the feeder, which at this level refuses taps and
    // throws by itself at its thirtieth step. The loop waits for that roll to land.
    for (int n = 0; n < 60 && (breads.empty() || K().Var(breads[0], "visible") != 1); ++n) {
        K().Step(1);
        breads = K().Instances(asset::obj_bread);
    }
    ASSERT_EQ(breads.size(), 1u);
    CInstance* feeder = One(asset::obj_bread_3);
    Drag(breads[0], {-10, -10, -10, -10, -10, -10, -10, -10, -10, -10});
    K().Release(0);
    // The second of these steps runs the hand-over, which also sets the feeder's alarm.
    K().Step(2);
    EXPECT_EQ(K().Instances(asset::obj_roll_1).size(), 1u);
    EXPECT_EQ(game::Alarm(feeder, 0), 5) << "set to 6 by the hand-over, counted once since";
}

TEST_F(Counter, WithEveryPlaceTakenARingMarksThemAndTheBreadUnrollsByItself) {
    for (double heater : {-1.0, 1.0}) {
        SCOPED_TRACE(heater);
        K().SetGlobal("day", 2);
        K().SetGlobal("up_heater", heater);
        K().Start();
        // Both kinds of places are taken, so neither heater level finds a free one.
        for (const char* g : {"place1", "place2", "place3", "place_heat_1", "place_heat_2", "place_heat_3"})
            K().SetGlobal(g, 1);
        CInstance* bread = ServeBread();
        ASSERT_NE(bread, nullptr);
        const double y0 = K().Var(bread, "y");
        Drag(bread, {-10, -10, -10, -10, -10, -10, -10, -10, -10, -10});
        ASSERT_EQ(K().Var(bread, "roll"), 9);
        const int full = K().Steps();
        K().Release(0);
        const std::vector<std::string> rings = K().Lines(" create obj_circle_hint ");
        ASSERT_EQ(rings.size(), 1u);
        // The ring points at the places the roll would have gone to, which differ with and without
        // a heater.
        EXPECT_NE(rings[0].find(heater == -1 ? " 994 712 -20" : " 1223 720 -20"), std::string::npos) << rings[0];
        K().ClearRecord();
        // The bread loses one stage every two steps. From 9 down to -1 are ten stages and so
        // twenty steps: after nineteen it is at 0, and the next step makes it flat.
        K().Step(19);
        EXPECT_EQ(K().Var(bread, "roll"), 0);
        K().Step(1);
        EXPECT_EQ(K().Var(bread, "roll"), -1);
        EXPECT_EQ(K().Steps(), full + 20);
        EXPECT_EQ(K().Var(bread, "y"), y0);
        const std::vector<std::string> sounds = RollSounds();
        ASSERT_EQ(sounds.size(), 10u);
        for (const std::string& s : sounds) EXPECT_GE(Field(s, 7), 1.1) << s;
        // Once flat it must stay flat, with no further step down.
        K().Step(10);
        EXPECT_EQ(K().Var(bread, "roll"), -1);
        EXPECT_TRUE(K().Instances(asset::obj_roll_1).empty());
        Restart();
    }
}

TEST_F(Counter, TheBreadDrawsItsStageAndOnlyTheFillingsItStillShows) {
    K().SetGlobal("day", 2);
    K().Start();
    // With the places taken the full bread isn't handed over, so its last stage can still be
    // looked at.
    for (const char* g : {"place1", "place2", "place3"}) K().SetGlobal(g, 1);
    RecordDraws();
    CInstance* bread = ServeBread();
    ASSERT_NE(bread, nullptr);
    // Frames 0 to 3 for fillings 1 to 4 show in the expected lines which sprite belongs to which:
    // 94 to the first, 87 to the second, 92 to the third and 86 to the fourth. The fifth filling
    // has no frame; its 100 is the width cut from sprite 85.
    for (int n = 1; n <= 4; ++n) K().SetVar(bread, ("fill_" + std::to_string(n) + "_index").c_str(), n - 1);
    K().SetVar(bread, "fill_5", 100);
    auto drawsOfLastStep = [&] {
        std::vector<std::string> out;
        for (const std::string& l : K().Lines(" draw "))
            if (StepOf(l) == K().Steps()) {
                const double sprite = Field(l, 3);
                // Keeps the bread and its own layers; other things drawn in the same step would
                // upset the exact comparison.
                if (sprite == asset::spr_bread || (sprite >= 85 && sprite <= 94 && sprite != 88 && sprite != 89 && sprite != 90))
                    out.push_back(l.substr(l.find(" draw ") + 6));
            }
        return out;
    };
    K().Step(1);
    const double x = K().Var(bread, "x"), y = K().Var(bread, "y");
    // Formats numbers the way the recorder does, so that expected and recorded lines agree
    // character by character.
    auto at = [](double v) {
        std::ostringstream s;
        s << std::setprecision(12) << v;
        return s.str();
    };
    const std::string flatScale = at(1 + K().Var(bread, "scale"));
    EXPECT_EQ(drawsOfLastStep(),
              (std::vector<std::string>{
                  "draw_sprite_ext " + std::to_string(asset::spr_bread) + " 0 " + at(x) + " " + at(y) + " " + flatScale + " " + flatScale + " 0 16777215 1",
                  "draw_sprite 87 1 " + at(x) + " " + at(y - 16), "draw_sprite 86 3 " + at(x) + " " + at(y + 3),
                  "draw_sprite_part 85 0 0 0 100 28 " + at(x - 83) + " " + at(y - 1),
                  "draw_sprite 92 2 " + at(x) + " " + at(y + 40), "draw_sprite 94 0 " + at(x) + " " + at(y + 23)}));

    Drag(bread, {-10});
    const double y0 = K().Var(bread, "y");
    std::vector<std::string> d = drawsOfLastStep();
    ASSERT_FALSE(d.empty());
    // Once rolling starts the bread is drawn as a part of its sprite. Such a draw ignores the
    // sprite's origin, so the top left corner is given directly, 90 to the left and 72 above.
    EXPECT_EQ(d[0], "draw_sprite_part " + std::to_string(asset::spr_bread) + " 0 0 0 181 136 " + at(x - 90) + " " + at(y0 - 72));
    // Only the start of the line is compared, because the scales behind the position aren't under
    // test. The rolled part climbs 8 pixels a stage against the bread: +60 at stage 0, 60 - 64 =
    // -4 at stage 8 and -12 at stage 9.
    EXPECT_EQ(d.back().rfind("draw_sprite_ext 93 0 " + at(x) + " " + at(y0 + 60) + " ", 0), 0u) << d.back();

    // Picks up where the drag above left the pointer. Eight moves of ten pixels then take the
    // bread from stage 0 to stage 8.
    double pointer = y - 10;
    for (int n = 0; n < 8; ++n) {
        pointer -= 10;
        K().Move(0, x, pointer);
        K().Step(1);
    }
    ASSERT_EQ(K().Var(bread, "roll"), 8);
    const double y8 = K().Var(bread, "y");
    d = drawsOfLastStep();
    // By now the roll has passed the other fillings, and they are no longer drawn; the pickles go
    // last.
    ASSERT_EQ(d.size(), 3u) << "the bread, the pickles, the rolled part";
    EXPECT_EQ(d[0], "draw_sprite_part " + std::to_string(asset::spr_bread) + " 0 0 0 181 55 " + at(x - 90) + " " + at(y8 - 72));
    EXPECT_EQ(d[1], "draw_sprite 87 1 " + at(x) + " " + at(y8 - 16));
    EXPECT_EQ(d[2].rfind("draw_sprite_ext 93 8 " + at(x) + " " + at(y8 - 4) + " ", 0), 0u) << d[2];

    // Far more than one stage's worth, yet the bread stops at 9, and from there on the roll alone
    // is drawn.
    K().Move(0, x, pointer - 200);
    K().Step(1);
    ASSERT_EQ(K().Var(bread, "roll"), 9);
    const double y9 = K().Var(bread, "y");
    d = drawsOfLastStep();
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(d[0].rfind("draw_sprite_ext 93 9 " + at(x) + " " + at(y9 - 12) + " ", 0), 0u) << d[0];
    K().Release(0);
}

TEST_F(Counter, OnDayOneTheLessonKeepsTheBreadFlatUntilTheBoxesAreFull) {
    K().SetGlobal("day", 1);
    K().Start();
    CInstance* spawner = One(asset::obj_zbayen);
    ASSERT_NE(spawner, nullptr);
    // Keeps the lesson open; while it is, the amounts in the boxes of the bread decide whether it
    // may roll.
    K().SetVar(spawner, "done_learn", 0);
    CInstance* bread = ServeBread();
    ASSERT_NE(bread, nullptr);
    const double fills[] = {3, 3, 2, 0};
    for (int n = 0; n < 4; ++n) K().SetVar(bread, ("fill_" + std::to_string(n + 1)).c_str(), fills[n]);
    K().ClearRecord();
    // Two fingers at once: each press sounds and rings; the later device holds the bread.
    const double x = K().Var(bread, "x"), y = K().Var(bread, "y");
    K().Press(0, x, y);
    K().Press(1, x + 5, y);
    K().Step(1);
    EXPECT_EQ(K().Var(bread, "mo_i"), 1);
    EXPECT_EQ(K().Lines(" sound 16 ").size(), 2u);
    const std::vector<std::string> rings = K().Lines(" create obj_circle_hint ");
    ASSERT_EQ(rings.size(), 4u);
    for (int n : {0, 2}) {
        EXPECT_NE(rings[n].find(" 664 591 -10"), std::string::npos) << rings[n];
        EXPECT_NE(rings[n + 1].find(" 819 591 -10"), std::string::npos) << rings[n + 1];
    }
    // The moves use device 1, which holds the bread. They would be worth two stages if rolling
    // were allowed.
    K().Move(1, x + 5, y - 10);
    K().Step(1);
    K().Move(1, x + 5, y - 20);
    K().Step(1);
    EXPECT_EQ(K().Var(bread, "roll"), -1);
    K().Release(0);
    K().Release(1);
    K().Step(1);
    EXPECT_TRUE(K().Lines(" create obj_how_to_wrap ").empty()) << "a press that could not roll is no drag";

    // With the lesson done, every second short drag shows how to roll; not while one shows.
    K().SetVar(spawner, "done_learn", 1);
    // The second short drag brings the hint. The fourth would be due for another, but the first
    // hint is still showing, so the total below stays at one.
    for (int n = 0; n < 4; ++n) {
        Drag(bread, {-10});
        K().Release(0);
        K().Step(1);
        if (n == 1) {
            const std::vector<std::string> hints = K().Lines(" create obj_how_to_wrap ");
            ASSERT_EQ(hints.size(), 1u);
            EXPECT_NE(hints[0].find(" 788 785 -5"), std::string::npos) << hints[0];
        }
    }
    EXPECT_EQ(K().Lines(" create obj_how_to_wrap ").size(), 1u);
    EXPECT_EQ(K().Var(bread, "how_clicks"), 1);
}

// ---- texts

TEST_F(Counter, TheStationsTextsAreTheGamesOwn) {
    // One line per language, in the order of the language numbers. The loop below indexes this
    // list up to kLanguages, so a new language needs its line here. The Arabic one is written in
    // shaped letter forms and in display order, the way it is drawn from left to right.
    const char* hints[] = {
        "kavrasto \uFEB6\uFE97\u0648\uFEAA\uFEE7\uFE8E\uFEB3 \uFECA\uFEE8\uFEBB\u0627",
        "Make a Kavrasto Sandwich",
        "Haz un s\u00E1ndwich de kavrasto",
        "Pr\u00E9pare un sandwich kavrasto",
        "Fa\u00E7a um sandu\u00EDche de kavrasto",
        "Mach ein Dravik-Sandwich",
        "Prepara un panino kavrasto",
        "Bir Dravik Sandvi\u00E7i Yap",
        "kavrasto \u0938\u0948\u0902\u0921\u0935\u093F\u091A \u092C\u0928\u093E\u090F\u0902",
        "\u0421\u0434\u0435\u043B\u0430\u0439 kavrasto",
        "\u5236\u4F5Ckavrasto\u4E09\u660E\u6CBB",
        "kavrasto\u30B5\u30F3\u30C9\u3092\u4F5C\u308B",
        "kavrasto \uC0CC\uB4DC\uC704\uCE58\uB97C \uB9CC\uB4E4\uB2E4",
        "Buat Sandwich Kavrasto",
    };
    // Hindi is stored as its shaped glyphs: its line in reading order is the one the texts keep.
    const TextTables texts = ContentTexts_Read(VH_CONTENT_DIR);
    for (int lang = 0; lang < text::kLanguages; ++lang)
        EXPECT_EQ(lang == texts.shaped.language ? texts.shaped.logical.at("make_hint") : std::string(text::make_hint[lang]),
                  hints[lang])
            << lang;
    // The shaped Hindi line isn't compared glyph by glyph; it only has to begin with the same
    // Latin word.
    EXPECT_EQ(text::make_hint[size_t(texts.shaped.language)].rfind("kavrasto ", 0), 0u);
    EXPECT_STREQ(kHeatingSoundPrefix, "snd_heating_");
    // The prefix plus the place's number has to name an existing sound, and the three must have
    // consecutive numbers. A name that isn't found gives -1 and fails here.
    for (int place = 1; place <= 3; ++place)
        EXPECT_EQ(K().CallReal("asset_get_index", {(std::string(kHeatingSoundPrefix) + std::to_string(place)).c_str()}),
                  asset::snd_heating_1 + place - 1);
}

}  // namespace
}  // namespace VH_UNITY_ID
