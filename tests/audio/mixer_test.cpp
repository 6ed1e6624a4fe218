/*
 * Checks the mixer sample by sample on a device that renders only when a test asks, so each
 * expected value can be worked out by hand. A test usually makes a source, renders a number of
 * frames, then compares the output or the source's cursor. Other tests call the step, weight and
 * resampler functions directly. Cursors are a whole frame plus a 14-bit fraction, so a step of
 * 16384 moves one frame per output frame.
 */
#include <cmath>
#include <cstring>

#include "runner/audio/qbal/device.h"
#include "runner/audio/qbal/mixer.h"
#include "runner/audio/qbal/spatial.h"
#include "runner/audio/qbal/tracker.h"
#include "tests/audio/audio_fixture.h"

namespace VH_UNITY_ID {

using namespace audiotest;

namespace {

class MixerTest : public AudioTest {};

TEST_F(MixerTest, AConstantMonoSourceOnStereoFloatAndS16) {
    StartOffline();
    PlayConstant(0.5f, 48000);
    // A mono source reaches each stereo speaker at about 0.7071 of its level: 0.5 becomes 0.35355.
    // In 16 bits that is 0.35355 of 32768, or 11585.
    for (float v : RenderFloat(256)) ASSERT_EQ(v, 0.35355338f);
    QBAL_Shutdown();
    StartOffline(AL_FORMAT_STEREO16);
    PlayConstant(0.5f, 48000);
    std::vector<int16_t> out(512, -1);
    Device()->Render(out.data(), 256);
    for (int16_t v : out) ASSERT_EQ(v, 11585);
}

TEST_F(MixerTest, SixteenBitOutputClampsAtFullScale) {
    StartOffline(AL_FORMAT_STEREO16);
    ALuint s = PlayConstant(1.5f, 4800);
    // The dry mix leaves out the speaker weights. With them, the -1.0 of the second half would
    // arrive as about -0.707 and never reach -32768.
    qbalSourcei(s, AL_DRY_MIX_QB, 1);
    std::vector<int16_t> out(8);
    Device()->Render(out.data(), 4);
    EXPECT_EQ(out[0], 32767);
    QBAL_Shutdown();
    StartOffline(AL_FORMAT_STEREO16);
    s = PlayConstant(-1.0f, 4800);
    qbalSourcei(s, AL_DRY_MIX_QB, 1);
    Device()->Render(out.data(), 4);
    EXPECT_EQ(out[0], -32768);
}

TEST_F(MixerTest, StepFor22050HzOn48000Hz) {
    StartOffline();
    ALSourceRecord s;
    ALBufferRecord b;
    b.frequency = 22050;
    // 22050 / 48000 * 16384 = 7526.4, cut to 7526.
    EXPECT_EQ(Mixer_Step(&s, &b, Device()), 7526u);
}

TEST_F(MixerTest, StereoWeightsOnASixChannelDevice) {
    ALCdevice_struct d;
    d.format = AL_FORMAT_51CHN32;
    Device_SetupSpeakers(&d);
    // Weights of the left channel of a stereo source, one for each of the six outputs. The right
    // channel has its full weight on output 5.
    const float left[6] = {1, 0, 0.707f, 0, 1, 0};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(Mixer_ChannelWeight(&d, 2, 6, 0, k), left[k]) << k;
    EXPECT_EQ(Mixer_ChannelWeight(&d, 2, 6, 1, 5), 1.0f);
}

TEST_F(MixerTest, QueuedBuffersPlayWithoutAGapAndTheEndIsReportedOnce) {
    StartOffline();
    // Static arrays outlive the test body, so the samples stay valid whether or not the buffers
    // copy them.
    static std::vector<float> a(300, 0.25f), b(300, 0.5f);
    ALuint buffers[2], source;
    qbalGenBuffers(2, buffers);
    qbalBufferData(buffers[0], AL_FORMAT_MONO_FLOAT32, a.data(), 1200, 48000);
    qbalBufferData(buffers[1], AL_FORMAT_MONO_FLOAT32, b.data(), 1200, 48000);
    qbalGenSources(1, &source);
    qbalSourceQueueBuffers(source, 2, buffers);
    qbalSourcei(source, AL_DRY_MIX_QB, 1);
    qbalSourcePlay(source);
    // Registers the source under a sound instance id, which the end event below carries.
    Tracker_Get()->VoiceStarted(source, 400001, 7);
    std::vector<float> out = RenderFloat(400);
    for (int f = 0; f < 300; ++f) ASSERT_EQ(out[f * 2], 0.25f) << f;
    for (int f = 300; f < 400; ++f) ASSERT_EQ(out[f * 2], 0.5f) << f;
    ALint processed = 0;
    qbalGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    EXPECT_EQ(processed, 1);
    // The queue holds 600 frames and 400 have played, so this block runs past the end and stops
    // the source.
    RenderFloat(400);
    ALint state = 0, position = -1;
    qbalGetSourcei(source, AL_SOURCE_STATE, &state);
    EXPECT_EQ(state, AL_STOPPED);
    EXPECT_EQ(Context_FindSource(qbalcGetCurrentContext(), source)->playPosition, 0u);
    qbalGetSourcei(source, AL_BUFFER, &position);
    EXPECT_EQ(position, 0);
    // The tick comes before the poll, which then finds the end event. The second poll returns 8,
    // as no other event waits.
    QBAL_Tick();
    QBAL_PlaybackEnded e;
    ASSERT_EQ(QBAL_PollPlaybackEnded(&e), 0);
    EXPECT_EQ(e.soundInstanceId, 400001);
    EXPECT_EQ(e.wasStopped, 0);
    EXPECT_EQ(QBAL_PollPlaybackEnded(&e), 8);
}

TEST_F(MixerTest, AGainChangeRampsOverTheNextBlockAndAFreshSourceTakesItAtOnce) {
    StartOffline();
    ALuint s = PlayConstant(1.0f, 48000);
    qbalSourcei(s, AL_DRY_MIX_QB, 1);
    qbalSourcef(s, AL_GAIN, 0.5f);  // before the first block: fresh, no ramp
    std::vector<float> out = RenderFloat(100);
    EXPECT_EQ(out[0], 0.5f);
    qbalSourcef(s, AL_GAIN, 0.0f);
    out = RenderFloat(100);
    // The ramp falls from 0.5 to 0 over the block's 100 frames, 0.005 a frame, so frame 50 is at
    // 0.25. The target itself is first heard at the start of the next block.
    for (int f = 0; f < 100; ++f) ASSERT_NEAR(out[f * 2], 0.5f - 0.005f * f, 1e-5) << f;
    out = RenderFloat(100);
    EXPECT_EQ(out[0], 0.0f);
}

TEST_F(MixerTest, ALoopingSourceKeepsItsOvershoot) {
    StartOffline();
    static std::vector<float> ramp(100);
    // Each sample equals its own index, so an output value tells which frame was played.
    for (int i = 0; i < 100; ++i) ramp[i] = static_cast<float>(i);
    ALuint b, s;
    qbalGenBuffers(1, &b);
    qbalBufferData(b, AL_FORMAT_MONO_FLOAT32, ramp.data(), 400, 48000);
    qbalGenSources(1, &s);
    qbalSourcei(s, AL_BUFFER, static_cast<ALint>(b));
    qbalSourcei(s, AL_LOOPING, 1);
    qbalSourcei(s, AL_DRY_MIX_QB, 1);
    qbalSourcef(s, AL_SAMPLE_OFFSET, 90);
    qbalSourcePlay(s);
    std::vector<float> out = RenderFloat(20);
    EXPECT_EQ(out[18], 99.0f);  // frame 9
    EXPECT_EQ(out[20], 0.0f);   // frame 10: back at the loop start
    // 90 + 20 = 110, which wraps to 10 in a loop of 100 frames.
    EXPECT_EQ(Context_FindSource(qbalcGetCurrentContext(), s)->playPosition, 10u);
}

TEST_F(MixerTest, ASourceStartedBetweenBlocksStartsInsideTheNextOne) {
    StartOffline();
    RenderFloat(480);     // last-mix time = 1 s
    AdvanceClock(5000000);  // 5 ms later
    QBAL_Tick();
    ALuint s = PlayConstant(0.5f, 48000);
    qbalSourcei(s, AL_DRY_MIX_QB, 1);
    std::vector<float> out = RenderFloat(480);
    // 5 ms at 48,000 Hz is 240 frames: frame 239 is still silent, frame 240 is the source's first,
    // and the cursor moves by the remaining 240.
    EXPECT_EQ(out[239 * 2], 0.0f);
    EXPECT_EQ(out[240 * 2], 0.5f);
    EXPECT_EQ(Context_FindSource(qbalcGetCurrentContext(), s)->playPosition, 240u);
}

TEST_F(MixerTest, PositionsDoNotOverflowAtHighPitch) {
    StartOffline();
    static std::vector<float> data(4000000, 0.1f);
    ALuint b, s;
    qbalGenBuffers(1, &b);
    qbalBufferData(b, AL_FORMAT_MONO_FLOAT32, data.data(), static_cast<int>(data.size() * 4), 48000);
    qbalGenSources(1, &s);
    qbalSourcei(s, AL_BUFFER, static_cast<ALint>(b));
    qbalSourcef(s, AL_PITCH, 100);
    qbalSourcePlay(s);
    RenderFloat(2048);
    // 2048 frames at pitch 100 move 204,800 frames. With the 14-bit fraction that is
    // 3,355,443,200, more than a signed 32-bit integer holds.
    EXPECT_EQ(Context_FindSource(qbalcGetCurrentContext(), s)->playPosition, 204800u);
}

TEST_F(MixerTest, WithoutAContextTheBlockIsSilence) {
    ALCdevice_struct d;
    d.format = AL_FORMAT_STEREO_FLOAT32;
    // Filled with 7 first, so the zeros must come from the mixer. For unsigned 8-bit output,
    // silence is the midpoint 0x80.
    std::vector<float> out(64, 7.0f);
    Mixer_MixBlock(&d, out.data(), 32, true);
    for (float v : out) ASSERT_EQ(v, 0.0f);
    d.format = AL_FORMAT_STEREO8;
    std::vector<uint8_t> bytes(64, 7);
    Mixer_MixBlock(&d, bytes.data(), 32, true);
    for (uint8_t v : bytes) ASSERT_EQ(v, 0x80);
}

TEST_F(MixerTest, ResamplerCountsOnlyFramesBeforeTheEnd) {
    StartOffline();
    static std::vector<float> data(100, 1.0f);
    ALuint b, s;
    qbalGenBuffers(1, &b);
    qbalBufferData(b, AL_FORMAT_MONO_FLOAT32, data.data(), 400, 48000);
    qbalGenSources(1, &s);
    qbalSourcei(s, AL_BUFFER, static_cast<ALint>(b));
    ALCcontext_struct* c = qbalcGetCurrentContext();
    std::vector<float> out(200);
    // An output frame counts only if the cursor is still before the end after it. Frame 99 moves
    // the cursor to 100, the end, so the count is 99 although 200 were asked for.
    EXPECT_EQ(Mixer_FindResampler(1, 4)(out.data(), 200, Context_FindBuffer(c, b), Context_FindSource(c, s), 16384), 99);
    EXPECT_EQ(Mixer_FindResampler(3, 2), nullptr);
    EXPECT_EQ(Mixer_FindResampler(1, 8), nullptr);
}

TEST_F(MixerTest, ResampledFramesAcrossLoopAndQueueSeamsMatchTheInterpolation) {
    // Each output frame interpolates between the frame at the cursor and its partner: the next frame,
    // the loop start at the loop's last frame, the next queued buffer's first at a buffer's end.
    StartOffline();
    static std::vector<int16_t> one(64), two(64);
    // The two buffers share no pattern, so a partner taken from the wrong one changes the result.
    for (int i = 0; i < 64; ++i) one[size_t(i)] = int16_t(100 * i), two[size_t(i)] = int16_t(-50 * i - 7);
    ALCcontext_struct* c = qbalcGetCurrentContext();
    auto decode = [](int16_t v) { return v * 3.0517578e-05f; };
    struct Case {
        const char* name;
        bool looping;
        uint32_t step;
    };
    for (const Case& k : {Case{"queue, slower", false, 11000}, Case{"queue, faster", false, 30001},
                          Case{"loop, slower", true, 9000}, Case{"loop, faster", true, 40000}}) {
        ALuint b[2], s;
        qbalGenBuffers(2, b);
        qbalBufferData(b[0], AL_FORMAT_MONO16, one.data(), 128, 48000);
        qbalBufferData(b[1], AL_FORMAT_MONO16, two.data(), 128, 48000);
        qbalGenSources(1, &s);
        if (k.looping) {
            qbalSourcei(s, AL_BUFFER, static_cast<ALint>(b[0]));
            qbalSourcei(s, AL_LOOPING, 1);
        } else {
            qbalSourceQueueBuffers(s, 2, b);
        }
        ALSourceRecord* source = Context_FindSource(c, s);
        const ALBufferRecord* first = Context_FindBuffer(c, b[0]);
        // Starting between two frames makes the very first output an interpolated one.
        source->playPosition = 5, source->fraction = 100;
        std::vector<float> out(300, -9.0f);
        const int made = Mixer_FindResampler(1, 2)(out.data(), 300, source->currentBuffer, source, k.step);
        // The cursor walked by hand: the first buffer, then the loop or the second.
        uint64_t p = 5, f = 100;
        int expectedMade = 300;
        for (int i = 0; i < 300; ++i) {
            const bool inFirst = k.looping || p < 64;
            const std::vector<int16_t>& data = inFirst ? one : two;
            const uint64_t at = inFirst ? p : p - 64;
            // At the last frame, 63, the partner is one[0] in a loop and two[0] in the queue. At
            // the queue's very end, position 127, the frame is its own partner.
            const int16_t partner = at + 1 < 64 ? data[at + 1] : k.looping ? one[0] : inFirst ? two[0] : data[at];
            const float t = float(f) / 16384.0f;
            ASSERT_EQ(out[size_t(i)], decode(data[at]) * (1.0f - t) + decode(partner) * t) << k.name << " frame " << i;
            // Whole frames carry out of the fraction: 100 + 30001 = 30101 moves the cursor one
            // frame and leaves 13717.
            f += k.step, p += f >> 14, f &= 0x3FFF;
            if (k.looping) p %= 64;
            if (!k.looping && p >= 128) {
                // The frame that carries the cursor to the end is compared above but not counted,
                // hence i and not i + 1.
                expectedMade = i;
                break;
            }
        }
        EXPECT_EQ(made, expectedMade) << k.name;
        EXPECT_EQ(first->length, 64u);
        qbalSourceStop(s);
        // The source lets go of its buffers before they are deleted, as OpenAL refuses to delete a
        // buffer in use.
        qbalSourcei(s, AL_BUFFER, 0);
        qbalDeleteSources(1, &s);
        qbalDeleteBuffers(2, b);
    }
}

TEST_F(MixerTest, SixteenBitSamplesAtAnOddAddressAreRead) {
    StartOffline();
    // A sound's samples inside a packed file can start at any byte.
    static std::vector<uint8_t> bytes(1 + 2 * 64);
    for (int i = 0; i < 64; ++i) {
        const int16_t v = 16384;
        // Copied bytewise, since a 16-bit write through a pointer to an odd address is undefined.
        // 16384 / 32768 gives the 0.5 expected below.
        std::memcpy(&bytes[1 + 2 * i], &v, 2);
    }
    ALuint b, s;
    qbalGenBuffers(1, &b);
    qbalBufferData(b, AL_FORMAT_MONO16, bytes.data() + 1, 128, 48000);
    qbalGenSources(1, &s);
    qbalSourcei(s, AL_BUFFER, static_cast<ALint>(b));
    ALCcontext_struct* c = qbalcGetCurrentContext();
    std::vector<float> out(32);
    ASSERT_EQ(Mixer_FindResampler(1, 2)(out.data(), 32, Context_FindBuffer(c, b), Context_FindSource(c, s), 16384), 32);
    for (float v : out) EXPECT_EQ(v, 0.5f);
}

}  // namespace
}  // namespace VH_UNITY_ID
