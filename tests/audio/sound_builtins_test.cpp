/*
 * Calls the sound built-ins by name and checks the kind and value of what they return, the
 * warnings and errors they raise, and their effect on voices, listener and emitters. Most tests
 * start the engine with one short sound, call a built-in, and then look at the library's own
 * objects to see what arrived there. The kind matters because it decides whether a result is read
 * from the real or the i32 field. The last test plays sounds from two groups, one prepared at
 * first use and one loaded from a file through ticks and events.
 */
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "runner/audio/qbal/noise.h"
#include "runner/audio/qbal/sound_asset.h"
#include "runner/audio/sound_builtins.h"
#include "runner/core/builtin_table.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/runtime_errors.h"
#include "runner/shell/game_options.h"
#include "tests/audio/sound_builtins_fixture.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

using namespace audiotest;

namespace {

// Samples rows across the table, the first and the last among them, so a built-in added or dropped
// in between shifts an index and fails here. An argument count of -1 marks a built-in that checks
// its count itself, as audio_play_sound does.
TEST_F(SoundBuiltinsTest, AllNamesAreRegisteredInOrder) {
    ASSERT_EQ(Builtin_Count(), 116);
    const struct {
        int index;
        const char* name;
        int argCount;
    } rows[] = {{0, "audio_listener_position", 3}, {24, "audio_play_sound", -1},
                {71, "audio_group_load", 1},       {84, "audio_free_play_queue", 0},
                {98, "audio_play_in_sync_group", 4}, {115, "db_to_lin", 1}};
    for (const auto& r : rows) {
        const char* name = nullptr;
        BuiltinHandler h = nullptr;
        int argc = 0;
        Builtin_GetEntry(r.index, &name, &h, &argc);
        EXPECT_STREQ(name, r.name);
        EXPECT_EQ(argc, r.argCount) << r.name;
    }
}

TEST_F(SoundBuiltinsTest, WithoutAudioEachBuiltInGivesItsFixedValue) {
    // The engine is never started in this test; the answers have to come without a context, as the
    // last check confirms.
    Audio_SetNoAudio(true);
    Result play = Call("audio_play_sound", {Num(0), Num(0), Num(0)});
    EXPECT_EQ(play.value.kind, KIND_NUMBER);
    EXPECT_EQ(play.value.real, -1);
    EXPECT_EQ(Call("audio_sound_get_pitch", {Num(0)}).value.real, 1);
    // The usual formula gives 0 dB for a level of 1, so minus infinity shows that nothing was
    // computed.
    Result db = Call("lin_to_db", {Num(1)});
    EXPECT_TRUE(std::isinf(db.value.real) && db.value.real < 0);
    Result load = Call("audio_group_load", {Num(1)});
    EXPECT_EQ(load.value.kind, KIND_BOOL);
    EXPECT_EQ(load.value.real, 0);
    EXPECT_EQ(Call("audio_emitter_create").value.i32, -1);  // a later row answers without audio too
    EXPECT_EQ(qbalcGetCurrentContext(), nullptr);
}

// The fourth argument is the gain and the sixth the pitch. Those left out or undefined fall back
// to 1, so the pitched call keeps its full gain.
TEST_F(SoundBuiltinsTest, PlaySoundReadsItsOptionalArgumentsByCount) {
    StartWithOneSound();
    Result three = Call("audio_play_sound", {Num(0), Num(0), Num(0)});
    ASSERT_EQ(three.value.kind, KIND_NUMBER);
    CNoise* v = Noise_Find(static_cast<int>(three.value.real));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->gain.current, 1.0f);
    EXPECT_EQ(v->pitch, 1.0f);
    Result pitched = Call("audio_play_sound", {Num(0), Num(0), Num(0), Undef(), Undef(), Num(0.5)});
    v = Noise_Find(static_cast<int>(pitched.value.real));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->gain.current, 1.0f);
    EXPECT_EQ(v->pitch, 0.5f);
    // A gain below zero is held at 0.
    Result quiet = Call("audio_play_sound", {Num(0), Num(0), Num(0), Num(-2)});
    EXPECT_EQ(Noise_Find(static_cast<int>(quiet.value.real))->gain.current, 0.0f);
    // With eight arguments the gain of 0.2 is not taken up, and the voice starts at 1.
    Result eight = Call("audio_play_sound", {Num(0), Num(0), Num(0), Num(0.2), Num(0), Num(3), Num(2), Num(9)});
    EXPECT_EQ(Noise_Find(static_cast<int>(eight.value.real))->gain.current, 1.0f);
    // Too few arguments raise a script error, not just a printed warning.
    Result two = Call("audio_play_sound", {Num(0), Num(0)});
    EXPECT_NE(two.error.find("audio_play_sound requires at least 3 arguments"), std::string::npos) << two.error;

    Result playing = Call("audio_is_playing", {Num(three.value.real)});
    EXPECT_EQ(playing.value.kind, KIND_NUMBER);
    EXPECT_EQ(playing.value.real, 1);
}

