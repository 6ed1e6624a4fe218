/*
 * Drives voices through the public QBAL calls and checks the result from three sides: the values
 * those calls return, the state of the source under a voice, and the queue of ended playbacks.
 * Play hands back an instance id or -1, and several calls take either such an id or a sound's
 * index. Changes reach the source on QBAL_Tick, so a test first advances the clock or renders
 * where time matters, then ticks, then reads.
 */
#include <mutex>

#include "runner/audio/qbal/noise.h"
#include "runner/audio/qbal/sound_asset.h"
#include "tests/audio/sound_fixture.h"

namespace VH_UNITY_ID {

using namespace audiotest;

namespace {

// The gain the mixer ramps the source towards.
float TargetGain(ALuint name) {
    ALCcontext_struct* c = qbalcGetCurrentContext();
    // The lock keeps the source list and the gain steady while they are read. The name must belong
    // to a source of the current context, since the lookup's result is used directly.
    std::lock_guard<qbal::TableMutex> hold(c->lock);
    return Context_FindSource(c, name)->targetGain;
}

TEST_F(SoundTest, AFullPoolStealsOnlyForAHigherPriority) {
    StartWithWavSounds(2);
    std::vector<int> ids;
    // These 128 voices fill the pool, with ids running from 400001 to 400001 + 127 = 400128.
    for (int i = 0; i < 128; ++i) ids.push_back(Play(0, 5));
    EXPECT_EQ(ids.front(), 400001);
    EXPECT_EQ(ids.back(), 400128);
    // Equal priority is not enough to steal. The refused call uses up no id either, as the next
    // success gets 400129.
    EXPECT_EQ(Play(1, 5), -1);
    int stolen = Play(1, 6);
    EXPECT_EQ(stolen, 400129);
    int playing = 0;
    EXPECT_EQ(QBAL_AudioIsPlaying(ids.front(), &playing), 0);
    EXPECT_EQ(playing, 0);  // the first voice of priority 5 was taken
    EXPECT_EQ(QBAL_AudioIsPlaying(ids[1], &playing), 0);
    EXPECT_EQ(playing, 1);
    int asset = -1;
    EXPECT_EQ(QBAL_AudioGetAsset(stolen, &asset), 0);
    EXPECT_EQ(asset, 1);
    // A stopping voice has the lowest priority of all and goes first.
    QBAL_AudioStop(ids[5]);
    // Priority 0 is below the 5 of the playing voices, yet it succeeds by taking the stopping one.
    // Source index 5 shows it reused the slot of ids[5].
    int next = Play(0, 0);
    EXPECT_GT(next, 0);
    EXPECT_EQ(Noise_Find(next)->sourceIndex, 5);
}

TEST_F(SoundTest, AStoppedVoiceIsGoneAtOnceAndSilentUntilItsSourceStops) {
    StartWithWavSounds(1);
    int id = Play(0);
    CNoise* v = Noise_Find(id);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(QBAL_AudioStop(id), 0);
    int paused = 0;
    // The id stops mapping at once, while the source below still plays towards gain 0. That is why
    // the voice pointer was fetched before the stop.
    EXPECT_EQ(QBAL_AudioIsPaused(id, &paused), 6);
    EXPECT_STREQ(QBAL_GetLastError(), "Index did not map to an existing sound instance\n");
    ALint state = 0;
    qbalGetSourcei(v->Source(), AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_PLAYING);
    EXPECT_EQ(TargetGain(v->Source()), 0.0f);
    QBAL_Tick();
    QBAL_Tick();
    qbalGetSourcei(v->Source(), AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_STOPPED);
    EXPECT_FALSE(v->active);
    QBAL_PlaybackEnded e;
    ASSERT_EQ(QBAL_PollPlaybackEnded(&e), 0);
    EXPECT_EQ(e.soundInstanceId, id);
    EXPECT_EQ(e.wasStopped, 1);
}

TEST_F(SoundTest, GainFadesLinearlyAndASetAtOnceCancelsTheFade) {
    StartWithWavSounds(1);
    int id = Play(0);
    ASSERT_EQ(QBAL_AudioSetGain(id, 0.5f, 1000), 0);
    // Half of the 1000 ms fade from 1.0 to 0.5 gives 1.0 - 0.5 * 0.5 = 0.75.
    AdvanceClock(500000000);
    QBAL_Tick();
    float gain = 0;
    QBAL_AudioGetGain(id, &gain);
    EXPECT_NEAR(gain, 0.75f, 1e-5);
    EXPECT_NEAR(TargetGain(Noise_Find(id)->Source()), 0.75f, 1e-5);
    QBAL_AudioSetGain(id, 1.0f, 0);
    // Had the fade gone on, it would stand at 0.625 here, three quarters of the way.
    AdvanceClock(250000000);
    QBAL_Tick();
    QBAL_AudioGetGain(id, &gain);
    EXPECT_EQ(gain, 1.0f);
    // The sound's and the group's gains multiply into the source's.
    QBAL_AudioSetGain(0, 0.5f, 0);
    // 1.0 for the voice, 0.5 for the sound and 0.5 for the group make 0.25.
    QBAL_GroupSetGain(0, 0.5f, 0);
    QBAL_Tick();
    EXPECT_NEAR(TargetGain(Noise_Find(id)->Source()), 0.25f, 1e-6);
}

TEST_F(SoundTest, PitchIsClampedAndPositionsMustLieInsideTheSound) {
    StartWithWavSounds(1);
    float pitch = 0;
    const struct {
        float asked, stored;
    } cases[] = {{0.0f, 0.0039f}, {1000.0f, 256.0f}, {2.0f, 2.0f}};
    for (const auto& c : cases) {
        QBAL_AudioSetPitch(0, c.asked);
        QBAL_AudioGetPitch(0, &pitch);
        EXPECT_FLOAT_EQ(pitch, c.stored);
    }
    EXPECT_EQ(QBAL_AudioSetPlaybackPosition(0, 0.1f), 7);  // equal to the duration
    EXPECT_STREQ(QBAL_GetLastError(), "Audio playback position cannot be greater than its duration\n");
    EXPECT_EQ(QBAL_AudioSetPlaybackPosition(0, 0.05f), 0);
    float position = 0;
    EXPECT_EQ(QBAL_AudioGetPlaybackPosition(0, &position), 0);
    EXPECT_FLOAT_EQ(position, 0.05f);
    EXPECT_EQ(QBAL_AudioSetLoopEnd(0, 0.02), 0);
    // The start of 0.05 lies beyond the end of 0.02 set just before, so it is stored as 0.02 and
    // the call still succeeds.
    EXPECT_EQ(QBAL_AudioSetLoopStart(0, 0.05), 0);  // at most the loop end
    double loop = 0;
    QBAL_AudioGetLoopStart(0, &loop);
    EXPECT_DOUBLE_EQ(loop, 0.02);
    EXPECT_EQ(QBAL_AudioGetLoopEnd(9, &loop), 5);
}

TEST_F(SoundTest, SoundsOfAnUnloadedGroupOrWithoutDataDoNotStart) {
    int id = 0;
    QBAL_GroupCreate("default", &id);
    QBAL_GroupCreate("sfx", &id);
    // This sound belongs to group 1, which the test creates but does not load, so it is refused
    // before its data matters.
    AddSound("boom", 0, 1, 0, 1.0f);
    AddSound("empty", 0, 0, 0, 1.0f);
    StartOffline();
    EXPECT_EQ(Play(0), -1);
    EXPECT_EQ(CountLog("Error: Audio group for boom (1) is not loaded\n"), 1);
    EXPECT_EQ(Play(1), -1);  // no data, so no buffer
    EXPECT_EQ(Play(7), -1);
    EXPECT_EQ(CountLog("Error: No sound found for asset index 7\n"), 1);
}

TEST_F(SoundTest, AVoiceThatEndsByItselfIsReportedAsNotStopped) {
    StartWithWavSounds(1);
    int id = Play(0);
    std::vector<float> out(2 * 4800);
    for (int i = 0; i < 3; ++i) Device()->Render(out.data(), 4800);  // 0.3 s: the 0.1 s tone ends
    // The tick after the source has run out queues the ended event. No stop was asked for, so
    // wasStopped stays 0.
    QBAL_Tick();
    QBAL_PlaybackEnded e;
    ASSERT_EQ(QBAL_PollPlaybackEnded(&e), 0);
    EXPECT_EQ(e.soundInstanceId, id);
    EXPECT_EQ(e.soundIndex, 0);
    EXPECT_EQ(e.wasStopped, 0);
    int playing = 1;
    QBAL_AudioIsPlaying(0, &playing);
    EXPECT_EQ(playing, 0);
}

}  // namespace
}  // namespace VH_UNITY_ID
