// Touch gestures as a game receives them: SDL finger and mouse events drained by the window's message
// pump, latched by the step's input phase, recognised at the start of the mouse pass and delivered
// to objects with Gesture events, their maps read through `event_data`. The runner's clock is set
// frame by frame, so held times and speeds are exact.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runner/core/builtin_variable_table.h"
#include "runner/core/instance_lists.h"
#include "runner/input/input.h"
#include "runner/input/input_state.h"
#include "runner/shell/game_end_cleanups.h"
#include "runner/shell/instance_commands.h"
#include "runner/shell/main_loop.h"
#include "runner/shell/window.h"
#include "runner/sys/display_dpi.h"
#include "runner/sys/gestures/gesture.h"
#include "runner/sys/gestures/gesture_builtins.h"
#include "runner/sys/gestures/gesture_two_finger.h"
#include "runner/sys/gestures/gesture_update.h"
#include "tests/input/builtin_call.h"
#include "tests/shell/async_map_read.h"
#include "tests/shell/fake_clock.h"
#include "tests/shell/room_game_fixture.h"
#include "tests/shell/sdl_input.h"
#include "tests/support/sprite_facts_table.h"

namespace VH_UNITY_ID {

namespace {

using calltest::Args;
using calltest::Call;
using calltest::CallNumber;
using gametest::Num;
using roomgame::Actions;

constexpr int kWidth = 640, kHeight = 480;
// Waits are counted in these frames: the default drag time of 0.16 s is 8 of them and the default
// double-tap time of 0.1 s is 5.
constexpr int64_t kFrame = 20000;  // microseconds
// Instance ids given to the placed instances in StartGame. They are used later to look the
// instances up and to tell whose event was recorded.
constexpr int32_t kPad = 100001, kWatcher = 100002;

// The values are the event subnumbers under event type 13, so the order matters. An instance's own
// event is n and the global one is 64 + n: a pinch start is 6 and its global form 70. kRotateEnd
// (12) also serves as the upper bound of the loops in StartGame.
enum Event {
    kTap = 0, kDoubleTap, kDragStart, kDragging, kDragEnd, kFlick,
    kPinchStart, kPinchIn, kPinchOut, kPinchEnd, kRotateStart, kRotating, kRotateEnd,
};

// One event as the instance's code saw it.
struct Seen {
    int32_t instance;
    int number;
    // Handle of the event's map. The map is gone by the next frame, so the numbers a test needs
    // are copied into `values` while the event runs.
    int32_t map;
    int size;  // entries of the map
    std::map<std::string, double> values;
    // A missing key reads as NAN, which equals no number, so an expectation on an absent entry
    // fails instead of passing against a default of 0. The lookup inserts nothing.
    double operator[](const char* key) const {
        auto it = values.find(key);
        return it == values.end() ? NAN : it->second;
    }
};

// Record tries these keys on each map and stores those it finds. A gesture's map need not have
// them all.
constexpr const char* kKeys[] = {"tapcount", "isflick", "touch", "posX", "posY", "rawposX", "rawposY",
                                 "guiposX", "guiposY", "rawstartposX", "rawstartposY", "relativescale",
                                 "absolutescale", "relativeangle", "absoluteangle", "rawposX1", "rawposX2"};

// Runs a small game with a fake clock and a hidden window. A test pushes SDL finger events, Frame
// takes them through the pump, the input phase and one step, and the actions installed by
// StartGame append what each instance receives to `seen`. StartGame has to come before any frame
// that expects events.
class Gestures : public roomgame::RunningGame {
protected:
    void SetUp() override {
        RunningGame::SetUp();
        // The variable table outlives a single test, so it is filled just the first time. Record
        // needs it to find `event_data`.
        if (BuiltinVar_Count() == 0) BuiltinVar_InitTable();
        ASSERT_TRUE(Platform_InitVideo());
        window = SDL_CreateWindow("gestures", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        // Creating the window can queue events of its own. They are dropped here so that the first
        // frame sees what the test pushed and nothing else.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        sdlinput::Restart();
        Window_SetSizesForTest(kWidth, kHeight, kWidth, kHeight);
        // The distances and speeds in the tests are worked out in pixels for 96 dpi. With another
        // value they would not hold, so setup stops here.
        ASSERT_EQ(Display_GetDpiX(), 96.0f);  // 0.1 inch is 9.6 pixels
        // The table is emptied first, so the gesture built-ins are the ones a lookup by name can
        // reach in these tests.
        Builtin_FreeTable();
        Gesture_RegisterBuiltins();
        // The origin in the middle and the inclusive right and bottom edge of 63 make an instance
        // at (100, 100) reach to 131 on both axes, which is what decides whether a touch hits the
        // pad.
        TestSprite box;
        box.width = box.height = 64;
        box.xOrigin = box.yOrigin = 32;
        box.bbox.right = box.bbox.bottom = 63;
        SpriteFacts_Set(0, box);
    }
    // Takes back what SetUp left in shared state: sprite row 0, the built-in table and the SDL
    // input. The base class is set up first and torn down last.
    void TearDown() override {
        Gesture_Shutdown();
        Run_EndGame();
        SpriteFacts_Clear();
        Builtin_FreeTable();
        sdlinput::Restart();
        // A finger a test left down must not reach the next test's first frames.
        for (int device = 0; device < kInputDevices; ++device) IO_ClearMouse(device);
        SDL_DestroyWindow(window);
        RunningGame::TearDown();
    }

    // "pad" (64 x 64 around its position) has every gesture event, "watcher" (far away) only the
    // global ones.
    void StartGame(bool withEvents = true) {
        // The pad is given both forms of the 13 gestures and the watcher the global form. With
        // `withEvents` false both objects exist but have no events.
        std::vector<std::pair<int, int>> own, global;
        for (int n = 0; n <= kRotateEnd; ++n) {
            own.push_back({13, n});
            own.push_back({13, 64 + n});
            global.push_back({13, 64 + n});
        }
        g.AddObject("pad", -1, withEvents ? own : std::vector<std::pair<int, int>>{});
        g.AddObject("watcher", -1, withEvents ? global : std::vector<std::pair<int, int>>{});
        for (auto& o : g.objects) o->spriteIndex = 0;
        g.LoadObjects();
        g.AddRoom("room", {g.Placed(0, kPad), g.Placed(1, kWatcher)});
        Run_StartGame();
        // The instances exist only once the game has started, so they are moved here. The watcher
        // ends up far from the touches, which means that whatever it receives came as a global
        // event.
        Instance_FindById(kPad)->SetPosition(100, 100);
        Instance_FindById(kWatcher)->SetPosition(600, 440);
        for (const char* object : {"pad", "watcher"})
            for (int n = 0; n <= kRotateEnd + 64; ++n)
                Actions()[std::string(object) + ":13," + std::to_string(n)] = [this, n](CInstance* self) {
                    // n runs straight from 0 to 76, so 13 to 63 get a recorder as well, though
                    // neither object has events with those numbers.
                    Record(self, n);
                };
    }
    // Runs inside the event, while `event_data` still names a live map. The handle comes back as a
    // real and is cut to an integer before the map is read.
    void Record(CInstance* self, int number) {
        RValue v{};
        EXPECT_TRUE(BuiltinVar_Get(self, BuiltinVar_FindByName("event_data"), 0, &v));
        const int32_t map = int32_t(v.real);
        Seen s{self->id, number, map, asynctest::MapSize(map), {}};
        for (const char* key : kKeys)
            if (auto value = asynctest::MapNumber(s.map, key)) s.values[key] = *value;
        seen.push_back(s);
    }

    // One turn of the frame loop at the next clock time; returns what the instances received.
    std::vector<Seen> Frame(int64_t elapsed = kFrame) {
        // The clock moves before the messages are pumped, so input pushed since the last call is
        // handled at the new time. Pumping, latching and stepping must stay in this order: a step
        // run before the latch would work with the previous frame's input.
        shelltest::FakeClock::Now() += elapsed;
        // Dropping the earlier records makes the return value hold this frame's events alone. It
        // is a copy, so a later Frame does not change it.
        seen.clear();
        Window_ProcessMessages();
        Run_StepIO();
        g.RunSteps(1);
        return seen;
    }
    // The frames until `seconds` have passed, with what they received.
    std::vector<Seen> Wait(double seconds) {
        std::vector<Seen> all;
        // Time is rounded up to whole frames: 0.06 s gives three, at t = 0, 20000 and 40000, and
        // 0.05 s would give three as well.
        for (int64_t t = 0; t < int64_t(seconds * 1e6); t += kFrame)
            for (const Seen& s : Frame()) all.push_back(s);
        return all;
    }

    void Finger(uint32_t type, SDL_FingerID id, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.windowID = SDL_GetWindowID(window);
        e.tfinger.fingerId = id;
        // SDL finger positions are fractions of the window. Aiming at the middle of the pixel
        // keeps the way back exact: 110 becomes 110.5 / 640, which scales to 110.5 and truncates
        // to 110, where a bare 110 / 640 could round down to 109.
        e.tfinger.x = (float(x) + 0.5f) / kWidth;
        e.tfinger.y = (float(y) + 0.5f) / kHeight;
        sdlinput::Push(e);
    }
    void Down(SDL_FingerID id, int x, int y) { Finger(SDL_FINGERDOWN, id, x, y); }
    void Move(SDL_FingerID id, int x, int y) { Finger(SDL_FINGERMOTION, id, x, y); }
    void Up(SDL_FingerID id, int x, int y) { Finger(SDL_FINGERUP, id, x, y); }

    // A touch at (x, y) held `seconds` (to the frame) and lifted.
    std::vector<Seen> Touch(int x, int y, double seconds) {
        // The press is seen by the first frame of the wait and the lift by one more frame, so a
        // touch of 0.06 s takes four frames.
        Down(1, x, y);
        std::vector<Seen> all = Wait(seconds);
        Up(1, x, y);
        for (const Seen& s : Frame()) all.push_back(s);
        return all;
    }

    // The pad's own events and the watcher's global ones, as (instance, number) pairs.
    static std::vector<std::pair<int32_t, int>> Numbers(const std::vector<Seen>& events) {
        std::vector<std::pair<int32_t, int>> out;
        for (const Seen& s : events) out.push_back({s.instance, s.number});
        return out;
    }
    // Picks one event number on one instance. Global events have to be asked for as 64 + n,
    // usually on the watcher.
    static std::vector<Seen> Only(const std::vector<Seen>& events, int number, int32_t instance = kPad) {
        std::vector<Seen> out;
        for (const Seen& s : events)
            if (s.number == number && s.instance == instance) out.push_back(s);
        return out;
    }

    shelltest::FakeClock clock;
    SDL_Window* window = nullptr;
    roomgame::Game g;
    std::vector<Seen> seen;
};

using Pairs = std::vector<std::pair<int32_t, int>>;

TEST_F(Gestures, AShortTouchTapsInTheFrameOfReleaseOrAfterTheDoubleTapTimeWithoutCounting) {
    StartGame();
    ASSERT_TRUE(Frame().empty());
    // Held for three frames and lifted in the fourth, which stays below the 0.16 s that would turn
    // the touch into a drag.
    const std::vector<Seen> tap = Touch(110, 90, 0.06);
    // Own event, then the global one on every instance that has it.
    ASSERT_EQ(Numbers(tap), (Pairs{{kPad, kTap}, {kPad, 64 + kTap}, {kWatcher, 64 + kTap}}));
    for (const Seen& s : tap) {
        // The own event and the two global ones are handed the same map.
        EXPECT_EQ(s.map, tap[0].map);
        EXPECT_EQ(s["tapcount"], 1);
        EXPECT_EQ(s["touch"], 0);
        // The room fills the window: room, window and GUI coordinates agree.
        for (const char* key : {"posX", "rawposX", "guiposX", "rawstartposX"}) EXPECT_EQ(s[key], 110) << key;
        for (const char* key : {"posY", "rawposY", "guiposY", "rawstartposY"}) EXPECT_EQ(s[key], 90) << key;
    }
    // With counting on the tap has already been given, so the end of the double-tap time must not
    // bring a second one.
    EXPECT_TRUE(Wait(0.2).empty());

    // With counting off, a single tap is held back until it is certain that no second touch will
    // make it a double tap.
    Call("gesture_tap_count", Args{Num(0)});
    EXPECT_TRUE(Touch(110, 90, 0.06).empty());
    // The release frame's time plus 0.1 s is not yet past the double-tap time.
    EXPECT_TRUE(Wait(0.1).empty());
    // Five frames after the release exactly 0.1 s has passed and the tap still waits. This sixth
    // frame, at 0.12 s, is the first beyond the limit.
    const std::vector<Seen> late = Frame();
    ASSERT_EQ(Numbers(late), (Pairs{{kPad, kTap}, {kPad, 64 + kTap}, {kWatcher, 64 + kTap}}));
    EXPECT_EQ(late[0]["tapcount"], 1);
}

TEST_F(Gestures, TwoQuickTapsCountTwoThenDoubleTapOrOnlyDoubleTapWithoutCounting) {
    StartGame();
    struct Case {
        bool counting;
        Pairs first, second;
    };
    // With counting, the first tap is reported at once, so the second touch yields a tap and then
    // the double tap. Without it the first touch stays silent and the pair yields a lone double
    // tap.
    const Case cases[] = {
        {true, {{kPad, kTap}}, {{kPad, kTap}, {kPad, kDoubleTap}}},
        {false, {}, {{kPad, kDoubleTap}}},
    };
    for (const Case& c : cases) {
        Call("gesture_tap_count", Args{Num(c.counting)});
        // Leaves out the global events, which would otherwise repeat each result for both
        // instances.
        const auto own = [](const std::vector<Seen>& all) {
            std::vector<Seen> out;
            for (const Seen& s : all)
                if (s.number < 64) out.push_back(s);
            return out;
        };
        const std::vector<Seen> first = own(Touch(100, 100, 0.04));
        EXPECT_EQ(Numbers(first), c.first) << c.counting;
        // The second press arrives one frame (0.02 s) after the first release and about 2.2 pixels
        // away, well inside the 9.6 pixels that 0.1 inch comes to.
        const std::vector<Seen> second = own(Touch(102, 101, 0.04));  // within 0.1 s and 0.1 inch
        EXPECT_EQ(Numbers(second), c.second) << c.counting;
        if (c.counting && second.size() == 2) {
            EXPECT_EQ(second[0]["tapcount"], 2);
        }
        // The wait checks that no late tap follows, and it also outlasts the double-tap time, so
        // the next case's first touch is not paired with this one.
        EXPECT_TRUE(own(Wait(0.3)).empty()) << c.counting;
    }
}

TEST_F(Gestures, WithoutCountingASecondTouchFarAwayGivesTheWaitingTapWhereTheFirstWasLifted) {
    StartGame();
    Call("gesture_tap_count", Args{Num(0)});
    EXPECT_TRUE(Touch(100, 100, 0.04).empty());
    Down(1, 300, 300);  // 2.9 inches away, within the double-tap time
    // The far touch can no longer complete a double tap, so the waiting tap is given in the frame
    // of that press instead of after the remaining time. It carries the first touch's position and
    // a count of 1.
    const std::vector<Seen> tap = Only(Frame(), kTap);
    ASSERT_EQ(tap.size(), 1u);
    EXPECT_EQ(tap[0]["rawposX"], 100);
    EXPECT_EQ(tap[0]["tapcount"], 1);
}

TEST_F(Gestures, AHeldTouchDragsAndFlicksWhenReleasedFasterThanTheFlickSpeed) {
    StartGame();
    struct Case {
        int pixelsPerFrame;  // 6 pixels in 0.02 s is about 3.1 inches a second, 2 about 1
        int isFlick;
    };
    // The speeds lie on both sides of the default flick speed of 2 inches a second: 6 pixels a
    // frame is 300 a second, and 300 / 96 is 3.125, while 2 pixels a frame gives 1.04.
    for (const Case c : {Case{0, 0}, Case{2, 0}, Case{6, 1}}) {
        Down(1, 100, 100);
        // Ten frames go past the 0.16 s drag time. The drag starts on time alone, as the finger
        // has not moved yet, and so its position is still 100.
        const std::vector<Seen> held = Wait(0.2);
        const std::vector<Seen> starts = Only(held, kDragStart);
        ASSERT_EQ(starts.size(), 1u) << c.pixelsPerFrame;
        EXPECT_EQ(starts[0]["rawposX"], 100);
        EXPECT_TRUE(Only(held, kTap).empty());
        int x = 100;
        std::vector<Seen> moving;
        for (int f = 0; f < 3; ++f) {
            x += c.pixelsPerFrame;
            Move(1, x, 100);
            for (const Seen& s : Frame()) moving.push_back(s);
        }
        // Dragging is sent for frames in which the finger moved. A resting finger gives none,
        // although its drag has begun and will still end.
        EXPECT_EQ(Only(moving, kDragging).size(), c.pixelsPerFrame ? 3u : 0u);
        Up(1, x, 100);
        std::vector<Seen> end;
        for (const Seen& s : Frame())
            if (s.instance == kPad && s.number < 64) end.push_back(s);
        // The drag end comes before the flick, and its own `isflick` entry already says whether a
        // flick follows.
        ASSERT_EQ(Numbers(end), c.isFlick ? (Pairs{{kPad, kDragEnd}, {kPad, kFlick}}) : (Pairs{{kPad, kDragEnd}}))
            << c.pixelsPerFrame;
        EXPECT_EQ(end[0]["isflick"], c.isFlick);
        EXPECT_EQ(end[0]["rawposX"], x);
        // Keeps the next case's press at the same spot outside the double-tap time of this
        // release.
        Wait(0.2);
    }
}

TEST_F(Gestures, AnInstanceMadeByTheTapsCodeMissesItAndTheMapIsGoneNextFrame) {
    StartGame();
    // Replaces the recorder for the pad's own tap, so it has to call Record itself. The own event
    // comes before the global ones, which makes the first record the moment to create the
    // instance. The size check keeps a created instance from creating another if it did receive
    // the tap.
    Actions()["pad:13,0"] = [this](CInstance* self) {
        Record(self, kTap);
        if (seen.size() == 1) Command_CreateInstanceDepth(0, 100, 100, 0);
    };
    const std::vector<Seen> tap = Touch(100, 100, 0.04);
    ASSERT_FALSE(tap.empty());
    for (const Seen& s : tap) EXPECT_TRUE(s.instance == kPad || s.instance == kWatcher) << s.instance;
    // Still the pad's two events and the watcher's one: the new instance joined neither the own
    // nor the global delivery.
    EXPECT_EQ(tap.size(), 3u);
    EXPECT_EQ(tap[0].size, 21);
    Frame();
    // A size of -1 is what the helper gives for a handle that no longer names a map.
    EXPECT_EQ(asynctest::MapSize(tap[0].map), -1);
}

TEST_F(Gestures, FingersMovingApartPinchOutAndLiftingOneEndsThePinch) {
    StartGame();
    // Both fingers land right of the pad's box, so the test reads the global events on the
    // watcher.
    Down(1, 200, 240);
    Down(2, 300, 240);
    std::vector<Seen> all = Wait(0.3);
    EXPECT_TRUE(Only(all, 64 + kPinchStart, kWatcher).empty()) << "resting fingers start no pinch";
    EXPECT_TRUE(Only(all, 64 + kRotateStart, kWatcher).empty()) << "nor a rotate";
    all.clear();
    // Each step moves both fingers 10 pixels outwards, so the separation goes from 100 to 120,
    // 140, 160 and 180.
    for (int step = 1; step <= 4; ++step) {
        Move(1, 200 - 10 * step, 240);
        Move(2, 300 + 10 * step, 240);
        for (const Seen& s : Frame()) all.push_back(s);
    }
    const std::vector<Seen> start = Only(all, 64 + kPinchStart, kWatcher);
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0].size, 23);
    EXPECT_EQ(start[0]["relativescale"], 1);
    EXPECT_EQ(start[0]["absolutescale"], 1);
    const std::vector<Seen> out = Only(all, 64 + kPinchOut, kWatcher);
    ASSERT_GE(out.size(), 2u);
    // Starting from 1, the scale at the pinch start, each absolute scale must be larger than the
    // one before it.
    double last = 1;
    for (const Seen& s : out) {
        EXPECT_GT(s["relativescale"], 1);
        EXPECT_GT(s["absolutescale"], last);
        last = s["absolutescale"];
    }
    // Made after the first move, the pinch starts at the second, 140 pixels apart.
    EXPECT_NEAR(out.back()["absolutescale"], 180.0 / 140.0, 1e-4);
    // The finger is lifted where it already was, so the release adds no movement of its own.
    Up(2, 340, 240);
    const std::vector<Seen> end = Only(Frame(), 64 + kPinchEnd, kWatcher);
    ASSERT_EQ(end.size(), 1u);
    // The end event carries scales of 1, not the last scale the pinch reached.
    EXPECT_EQ(end[0]["relativescale"], 1);
    EXPECT_EQ(end[0]["absolutescale"], 1);
}

// Adds turning a pair of fingers about the window's centre. Place puts or moves both fingers for
// one angle, and Turn plays a series of angles at one frame each.
class GestureRotation : public Gestures {
protected:
    // Fingers 100 pixels either side of (320, 240) on a line at `degrees` (0 down the window).
    void Place(double degrees, bool down) {
        const double r = degrees * M_PI / 180.0;
        // Sine goes to x and cosine to y, so 0 degrees has the second finger straight below the
        // first. At -40 degrees the offsets are -64 and 77: finger 1 at (384, 163) and finger 2 at
        // (256, 317). Rounding to whole pixels makes the angle uneven by a fraction of a degree.
        const int dx = int(std::lround(100 * std::sin(r))), dy = int(std::lround(100 * std::cos(r)));
        if (down) {
            Down(1, 320 - dx, 240 - dy);
            Down(2, 320 + dx, 240 + dy);
        } else {
            Move(1, 320 - dx, 240 - dy);
            Move(2, 320 + dx, 240 + dy);
        }
    }
    std::vector<Seen> Turn(double from, double step, int frames) {
        std::vector<Seen> all;
        for (int f = 1; f <= frames; ++f) {
            // Counting from 1 leaves out the starting angle, where the fingers already are.
            // Turn(-40, 2, 35) therefore plays -38 up to 30.
            Place(from + step * f, false);
            for (const Seen& s : Frame()) all.push_back(s);
        }
        return all;
    }
};

TEST_F(GestureRotation, TurningThroughZeroRotatesBySmallPositiveStepsAndEndsWithTheSum) {
    StartGame();
    Place(-40, true);
    // Gives the presses a frame of their own, so the first turn is seen as a movement of fingers
    // already down.
    Frame();
    const std::vector<Seen> all = Turn(-40, 2, 35);  // to +30 degrees
    ASSERT_EQ(Only(all, 64 + kRotateStart, kWatcher).size(), 1u);
    const std::vector<Seen> rotating = Only(all, 64 + kRotating, kWatcher);
    // Fewer than 35 are expected, because the fingers must first turn by the 5 degree default
    // before the rotate starts.
    ASSERT_GE(rotating.size(), 20u);
    double sum = 0;
    for (const Seen& s : rotating) {
        EXPECT_GT(s["relativeangle"], 1.0);  // 2 degrees, give or take the pixel grid
        EXPECT_LT(s["relativeangle"], 3.0);
        sum += s["relativeangle"];
        // The absolute angle is the running sum of the relative ones. An angle that jumped by a
        // full circle at zero would break both this and the limits above.
        EXPECT_NEAR(s["absoluteangle"], sum, 1e-3);
    }
    // The lift is reported at (0, 0), far from where the finger was. The total below still matches
    // the sum, so the place of the release does not count as a turn.
    Up(1, 0, 0);
    const std::vector<Seen> end = Only(Frame(), 64 + kRotateEnd, kWatcher);
    ASSERT_EQ(end.size(), 1u);
    EXPECT_NEAR(end[0]["absoluteangle"], sum, 1e-3);
    EXPECT_EQ(end[0]["relativeangle"], 0);
}

TEST_F(GestureRotation, ATurnOfThreeDegreesAndBackStartsNoRotate) {
    StartGame();
    Place(10, true);
    std::vector<Seen> all = Wait(0.3);
    for (const Seen& s : Turn(10, 1.5, 2)) all.push_back(s);
    // Goes back from 13 to 10 degrees. The turn is at most 3 degrees from the start, under the 5
    // that begin a rotate, and the wait afterwards shows that resting there starts none either.
    for (const Seen& s : Turn(13, -1.5, 2)) all.push_back(s);
    for (const Seen& s : Wait(0.3)) all.push_back(s);
    EXPECT_TRUE(Only(all, 64 + kRotateStart, kWatcher).empty());
}

TEST_F(Gestures, SettingsReadBackInTheirUnitsThroughTheCallGate) {
    struct Case {
        const char* get;
        double value;
    };
    // The defaults, read without starting a game. The tolerance is there because values such as
    // 0.16 have no exact binary form.
    for (const Case c : {Case{"gesture_get_drag_time", 0.16}, Case{"gesture_get_double_tap_time", 0.1},
                         Case{"gesture_get_flick_speed", 2}, Case{"gesture_get_rotate_angle", 5},
                         Case{"gesture_get_rotate_time", 0.16}, Case{"gesture_get_tap_count", 1}})
        EXPECT_NEAR(CallNumber(c.get, {}), c.value, 1e-6) << c.get;
    struct RoundTrip {
        const char* set;
        const char* get;
        double given, read;
    };
    // Times are kept in whole microseconds, so 1.5 microseconds reads back as 1. The distance of
    // -1 comes back as given and is not clamped to 0.
    for (const RoundTrip r : {RoundTrip{"gesture_double_tap_time", "gesture_get_double_tap_time", 0.0000015, 0.000001},
                              RoundTrip{"gesture_drag_time", "gesture_get_drag_time", 0.5, 0.5},
                              RoundTrip{"gesture_pinch_angle_away", "gesture_get_pinch_angle_away", 30, 30},
                              RoundTrip{"gesture_drag_distance", "gesture_get_drag_distance", -1, -1},
                              RoundTrip{"gesture_tap_count", "gesture_get_tap_count", 0, 0}}) {
        Call(r.set, Args{Num(r.given)});
        EXPECT_EQ(CallNumber(r.get, {}), r.read) << r.set;
    }
}

TEST_F(Gestures, WithNegativeDragDistanceEveryTouchDragsAtItsFirstStep) {
    StartGame();
    // With -1 a finger that has not moved is already far enough, so the drag starts in the second
    // frame and not after the 0.16 s drag time.
    Call("gesture_drag_distance", Args{Num(-1)});
    Down(1, 100, 100);
    EXPECT_TRUE(Only(Frame(), kDragStart).empty());  // the touch's recogniser is made after the walk
    EXPECT_EQ(Only(Frame(), kDragStart).size(), 1u);
}

TEST_F(Gestures, TheGamesEndDropsEveryRecogniserAndPutsTheSettingsBack) {
    StartGame();
    Call("gesture_tap_count", Args{Num(0)});
    Down(1, 100, 100);
    Frame();
    // Makes sure there is a recogniser to drop; otherwise the empty list after the cleanups would
    // prove nothing.
    ASSERT_FALSE(Gesture_List().empty());
    GameEndCleanups_RunAll();
    EXPECT_TRUE(Gesture_List().empty());
    EXPECT_EQ(CallNumber("gesture_get_tap_count", {}), 1);
}

TEST_F(Gestures, AGameWithoutGestureEventsTracksNothing) {
    StartGame(false);
    Down(1, 100, 100);
    // A second finger is added so that the two-finger gestures are covered as well as the
    // single-touch ones.
    Down(2, 200, 100);
    Wait(0.3);
    EXPECT_TRUE(Gesture_List().empty());
}

}  // namespace

namespace {
// With tiny separations the cosine's rounding passes 1; the angle stays a number.
TEST(GesturePairAngle, StaysANumberWhereRoundingPushesTheCosinePastOne) {
    struct Case {
        float vx, vy;
        float angle;
    };
    // Angles run from 0 up to a full circle, measured from straight down the window: right is a
    // quarter, up a half and left three quarters. The separation of 1e-20 squares to 1e-40, below
    // the smallest normal float, so its precision is lost.
    for (const Case c : {Case{0, 1e-20f, 0}, Case{0, -1e-20f, float(M_PI)}, Case{1, 0, float(M_PI / 2)},
                         Case{-1, 0, float(3 * M_PI / 2)}}) {
        float angle = -1;
        ASSERT_TRUE(Gesture_PairAngle(0, 0, c.vx, c.vy, &angle));
        EXPECT_NEAR(angle, c.angle, 1e-5) << c.vx << "," << c.vy;
    }
    float angle = -1;
    // Two fingers on the same point have no direction, so the function reports failure instead of
    // an angle.
    EXPECT_FALSE(Gesture_PairAngle(1, 1, 1, 1, &angle));
}
}  // namespace
}  // namespace VH_UNITY_ID