// Two sorts of failure are kept apart: a library error prints a warning and returns the built-in's
// fixed value, while a built-in this runner does not offer raises a script error.
TEST_F(SoundBuiltinsTest, LibraryFailuresPrintTheirWarningAndGiveTheValueWithoutAudio) {
    StartWithOneSound();
    Result info = Call("audio_get_listener_info", {Num(1)});
    EXPECT_EQ(info.value.real, -1);
    EXPECT_TRUE(Printed("Warning: Index did not map to an existing audio listener\n"));
    Result length = Call("audio_sound_length", {Num(42)});
    EXPECT_EQ(length.value.real, -1);
    EXPECT_EQ(Call("audio_get_name", {Num(0)}).error, "");
    Result missing = Call("audio_play_sound_ext", {Num(0)});
    EXPECT_NE(missing.error.find("audio_play_sound_ext() is not available in this runner yet"), std::string::npos);
}

TEST_F(SoundBuiltinsTest, ListenerQueriesAnswerWithNewMaps) {
    StartWithOneSound();
    Result info = Call("audio_get_listener_info", {Num(0)});
    ASSERT_EQ(info.value.kind, KIND_NUMBER);
    // This built-in returns the map as a number, so its id is read from real;
    // audio_listener_get_data below returns an int32 and is read from i32.
    const int32_t infoMap = static_cast<int32_t>(info.value.real);
    EXPECT_EQ(MapText(infoMap, "name"), "default");
    EXPECT_EQ(MapNumber(infoMap, "mask"), 1);
    EXPECT_EQ(MapNumber(infoMap, "index"), 0);

    // Moves the listener first, so x, y and z can be told from defaults, while velocity and
    // orientation still show their starting values.
    Call("audio_listener_position", {Num(3), Num(4), Num(5)});
    Result data = Call("audio_listener_get_data", {Num(0)});
    ASSERT_EQ(data.value.kind, KIND_INT32);
    EXPECT_NE(data.value.i32, infoMap);  // every call makes a map of its own
    const struct {
        const char* key;
        double value;
    } expected[] = {{"x", 3},        {"y", 4},        {"z", 5},        {"vx", 0},   {"vy", 0},   {"vz", 0},
                    {"lookat_x", 0}, {"lookat_y", 0}, {"lookat_z", 1}, {"up_x", 0}, {"up_y", 1}, {"up_z", 0}};
    for (const auto& e : expected) EXPECT_EQ(MapNumber(data.value.i32, e.key), e.value) << e.key;
    // Listener 1 does not exist, so no map is made and -1 comes back.
    EXPECT_EQ(Call("audio_listener_get_data", {Num(1)}).value.i32, -1);
}

// The tick sends the listener only to a context that lacks it: a listener the game moves between
// frames, and one kept over a restart of the audio engine, must still be what the mixer reads.
TEST_F(SoundBuiltinsTest, TheMixerReadsTheListenerTheGameLastSet) {
    StartWithOneSound();
    // Reads the current context directly, bypassing the built-ins. The array references let
    // callers pass three numbers in braces, and the label tells which stage failed.
    auto expectContext = [](const float (&position)[3], const float (&velocity)[3], const float (&at)[3],
                            const char* when) {
        const ALCcontext_struct* c = qbalcGetCurrentContext();
        ASSERT_NE(c, nullptr) << when;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(c->listenerPosition[i], position[i]) << when << " " << i;
            EXPECT_EQ(c->listenerVelocity[i], velocity[i]) << when << " " << i;
            EXPECT_EQ(c->listenerAt[i], at[i]) << when << " " << i;
        }
    };
    Audio_Tick();
    expectContext({0, 0, 0}, {0, 0, 0}, {0, 0, 1}, "start");
    Call("audio_listener_position", {Num(3), Num(4), Num(5)});
    Audio_Tick();
    // The first argument is the listener index and the other three are the velocity.
    Call("audio_listener_set_velocity", {Num(0), Num(1), Num(2), Num(3)});
    Audio_Tick();
    // No tick comes between this call and the check, so the orientation has to reach the context
    // from the call itself.
    Call("audio_listener_orientation", {Num(1), Num(0), Num(0), Num(0), Num(1), Num(0)});
    expectContext({3, 4, 5}, {1, 2, 3}, {1, 0, 0}, "moved between ticks");
    // Moved and moved back within one frame.
    Call("audio_listener_position", {Num(7), Num(7), Num(7)});
    Call("audio_listener_position", {Num(3), Num(4), Num(5)});
    Audio_Tick();
    // A second tick with nothing changed must leave the context as it is.
    Audio_Tick();
    expectContext({3, 4, 5}, {1, 2, 3}, {1, 0, 0}, "moved back");
    // A context made afresh holds nothing of the old listener; the new one starts where the engine puts it.
    Audio_Shutdown();
    Audio_Init();
    // Set before the new context's first tick, which therefore must not overwrite it with a zero
    // velocity. Position and orientation are back at their starting values, since nothing has set
    // them after the restart.
    Call("audio_listener_set_velocity", {Num(0), Num(4), Num(5), Num(6)});
    Audio_Tick();
    expectContext({0, 0, 0}, {4, 5, 6}, {0, 0, 1}, "restarted");
    Call("audio_listener_position", {Num(-2), Num(0), Num(9)});
    Audio_Tick();
    expectContext({-2, 0, 9}, {4, 5, 6}, {0, 0, 1}, "restarted and moved");
}

