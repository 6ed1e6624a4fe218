// Working days (two in `make test`, ten in `make soak`) in one process under random input, each
// paused and resumed, some restarted, each left through the end-of-day leave button and entered again through the loading room and the
// board: no runtime error, nothing a day made is left behind, and the coins add up in the save.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "content/asset_indices.h"
#include "game/shell/save_format.h"
#include "runner/audio/qbal/noise.h"
#include "runner/audio/qbal/qbal.h"
#include "tests/game/integration/mem_counters.h"
#include "tests/game/kitchen_fixture.h"

namespace VH_UNITY_ID {

namespace {

using Counters = MemCounters;

constexpr long long kHeapSlack = 64 * 1024;
// The collision tree takes its nodes 200 KiB at a time and keeps them: a day that brings more
// instances at once than any before adds a block.
constexpr long long kCollisionTreeBlock = 204800;
// `mem` collects the young generations only: an object that reached the oldest generation before it
// died stays counted until a full collection.
constexpr long long kOldObjectsSlack = 8;

class Soak : public KitchenTest {
protected:
    CInstance* Only(int object) {
        const std::vector<CInstance*> all = K().Instances(object);
        return all.size() == 1 ? all[0] : nullptr;
    }
    // A streamed voice is stopped by its stream thread, on that thread's own clock: waits (up to
    // `ms` of real time) until none is being stopped, so that a voice counts as stopped in the same
    // step every run.
    static void AwaitStoppingStreams(int ms) {
        for (int wait = 0; wait < ms; ++wait) {
            bool busy = false;
            for (CNoise* v : Noise_Pool()) busy |= v && v->active && v->streamed && v->beingStopped;
            if (!busy) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Every sound ends on the audio clock, not the steps': waits (up to `ms` of real time) until no
    // voice is active, letting the library mark the ones that ended. A voice that never ends (a leak,
    // a loop left playing) stays and fails the comparison.
    static void AwaitVoices(int ms) {
        for (int wait = 0; wait < ms && Voices() > BoardLoopVoices(); ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            QBAL_Tick();
        }
    }
    // Steps until `done` holds; false when it did not within `limit` steps.
    template <class F>
    bool StepUntil(F done, int limit) {
        for (int n = 0; n < limit; ++n) {
            if (done()) return true;
            K().Step();
        }
        return done();
    }
    void Click(double x, double y) {
        K().Press(0, x, y);
        K().Step();
        K().Release(0);
        K().Step();
    }
    // A button of the pause overlay or the day's end, once it has flown in and can be pressed.
    bool ClickWhenReady(int object) {
        if (!StepUntil([&] { CInstance* b = Only(object); return b && K().Var(b, "mode") == 1; }, 600)) return false;
        CInstance* b = Only(object);
        Click(K().Var(b, "x"), K().Var(b, "y"));
        return true;
    }
    // Pauses the day by its button; true once the overlay is open.
    bool Pause() {
        CInstance* pause = Only(asset::obj_pause);
        if (!pause) return false;
        // The button refuses while a veil or fade is over the kitchen.
        for (int tries = 0; tries < 20 && K().Var(pause, "paused") == 0; ++tries) {
            Click(K().Var(pause, "x"), K().Var(pause, "y"));
            StepUntil([&] { return K().Var(pause, "paused") == 1; }, 5);
        }
        return K().Var(pause, "paused") == 1;
    }
    bool Resume() {
        CInstance* pause = Only(asset::obj_pause);
        return pause && ClickWhenReady(asset::obj_pause_resume) &&
               StepUntil([&] { return K().Var(pause, "paused") == 0 && K().Instances(asset::obj_pause_resume).empty(); },
                         200);
    }
    // Restart from the overlay; true in the first step of the restarted room.
    bool RestartDay() {
        const size_t from = K().Record().size();
        if (!ClickWhenReady(asset::obj_pause_restart)) return false;
        auto restarted = [&] {
            for (size_t i = from; i < K().Record().size(); ++i)
                if (K().Record()[i].find(" destroy obj_restart_fade_in ") != std::string::npos) return true;
            return false;
        };
        for (int n = 0; n < 200 && !restarted(); ++n) {
            AwaitStoppingStreams(60000);  // the restart stops every sound
            K().Step();
        }
        return restarted();
    }
    // Random input until the day's end controller exists (checked every second).
    bool MonkeyToTheEnd(int limit) {
        for (int n = 0; n < limit; n += 60) {
            if (!K().Instances(asset::obj_timeout).empty()) return true;
            K().Monkey(60);
        }
        return !K().Instances(asset::obj_timeout).empty();
    }
    static std::string Room(int index) { return std::to_string(index) + " "; }
    std::string Errors() {
        std::string lines;
        for (const std::string& l : K().Errors()) lines += l + "\n";
        return lines;
    }
    // `line` against day 2's first step. After the first end of day two fonts more stay, each made once
    // per run and kept: the end-of-day number font and the board calendar's digit font. The heap is compared
    // with day 3's first step: on day 2 the runner's pools grow to the kitchen's working size (the
    // instance buckets, the collision tree's node blocks), and they keep their blocks for reuse.
    void ExpectSameAsDayTwo(const std::string& line, const std::string& where, bool afterADayEnd) {
        const Counters now = Counters::Parse(line), base = Counters::Parse(m_dayTwo);
        const Counters settled = Counters::Parse(m_dayThree.empty() ? line : m_dayThree);
        for (const auto& [name, value] : base.values) {
            const long long got = now.values.count(name) ? now.values.at(name) : -1;
            const std::string trace = where + " " + name + ": " + line + "\nday 2: " + m_dayTwo;
            if (name == "gc_bytes") {
                if (!afterADayEnd) continue;
                const long long growth = got - settled.values.at(name);
                EXPECT_GE(growth, -kHeapSlack) << trace;
                EXPECT_LE(growth, kHeapSlack + kCollisionTreeBlock) << trace;
            } else if (name == "gc_objects") {
                if (!afterADayEnd) continue;
                EXPECT_LE(std::llabs(got - settled.values.at(name)), kOldObjectsSlack) << trace;
            } else if (name == "voices") {
                // The board's loop, faded to silence on the way to the kitchen, plays on until the
                // next board stops it (a restart stops it sooner): the only voice a day may start with.
                EXPECT_EQ(got, value + BoardLoopVoices()) << trace;
            } else {
                EXPECT_EQ(got, value + (afterADayEnd && name == "fonts" ? 2 : 0)) << trace;
            }
        }
    }
    static int BoardLoopVoices() {
        int n = 0;
        for (CNoise* v : Noise_Pool()) n += v && v->active && v->soundIndex == asset::snd_board_loop ? 1 : 0;
        return n;
    }
    static int Voices() {
        int n = 0;
        for (CNoise* v : Noise_Pool()) n += v && v->active ? 1 : 0;
        return n;
    }
    // What a run has done before its day 2, so that day 2 is measured as the later days are: a frame
    // drawn (the application surface exists) and every sound played once (a sound keeps the data its
    // first play decoded). The results board's textures are not loaded: the loading room lets them go
    // on the way back to the kitchen. The start room's object goes after its first step, before it
    // would leave for the menus.
    void AsBeforeDayTwo() {
        K().Step();
        K().Call("instance_destroy", {double(asset::obj_gamestart)});
        K().Call("audio_group_load", {double(asset::ag_gameplay)});
        K().Step();
        for (int sound = 0; K().CallReal("audio_exists", {double(sound)}) == 1; ++sound)
            K().Call("audio_play_sound", {double(sound), 1, false});
        // Streams open on their threads' clock, and a stream stopped before it opened is not let go.
        StepsOnTheStreamsClock([] { return false; }, 30);
        K().Call("audio_stop_all", {});
        StepsOnTheStreamsClock([] { return Voices() == 0; }, 12000);
    }
    template <class F>
    void StepsOnTheStreamsClock(F done, int limit) {
        for (int n = 0; n < limit && !done(); ++n) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            K().Step();
        }
    }
    std::string m_dayTwo, m_dayThree;
};

class SoakDays : public Soak, public ::testing::WithParamInterface<int> {};

TEST_P(SoakDays, OfRandomInputLeaveNothingBehindAndTheCoinsAddUp) {
    const int days = GetParam();
    K().NullDevice(true);
    K().Window(800, 390);
    K().Seed(11);
    K().Boot();
    K().SetGlobal("day", 2);
    K().SetGlobal("time", 150);
    K().SetGlobal("coins", 100);
    K().SetGlobal("lang", 1);
    AsBeforeDayTwo();
    K().Start();

    double takings = 0;
    const int lastDay = 2 + days - 1;
    for (int day = 2; day <= lastDay; ++day) {
        const std::string label = "day " + std::to_string(day);
        const auto began = std::chrono::steady_clock::now();
        const int firstStep = K().Steps();
        ASSERT_EQ(K().Room(), asset::room_game) << label;
        ASSERT_EQ(K().Global("day"), day);
        // The day's first step, before any input (the sounds the way here left are let finish).
        AwaitVoices(60000);
        const std::string mem = K().Mem();
        if (day == 2) m_dayTwo = mem;
        if (day == 3) m_dayThree = mem;
        if (day > 2) ExpectSameAsDayTwo(mem, label + " first step", true);

        K().Monkey(1200);
        ASSERT_TRUE(Pause()) << label << ": the pause did not open";
        K().Step(20);
        ASSERT_TRUE(Resume()) << label << ": the resume did not bring the day back";
        if (day % 3 == 0) {
            K().Monkey(1200);
            ASSERT_TRUE(Pause()) << label << ": the second pause did not open";
            ASSERT_TRUE(RestartDay()) << label << ": the restart did not start the room again";
            ExpectSameAsDayTwo(K().Mem(), label + " after the restart", true);
            EXPECT_EQ(K().Global("coins_today"), 0) << label;
        }
        ASSERT_TRUE(MonkeyToTheEnd(20000)) << label << ": the day did not end\n" << Errors();

        // The coins of the day are added once, with the save.
        ASSERT_TRUE(K().Until(" save save.dat written", 400)) << label;
        takings += K().Global("coins_today");
        EXPECT_EQ(K().Global("coins"), 100 + takings) << label;
        ASSERT_TRUE(K().Until("create obj_timeout_leave ", 400)) << label;
        K().ClearRecord();
        ASSERT_TRUE(ClickWhenReady(asset::obj_timeout_leave)) << label;
        ASSERT_TRUE(StepUntil([&] {
            return K().Room() == asset::room_board && K().Instances(asset::obj_fade_out).empty() && Only(asset::obj_board_play);
        }, 600)) << label << ": the board did not open";
        CInstance* play = Only(asset::obj_board_play);
        Click(K().Var(play, "x"), K().Var(play, "y"));
        ASSERT_TRUE(StepUntil([&] { return K().Room() == asset::room_game && !K().Lines("room 7").empty(); }, 600))
            << label << ": the kitchen did not come back";
        // The board's play button goes on through the loading room again.
        std::string rooms;
        for (const std::string& l : K().Lines(" room ")) rooms += l.substr(l.find(" room ") + 6) + " ";
        EXPECT_EQ(rooms, Room(asset::room_loading) + Room(asset::room_board) + Room(asset::room_loading) +
                             Room(asset::room_game))
            << label;
        ASSERT_EQ(Errors(), "") << label;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        std::printf("%s: %d steps, %.1f s\n", label.c_str(), K().Steps() - firstStep, seconds);
        K().ClearRecord();
    }
    ASSERT_EQ(K().Global("day"), lastDay + 1);
    ExpectSameAsDayTwo(K().Mem(), "the day after the last", true);

    std::ifstream in(SaveFile());
    ASSERT_TRUE(in) << SaveFile();
    std::stringstream text;
    text << in.rdbuf();
    const SaveReadResult save = SaveFormat_Read(text.str());
    ASSERT_TRUE(save.ok) << save.error;
    EXPECT_EQ(save.values.at("day"), lastDay + 1);
    // Days shorter than 180 s lengthen by 4 s, longer ones by 3 s.
    EXPECT_EQ(save.values.at("time"), lastDay == 11 ? 188 : 150 + 4 * days);
    EXPECT_EQ(save.values.at("coins"), 100 + takings);
    EXPECT_EQ(save.values.count("coins_today"), 0u);
}

// Two days reach the restart (every third day) and a second day's memory check; ten make the soak.
INSTANTIATE_TEST_SUITE_P(Soak, SoakDays, ::testing::Values(2, 10),
                         [](const ::testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "Days"; });

}  // namespace
}  // namespace VH_UNITY_ID
