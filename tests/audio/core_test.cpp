/*
 * Runs the audio library's flat call interface and checks what each call leaves behind: its return
 * code, the text of the last error, the log, or the state of the current context. Zero is success,
 * and refusals give small positive codes. Cases that need a running engine call QBAL_Init or
 * StartOffline first, because the listener and the output device answer 2 until then. Voices
 * reported to the tracker come back to the caller as playback-ended events through polling.
 */
#include <cmath>
#include <cstring>

#include "runner/audio/qbal/engine.h"
#include "runner/audio/qbal/tracker.h"
#include "tests/audio/audio_fixture.h"

namespace VH_UNITY_ID {

using namespace audiotest;

namespace {

void* Alloc(size_t n) { return std::malloc(n); }
void Free(void* p) { std::free(p); }

// One null entry is enough for a refusal: the allocator table lacks just its middle function,
// while the other two tables are zeroed throughout. Init and shutdown come last because they prove
// a refused table was not half installed.
TEST_F(AudioTest, ServiceTablesWithAMissingEntryAreRefusedAndTheOldTableStays) {
    QBAL_AllocatorFunctions partial = {Alloc, nullptr, Free};
    EXPECT_EQ(QBAL_SetAllocator(&partial), 3);
    EXPECT_STREQ(QBAL_GetLastError(), "Required allocator function was not supplied\n");
    QBAL_MutexFunctions mutexes = {};
    EXPECT_EQ(QBAL_SetMutexFunctions(&mutexes), 3);
    EXPECT_STREQ(QBAL_GetLastError(), "Required mutex function was not supplied\n");
    QBAL_ThreadFunctions threads = {};
    EXPECT_EQ(QBAL_SetThreadFunctions(&threads), 3);
    EXPECT_STREQ(QBAL_GetLastError(), "Required thread function was not supplied\n");
    // The previous (default) tables still work: the library starts and stops.
    EXPECT_EQ(QBAL_Init(), 0);
    EXPECT_EQ(QBAL_Shutdown(), 0);
}

// The expected counts fit asked + (asked & 3) with a floor of 4: 5 + 1 = 6, 6 + 2 = 8, 7 + 3 = 10
// and 8 + 0 = 8, while 1 and -3 both end at 4.
TEST_F(AudioTest, VoiceCountsAreMappedAndAnUnchangedCountLogsNothing) {
    ASSERT_EQ(QBAL_Init(), 0);
    EXPECT_EQ(Engine_NumVoices(), 128);
    const struct {
        int asked, voices;
    } cases[] = {{1, 4}, {5, 6}, {6, 8}, {7, 10}, {8, 8}, {-3, 4}};
    for (const auto& c : cases) {
        EXPECT_EQ(QBAL_EngineSetNumVoices(c.asked), 0);
        EXPECT_EQ(Engine_NumVoices(), c.voices) << c.asked;
    }
    // The loop above already logged a change to 6 and ended at 4 voices. Clearing the log means
    // the count below covers just the change from 4 to 6, and the second request must add nothing.
    Log().clear();
    EXPECT_EQ(QBAL_EngineSetNumVoices(3), 0);  // 3 + 3 = 6
    EXPECT_EQ(CountLog("Audio setting channel count to 6\n"), 1);
    EXPECT_EQ(QBAL_EngineSetNumVoices(5), 0);  // also 6
    EXPECT_EQ(CountLog("Audio setting channel count to 6\n"), 1);
    int count = 0;
    EXPECT_EQ(QBAL_DebugGetSourceCount(&count), 0);
    EXPECT_EQ(count, 6);
}

// The voices are reported in the order 1, 0 so that flushing by source name can be told from
// flushing by start time. The final 8 shows that each voice gave exactly one event.
TEST_F(AudioTest, ChangingTheVoiceCountTurnsTrackedVoicesIntoStoppedEvents) {
    ASSERT_EQ(QBAL_Init(), 0);
    Tracker_VoiceStarted(1, 400001, 3);
    Tracker_VoiceStarted(0, 400002, 4);
    ASSERT_EQ(QBAL_EngineSetNumVoices(8), 0);
    QBAL_PlaybackEnded e;
    ASSERT_EQ(QBAL_PollPlaybackEnded(&e), 0);
    // Flushed in source-name order: source index 0 has the lower name.
    EXPECT_EQ(e.soundInstanceId, 400002);
    EXPECT_EQ(e.wasStopped, 1);
    ASSERT_EQ(QBAL_PollPlaybackEnded(&e), 0);
    EXPECT_EQ(e.soundInstanceId, 400001);
    EXPECT_EQ(QBAL_PollPlaybackEnded(&e), 8);
}

TEST_F(AudioTest, DecibelConversionsAndNullOutPointers) {
    double v = 0;
    // 10^(-6 / 20) is about 0.501187. No QBAL_Init is needed for the conversions.
    ASSERT_EQ(QBAL_DbToLin(-6, &v), 0);
    EXPECT_NEAR(v, 0.501187, 1e-6);
    ASSERT_EQ(QBAL_LinToDb(1, &v), 0);
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(QBAL_DbToLin(0, nullptr), 3);
    EXPECT_STREQ(QBAL_GetLastError(), "A given parameter was nullptr\n");
}

// An empty queue is a normal answer, so its 8 must not replace the error text left by the failed
// falloff call.
TEST_F(AudioTest, PollingWithNothingPendingReturns8AndKeepsTheLastError) {
    ASSERT_EQ(QBAL_Init(), 0);
    EXPECT_EQ(QBAL_EngineSetFalloffModel(9), 7);
    QBAL_PlaybackEnded e;
    EXPECT_EQ(QBAL_PollPlaybackEnded(&e), 8);
    EXPECT_STREQ(QBAL_GetLastError(), "Value does not map to an audio falloff model\n");
}

TEST_F(AudioTest, FalloffModelsMapToDistanceModels) {
    ASSERT_EQ(QBAL_Init(), 0);
    ALCcontext_struct* c = qbalcGetCurrentContext();
    EXPECT_EQ(c->distanceModel, AL_INVERSE_DISTANCE);
    const struct {
        uint32_t model;
        ALenum expected;
    } cases[] = {{0, AL_NONE}, {1, AL_INVERSE_DISTANCE}, {6, AL_EXPONENT_DISTANCE_CLAMPED},
                 {7, AL_INVERSE_DISTANCE_FADED_QB}, {8, AL_EXPONENT_DISTANCE_FADED_QB}};
    for (const auto& k : cases) {
        EXPECT_EQ(QBAL_EngineSetFalloffModel(k.model), 0);
        EXPECT_EQ(c->distanceModel, k.expected);
    }
    // A refused model leaves the previous distance model in force. The two unknown values, 9 here
    // and 12 below, together produce one log line.
    EXPECT_EQ(QBAL_EngineSetFalloffModel(9), 7);
    EXPECT_EQ(c->distanceModel, AL_EXPONENT_DISTANCE_FADED_QB);
    EXPECT_EQ(Engine_FalloffToDistanceModel(12), -1);
    EXPECT_EQ(CountLog("Audio falloff is an unknown model\n"), 1);
}

TEST_F(AudioTest, ListenerChecksAndGain) {
    // Starting at 5 makes sure the 0 read later was really written by the getter. The negative
    // gain is accepted with code 0 and stored as 0, both in the listener and in the context.
    float gain = 5;
    EXPECT_EQ(QBAL_ListenerSetGain(0, 1), 2);
    EXPECT_STREQ(QBAL_GetLastError(), "Audio listener has not been initialised\n");
    ASSERT_EQ(QBAL_Init(), 0);
    EXPECT_EQ(QBAL_ListenerSetGain(0, -0.5f), 0);
    EXPECT_EQ(QBAL_ListenerGetGain(0, &gain), 0);
    EXPECT_EQ(gain, 0.0f);
    EXPECT_EQ(qbalcGetCurrentContext()->listenerGain, 0.0f);
    QBAL_ListenerInfo info;
    EXPECT_EQ(QBAL_ListenerGetInfo(1, &info), 5);
    EXPECT_STREQ(QBAL_GetLastError(), "Index did not map to an existing audio listener\n");
    EXPECT_EQ(QBAL_ListenerGetInfo(0, &info), 0);
    EXPECT_STREQ(info.name, "default");
    EXPECT_EQ(info.mask, 1);
    EXPECT_EQ(QBAL_ListenerGetGain(0, nullptr), 3);
    float data[12];
    EXPECT_EQ(QBAL_ListenerGetData(0, data), 0);
    // The comparison is bytewise, so a negative zero in the listener data would count as a
    // difference.
    const float expected[12] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0};
    EXPECT_EQ(std::memcmp(data, expected, sizeof data), 0);
}

TEST_F(AudioTest, SampleRateNeedsAnOutputDevice) {
    int rate = 0;
    EXPECT_EQ(QBAL_EngineGetSampleRate(&rate), 2);
    EXPECT_STREQ(QBAL_GetLastError(), "Audio output device has not been initialised\n");
    ASSERT_EQ(QBAL_Init(), 0);
    EXPECT_EQ(QBAL_EngineGetSampleRate(&rate), 0);
    EXPECT_EQ(rate, 48000);
}

TEST_F(AudioTest, AlErrorsAreLoggedWithTheirStep) {
    ASSERT_EQ(QBAL_Init(), 0);
    // 0x1234 is no distance model, so the library records an invalid value error, 40963 or 0xA003.
    // The check macro returns that error and also clears it, which is why the last line finds
    // none.
    qbalDistanceModel(0x1234);
    EXPECT_EQ(QBAL_CHECK("Setting distance model"), AL_INVALID_VALUE);
    ASSERT_FALSE(Log().empty());
    // Searching backwards from position 0 can match only at the start, so this tests a prefix and
    // lets the log entry carry more text after the step.
    EXPECT_EQ(Log().back().rfind("OpenAL Error: 40963 (Invalid value)\n    After: Setting distance model\n", 0), 0u);
    EXPECT_EQ(qbalGetError(), AL_NO_ERROR);
}

TEST_F(AudioTest, DebugSourceListingDescribesEachSource) {
    StartOffline();
    ALuint source = PlayConstant(0.5f, 4800);
    qbalBufferSetName(1, "shot");
    int count = 0;
    ASSERT_EQ(QBAL_DebugGetSourceCount(&count), 0);
    // Each source takes ten 32-bit words, so the buffer must be sized from the count read just
    // before. The playing source is expected in the last record.
    std::vector<int32_t> words(static_cast<size_t>(count) * 10);
    ASSERT_EQ(QBAL_DebugGetSources(words.data()), 0);
    const int32_t* last = &words[words.size() - 10];
    EXPECT_EQ(static_cast<ALuint>(last[0]), source);
    EXPECT_EQ(last[1], 1);
    const char* name;
    // The name is a pointer stored across the words from index 2. It is copied out bytewise
    // because an int32_t array does not guarantee pointer alignment.
    std::memcpy(&name, last + 2, sizeof name);
    EXPECT_STREQ(name, "shot");
    EXPECT_EQ(last[6], 65535);
    EXPECT_EQ(last[9], 1);
    EXPECT_EQ(words[1], -1);  // a voice source without a buffer
    std::memcpy(&name, &words[2], sizeof name);
    EXPECT_STREQ(name, "none");
}

}  // namespace
}  // namespace VH_UNITY_ID