TEST_F(SoundBuiltinsTest, EmitterAndDebugBuiltInsAnswerInTheirKinds) {
    StartWithOneSound();
    Result made = Call("audio_emitter_create");
    ASSERT_EQ(made.value.kind, KIND_INT32);
    // The id comes back as an int32 but is passed on as a number, the way arguments are built
    // here.
    Result exists = Call("audio_emitter_exists", {Num(made.value.i32)});
    EXPECT_EQ(exists.value.kind, KIND_BOOL);
    // Booleans keep their value in the real field, as 0 or 1.
    EXPECT_EQ(exists.value.real, 1);
    Call("audio_emitter_position", {Num(made.value.i32), Num(3), Num(4), Num(5)});
    EXPECT_EQ(Call("audio_emitter_get_y", {Num(made.value.i32)}).value.real, 4);
    Result on = Call("audio_play_sound_on", {Num(made.value.i32), Num(0), Num(0), Num(1)});
    EXPECT_GT(on.value.real, 400000);
    // Starts with other bits set to show that audio_debug replaces the flags and does not add to
    // them: 0x3 is gone after switching on, and switching off leaves 0.
    Core_State().options.debugFlags = 0x3;
    Call("audio_debug", {Num(1)});
    EXPECT_EQ(Core_State().options.debugFlags, 0x40000010u);
    Call("audio_debug", {Num(0)});
    EXPECT_EQ(Core_State().options.debugFlags, 0u);
}

}  // namespace

// Group 0 is made playable sound by sound as the game first uses it; other groups play once
// audio_group_load has read their file and the loaded event has come.
TEST_F(SoundBuiltinsTest, SoundsPlayTheSameWhetherTheirGroupIsOpenedLazilyOrByLoad) {
    int group = 0;
    QBAL_GroupCreate("default", &group);
    QBAL_GroupCreate("music", &group);
    AddSound("click", 0, 0, 0, 0.1f);
    AddSound("song", 103, 0, 1, -1.0f);
    // Belongs to group 1 and gets no data here; its samples come from the file written below, once
    // the group is loaded.
    AddSound("tune", 0, 1, 0, 0.1f);
    QBAL_GroupSetAssetData(0, 0, m_wav.data());
    QBAL_GroupSetAssetData(0, 1, m_ogg.data());
    WriteGameFile("audiogroup1.dat", GroupFile({m_wav}));
    Audio_Init();
    // Starting the engine must not make any buffer for group 0's sounds.
    for (int sound : {0, 1}) EXPECT_LE(Audio_GetSound(sound)->alBuffer.load(), 0) << sound;

    // The sound was registered with length -1, so this query is its first use and has to decode it
    // to learn the 0.25 s.
    EXPECT_NEAR(Call("audio_sound_length", {Num(1)}).value.real, 0.25, 1e-4);
    const Result click = Call("audio_play_sound", {Num(0), Num(0), Num(0)});
    EXPECT_EQ(Call("audio_is_playing", {Num(click.value.real)}).value.real, 1);
    const Result song = Call("audio_play_sound", {Num(1), Num(0), Num(0)});
    EXPECT_EQ(Call("audio_is_playing", {Num(song.value.real)}).value.real, 1);

    // Playing too early gives -1; the request is not kept for later.
    EXPECT_EQ(Call("audio_play_sound", {Num(2), Num(0), Num(0)}).value.real, -1) << "its group is not loaded";
    EXPECT_EQ(Call("audio_group_is_loaded", {Num(1)}).value.real, 0);
    // A result of 1 means the load was accepted, not that it is finished.
    EXPECT_EQ(Call("audio_group_load", {Num(1)}).value.real, 1);
    int loadedEvents = 0;
    // Each pass ticks the engine and drains the event queue, sleeping 1 ms when the event has not
    // come, for 500 passes at most. Draining removes events, so one that is skipped here will not
    // be seen again.
    for (int i = 0; i < 500 && loadedEvents == 0; ++i) {
        Audio_Tick();
        for (auto& e : Events())
            if (e.eventType == 72 && EventNumber(e, "group_id") == 1) ++loadedEvents;
        if (loadedEvents == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(loadedEvents, 1);
    EXPECT_EQ(Call("audio_group_is_loaded", {Num(1)}).value.real, 1);
    const Result tune = Call("audio_play_sound", {Num(2), Num(0), Num(0)});
    EXPECT_EQ(Call("audio_is_playing", {Num(tune.value.real)}).value.real, 1);
}
}  // namespace VH_UNITY_ID
