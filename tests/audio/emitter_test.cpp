/*
 * Checks the audio emitter calls and what a voice takes from the emitter it plays on. The first
 * test follows emitter slots through create, free and reuse, with the error codes for indices that
 * name no emitter. The second starts a voice on an emitter, moves the emitter, reads the voice's
 * source record, then frees the emitter under the voice.
 */
#include <mutex>

#include "runner/audio/qbal/emitter_link.h"
#include "runner/audio/qbal/noise.h"
#include "tests/audio/sound_fixture.h"

namespace VH_UNITY_ID {

using namespace audiotest;

namespace {

// The one caller holds the context's lock while it uses the record this returns.
ALSourceRecord* Source(ALuint name) { return Context_FindSource(qbalcGetCurrentContext(), name); }

// The call returns 0 even for a refused start, which shows as an id of -1. Starting id at -2
// proves that the -1 was written by the call.
int PlayOn(int emitter, int sound) {
    AudioPlayParams p{};
    p.kind = 2;
    p.sound = sound;
    p.gain = 1;
    p.offset = -1;
    p.pitch = 1;
    p.listenerMask = 1;
    p.emitter = emitter;
    int id = -2;
    EXPECT_EQ(QBAL_AudioPlay(&p, &id), 0);
    return id;
}

TEST_F(SoundTest, EmittersAreFreedOnceAndReusedWithTheirDefaults) {
    StartWithWavSounds(1);
    int a = -1, b = -1;
    ASSERT_EQ(QBAL_EmitterCreate(&a), 0);
    ASSERT_EQ(QBAL_EmitterCreate(&b), 0);
    EXPECT_EQ(b, 1);
    QBAL_EmitterSetGain(a, 0.25f);
    EXPECT_EQ(QBAL_EmitterFree(a), 0);
    EXPECT_EQ(QBAL_EmitterFree(a), 5);
    EXPECT_STREQ(QBAL_GetLastError(), "Index did not map to an existing audio emitter\n");
    int again = -1;
    ASSERT_EQ(QBAL_EmitterCreate(&again), 0);
    // Slot 0 is handed out again although slot 1 is still taken, and its gain is back at 1, not
    // the 0.25 set before the free.
    EXPECT_EQ(again, a);
    float gain = 0;
    QBAL_EmitterGetGain(again, &gain);
    EXPECT_EQ(gain, 1.0f);
    EXPECT_EQ(QBAL_EmitterSetPosition(7, 0, 0, 0), 5);
    EXPECT_EQ(CountLog("Warning: Invalid audio emitter index (7)\n"), 1);
}

TEST_F(SoundTest, VoicesOnAnEmitterFollowItsPlaceGainAndBus) {
    StartWithWavSounds(1);
    int e = -1;
    QBAL_EmitterCreate(&e);
    QBAL_EmitterSetPosition(e, 10, 20, 0);
    QBAL_EmitterSetGain(e, 0.5f);
    int id = PlayOn(e, 0);
    ASSERT_GT(id, 0);
    CNoise* v = Noise_Find(id);
    EXPECT_FLOAT_EQ(v->EffectiveGain(), 0.5f);
    // The move comes after the start, so 1 and 3 below cannot be left over from the starting place
    // of 10, 20, 0.
    QBAL_EmitterSetPosition(e, 1, 2, 3);
    QBAL_Tick();
    {
        std::lock_guard<qbal::TableMutex> hold(qbalcGetCurrentContext()->lock);
        ALSourceRecord* s = Source(v->Source());
        EXPECT_EQ(s->position[0], 1.0f);
        EXPECT_EQ(s->position[2], 3.0f);
        EXPECT_FALSE(s->headRelative);
        EXPECT_EQ(s->targetGain, 0.5f);
    }
    // Freeing the emitter stops its voices; a start on it is then refused.
    QBAL_EmitterFree(e);
    EXPECT_EQ(Noise_Find(id), nullptr);
    EXPECT_EQ(PlayOn(e, 0), -1);
    EXPECT_EQ(CountLog("Error: Emitter 0 is inactive\n"), 1);
    EXPECT_EQ(PlayOn(-1, 0), -1);
    EXPECT_EQ(CountLog("Error: No emitter found for index -1\n"), 1);
}

}  // namespace
}  // namespace VH_UNITY_ID
