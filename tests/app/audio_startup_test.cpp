// The whole start-up on a game with a sound: the audio chunks register it, Audio_Init starts the
// library on SDL's dummy driver, the frame loop's audio stage ticks it, and the run's end stops and
// shuts it down. "-noaudio" keeps every part of that away from the library. Sounds keep their
// timing whether their blocks are mixed (SDL's disk driver) or only passed (SDL's dummy driver, or
// no device at all).
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

#include "runner/audio/audio_interface.h"
#include "runner/audio/qbal/al.h"
#include "runner/core/ds/ds_map.h"
#include "runner/core/ds/ds_map_engine.h"
#include "runner/core/builtin_table.h"
#include "runner/core/async/async_events.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/rvalue_string.h"
#include "runner/shell/main_loop.h"
#include "runner/shell/runner_main.h"
#include "tests/shell/startup_fixture.h"
#include "tests/support/process_state.h"
#include "tests/support/scoped_env.h"
#include "tests/support/test_env.h"
#include "tests/support/wait_until.h"
#include "tools/gamedata/sound_writers.h"

namespace VH_UNITY_ID {

namespace fs = std::filesystem;

namespace {

// What the first frame saw; the hooks are plain functions, so they report through here.
struct Seen {
    bool libraryStarted = false;
    std::string sdlDriver;
    int soundIndex = -2;
    std::vector<std::string> statusEvents;  // "status" of every event 75 posted by start-up
    double playId = -2;
    double playingAfterStart = -2;
    double endedWasStopped = -1;  // "was_stopped" of the voice's event 80; -1 when none came
    double endedAfter = -1;  // seconds from the play to its event 80
    int loopId = -1;
    // The looping voice's track positions, read until two differ: each must lie inside the sound.
    std::vector<double> loopPositions;
    double loopPlaying = -2;
    int loopPlayingAtRunEnd = -1;
};
Seen g_seen;

std::vector<uint8_t> ToneWav() {
    std::ifstream in(fs::path(VH_SOURCE_DIR) / "tests/audio/fixtures/tone_mono_22050.wav", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path WriteSoundGame(const fs::path& path) {
    GameDataWriter w;
    GeneralRecord header;
    header.projectName = "audio_startup";
    header.fps = 60;
    GameData_WriteGeneral(w.Add(GameData_Tag("GEN8")), header);
    GameData_WriteOptions(w.Add(GameData_Tag("OPTN")), OptionsRecord{});
    SoundRecord tone;
    tone.name = "snd_tone";
    tone.duration = 0.1f;
    GameData_WriteSounds(w.Add(GameData_Tag("SOND")), {tone});
    GameData_WriteAudioGroups(w.Add(GameData_Tag("AGRP")), {"audiogroup_default"});
    GameData_WriteAudioData(w.Add(GameData_Tag("AUDO")), {ToneWav()});
    w.WriteFile(path);
    return path;
}

std::string MapText(int32_t map, const char* key) {
    CDS_Map* m = DsMap_Lookup(map);
    LocalValue k;
    RValue_InitString(k.get(), key);
    const DsMapEntry* e = m ? m->Find(k.get()) : nullptr;
    return e && RValue_Kind(&e->value) == KIND_STRING ? RValueString_Text(e->value.str) : "";
}

double MapNumber(int32_t map, const char* key) {
    CDS_Map* m = DsMap_Lookup(map);
    LocalValue k;
    RValue_InitString(k.get(), key);
    const DsMapEntry* e = m ? m->Find(k.get()) : nullptr;
    return e && RValue_Kind(&e->value) == KIND_NUMBER ? e->value.real : -1;
}

// Calls a registered built-in the way compiled game code does, by its resolved id.
double CallBuiltin(const char* name, std::initializer_list<double> numbers) {
    int id = -1;
    if (!Function_ResolveName(name, &id)) return -100;
    std::vector<LocalValue> args(numbers.size());
    std::vector<RValue*> pointers;
    size_t i = 0;
    for (double n : numbers) {
        args[i]->kind = KIND_NUMBER;
        args[i]->real = n;
        pointers.push_back(args[i++].get());
    }
    LocalValue result;
    Builtin_CallByIndex(nullptr, nullptr, result.get(), int(pointers.size()), id, pointers.data());
    return RValue_Kind(result.get()) == KIND_NUMBER ? result->real : -100;
}

void FirstFrame() {
    g_seen.libraryStarted = qbalcGetCurrentContext() != nullptr;
    if (const char* driver = SDL_GetCurrentAudioDriver()) g_seen.sdlDriver = driver;
    for (const AsyncEventRecord& e : AsyncEvent_Drain())
        if (e.eventType == 75 && MapText(e.map, "event_type") == "audio_system_status")
            g_seen.statusEvents.push_back(MapText(e.map, "status"));
    g_seen.soundIndex = Audio_FindByName("snd_tone");
    const auto played = std::chrono::steady_clock::now();
    g_seen.playId = CallBuiltin("audio_play_sound", {0, 0, 0});
    g_seen.playingAfterStart = CallBuiltin("audio_is_playing", {g_seen.playId});
    // The audio stage of the frame loop turns the voice's end into event 80.
    void (*audioStage)() = Run_Hooks().audioUpdate;
    const auto until = std::chrono::steady_clock::now() + vhtest::kWaitLimit;
    while (std::chrono::steady_clock::now() < until && audioStage && g_seen.endedWasStopped < 0 && g_seen.playId > 0) {
        audioStage();
        for (const AsyncEventRecord& e : AsyncEvent_Drain())
            if (e.eventType == 80 && MapNumber(e.map, "sound_id") == g_seen.playId) {
                g_seen.endedWasStopped = MapNumber(e.map, "was_stopped");
                g_seen.endedAfter = std::chrono::duration<double>(std::chrono::steady_clock::now() - played).count();
            }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (g_seen.libraryStarted) {
        AudioPlayParams p;
        AudioPlayParams_Init(&p);
        p.sound = 0;
        p.loop = true;
        g_seen.loopId = Audio_PlaySound(p);
        // The position moves on with time, frame after frame.
        std::vector<double>& seen = g_seen.loopPositions;
        while (std::chrono::steady_clock::now() < until && audioStage && g_seen.loopId > 0 &&
               (seen.size() < 2 || seen.back() == seen[seen.size() - 2] || seen.back() == 0)) {
            audioStage();
            seen.push_back(CallBuiltin("audio_sound_get_track_position", {double(g_seen.loopId)}));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        g_seen.loopPlaying = CallBuiltin("audio_is_playing", {double(g_seen.loopId)});
    }
    Runner_RequestGameEnd(0);
}

// Runs after the game's end and before the final clean-up.
void AtRunEnd() {
    int playing = -1;
    if (QBAL_AudioIsPlaying(g_seen.loopId, &playing) == QBAL_OK) g_seen.loopPlayingAtRunEnd = playing;
}

class AudioStartupTest : public ::testing::Test {
protected:
    void TearDown() override {
        vhtest::ForgetInProcessRun();
        AsyncEvent_Drain();
    }
    int Run(std::vector<std::string> extra) {
        g_seen = Seen{};
        AsyncEvent_Drain();
        Run_ResetHooks();
        Run_Hooks().runTick = FirstFrame;
        Run_Hooks().ioEnd = AtRunEnd;
        std::vector<std::string> arguments = {"kavrasto", "-game", game.string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        RunnerEntryOptions options;
        options.installCrashHandler = false;
        return Runner_Main(arguments, options);
    }

    fs::path game = WriteSoundGame(vhtest::ScratchDir("audio_startup") / "game.win");
};

TEST_F(AudioStartupTest, WithoutAudioTheLibraryIsNeverStarted) {
    EXPECT_EQ(Run({"-noaudio"}), 0);
    EXPECT_TRUE(Audio_IsOff());
    EXPECT_FALSE(g_seen.libraryStarted);
    EXPECT_EQ(g_seen.soundIndex, -1);
    EXPECT_EQ(g_seen.playId, -1);
    EXPECT_EQ(g_seen.statusEvents, std::vector<std::string>{"unavailable"});
    int count = -1;
    ASSERT_EQ(QBAL_AssetGetCount(&count), QBAL_OK);
    EXPECT_EQ(count, 0);
}

TEST_F(AudioStartupTest, TheSoundIsRegisteredAndPlaysThroughSdl) {
    // A run with "-noaudio" first: the next command line switches audio back on.
    ASSERT_EQ(Run({"-noaudio"}), 0);
    EXPECT_EQ(Run({}), 0);
    EXPECT_FALSE(Audio_IsOff());
    EXPECT_TRUE(g_seen.libraryStarted);
    EXPECT_EQ(g_seen.sdlDriver, "dummy");
    EXPECT_EQ(g_seen.statusEvents, std::vector<std::string>{"available"});
    EXPECT_EQ(g_seen.soundIndex, 0);
    EXPECT_GT(g_seen.playId, 400000);
    EXPECT_EQ(g_seen.playingAfterStart, 1);
    EXPECT_EQ(g_seen.endedWasStopped, 0);  // it played to its end
    // The game's end stopped the looping voice; the clean-up shut the library down.
    EXPECT_GT(g_seen.loopId, 0);
    EXPECT_EQ(g_seen.loopPlayingAtRunEnd, 0);
    EXPECT_EQ(qbalcGetCurrentContext(), nullptr);
    int count = -1;
    ASSERT_EQ(QBAL_AssetGetCount(&count), QBAL_OK);
    EXPECT_EQ(count, 0);
}

// The same game on an output that mixes every block and on outputs nobody hears: the short sound
// plays to its end no sooner than its length allows, and a looping one's position moves on.
TEST_F(AudioStartupTest, SoundsKeepTheirTimeWithAndWithoutADevice) {
    const std::string diskFile = (vhtest::ScratchDir("audio_startup_disk") / "out.raw").string();
    struct Case {
        const char* driver;
        const char* current;  // SDL's driver name once the library runs; "" for no device
    };
    // A driver SDL does not know leaves the runner without a device; that run comes last, as a
    // failed open keeps SDL's audio started.
    for (const Case& c : {Case{"disk", "disk"}, Case{"dummy", "dummy"}, Case{"no_such_driver", ""}}) {
        SCOPED_TRACE(c.driver);
        vhtest::ScopedEnv driver("SDL_AUDIODRIVER", c.driver);
        vhtest::ScopedEnv file("SDL_DISKAUDIOFILE", diskFile);
        ASSERT_EQ(Run({}), 0);
        EXPECT_EQ(g_seen.sdlDriver, c.current);
        EXPECT_GT(g_seen.playId, 400000);
        EXPECT_EQ(g_seen.playingAfterStart, 1);
        EXPECT_EQ(g_seen.endedWasStopped, 0);
        // The tone lasts a tenth of a second; an output may run a block ahead of the clock.
        EXPECT_GE(g_seen.endedAfter, 0.06);
        ASSERT_GE(g_seen.loopPositions.size(), 2u);
        const double last = g_seen.loopPositions.back();
        EXPECT_GT(last, 0);
        EXPECT_NE(last, g_seen.loopPositions[g_seen.loopPositions.size() - 2]);
        for (double position : g_seen.loopPositions) {
            EXPECT_GE(position, 0);
            EXPECT_LT(position, 0.1001);
        }
        EXPECT_EQ(g_seen.loopPlaying, 1);
        EXPECT_EQ(g_seen.loopPlayingAtRunEnd, 0);
    }
}

}  // namespace
}  // namespace VH_UNITY_ID
