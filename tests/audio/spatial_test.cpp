/*
 * Checks the gain and pitch a source gets from where it is, how it moves and how the listener is
 * set. Most tests fill plain source, context and device records and call the mix computation
 * directly, with no device running; the last starts the offline device and listens to rendered
 * samples. Expected values are worked out by hand from the distance formulas and an equal-power
 * pan.
 */
#include <cmath>

#include "runner/audio/qbal/spatial.h"
#include "tests/audio/audio_fixture.h"

namespace VH_UNITY_ID {

using namespace audiotest;

namespace {

class SpatialTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        // The speaker layout follows from the format, so the format is set first, and a test that
        // changes it must run the speaker setup again.
        device.format = AL_FORMAT_STEREO16;
        Device_SetupSpeakers(&device);
    }
    SourceMixParams Mix(const ALSourceRecord& s, bool full = true) {
        SourceMixParams p;
        Source_ComputeMixParams(&s, &context, &device, s.targetGain, &p, full);
        return p;
    }
    ALCcontext_struct context;
    ALCdevice_struct device;
};

TEST_F(SpatialTest, StereoPanning) {
    ALSourceRecord s;
    s.position[2] = -10;  // straight ahead of a listener facing -z
    SourceMixParams p = Mix(s);
    EXPECT_NEAR(p.gains[0], 0.1f * 0.70710677f, 1e-6);  // inverse clamped: 1 / 10
    EXPECT_NEAR(p.gains[1], p.gains[0], 1e-7);
    s.position[0] = 10, s.position[2] = 0;  // to the right
    p = Mix(s);
    // Hard right at distance 10 puts the whole 0.1 in the right channel and exactly nothing in the
    // left.
    EXPECT_EQ(p.gains[0], 0.0f);
    EXPECT_FLOAT_EQ(p.gains[1], 0.1f);
    s.position[0] = 0;  // at the listener
    p = Mix(s);
    EXPECT_FLOAT_EQ(p.gains[0], 1.0f / std::sqrt(2.0f));
    EXPECT_FLOAT_EQ(p.gains[1], 1.0f / std::sqrt(2.0f));
    EXPECT_EQ(p.gains[2], 0.0f);
}

TEST_F(SpatialTest, PanTableIndices) {
    // A quarter turn is 128 steps, so a full circle is 512; a zero vector has no direction and
    // falls back to index 0.
    EXPECT_EQ(Pan_DirectionToTableIndex(1, 0), 0);
    EXPECT_EQ(Pan_DirectionToTableIndex(0, 1), 128);
    EXPECT_EQ(Pan_DirectionToTableIndex(-1, 0), 256);
    EXPECT_EQ(Pan_DirectionToTableIndex(0, -1), 384);
    EXPECT_EQ(Pan_DirectionToTableIndex(0, 0), 0);
}

TEST_F(SpatialTest, DistanceModels) {
    const struct {
        ALenum model;
        float d, expected;
    } cases[] = {
        {AL_INVERSE_DISTANCE_CLAMPED, 1000, 0.01f}, {AL_INVERSE_DISTANCE_CLAMPED, 0.5f, 1},
        {AL_INVERSE_DISTANCE, 0.5f, 2},             {AL_INVERSE_DISTANCE_FADED_QB, 100, 0},
        {AL_INVERSE_DISTANCE_FADED_QB, 1, 1},       {AL_LINEAR_DISTANCE, 200, 0},
        {AL_LINEAR_DISTANCE_CLAMPED, 50.5f, 0.5f},  {AL_EXPONENT_DISTANCE, 4, 0.25f},
        {AL_EXPONENT_DISTANCE_FADED_QB, 100, 0},    {AL_NONE, 1000, 1},
        {0x1234, 1000, 1},
    };
    // Reference distance 1, maximum 100 and rolloff 1 throughout. Linear clamped at 50.5 gives 1 -
    // 49.5 / 99 = 0.5, and an unknown model leaves the gain at 1.
    for (const auto& c : cases)
        EXPECT_NEAR(Spatial_Attenuation(c.model, c.d, 1, 100, 1), c.expected, 1e-6) << std::hex << c.model << " " << c.d;
    EXPECT_EQ(Spatial_Attenuation(AL_INVERSE_DISTANCE_CLAMPED, 1000, 200, 100, 1), 1.0f);  // r > m
    // With rolloff 2 the linear formula gives 1 - 2 * 99 / 99 = -1.
    EXPECT_LT(Spatial_Attenuation(AL_LINEAR_DISTANCE, 100, 1, 100, 2), 0.0f);              // not clamped at 0
}

TEST_F(SpatialTest, ConeGains) {
    // 90 is halfway between the inner 60 and outer 120, so the gain is halfway from 1 to 0.25.
    EXPECT_FLOAT_EQ(Spatial_ConeGain(90, 60, 120, 0.25f), 0.625f);
    EXPECT_FLOAT_EQ(Spatial_ConeGain(150, 60, 120, 0.25f), 0.25f);
    EXPECT_FLOAT_EQ(Spatial_ConeGain(30, 60, 120, 0.25f), 1.0f);
    EXPECT_FLOAT_EQ(Spatial_ConeGain(NAN, 60, 120, 0.25f), 1.0f);
    EXPECT_FLOAT_EQ(Spatial_ConeGain(90, 90, 90, 0.25f), 1.0f);  // no span: no division by zero
}

TEST_F(SpatialTest, DopplerMinimumGainLfeAndDryMix) {
    ALSourceRecord s;
    s.position[2] = -10;
    s.velocity[2] = 34.33f;  // toward the listener
    EXPECT_NEAR(Mix(s).pitchFactor, 343.3f / (343.3f - 34.33f), 1e-4);
    s.minGain = 0.2f;
    s.position[2] = -1e6f;
    context.listenerGain = 0.5f;
    SourceMixParams p = Mix(s);
    // The listener's gain scales the result after the minimum is applied: 0.2 * 0.5 = 0.1, then
    // 0.7071 of that per speaker.
    EXPECT_NEAR(p.gains[0] + p.gains[1], 0.1f * 2 * 0.70710677f, 1e-6);

    device.format = AL_FORMAT_51CHN16;
    Device_SetupSpeakers(&device);
    EXPECT_EQ(device.outputChannels, 6);
    EXPECT_EQ(device.speakers[3], kLfe);
    s.minGain = 0, s.position[2] = -1;
    p = Mix(s);
    // The LFE channel takes the unpanned gain, 1 at distance 1 times the listener's 0.5.
    EXPECT_FLOAT_EQ(p.gains[3], 0.5f);
    s.dryMix = true;
    p = Mix(s);
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(p.gains[i], 0.5f);
    EXPECT_EQ(p.gains[6], 0.0f);
    // The source still has its velocity, but a dry mix ignores it.
    EXPECT_EQ(p.pitchFactor, 1.0f);
}

TEST_F(SpatialTest, NotFullGivesEveryChannelTheSameGain) {
    ALSourceRecord s;
    s.position[0] = 10;
    SourceMixParams p = Mix(s, false);
    EXPECT_FLOAT_EQ(p.gains[0], 0.1f);
    EXPECT_FLOAT_EQ(p.gains[1], 0.1f);
}

TEST_F(SpatialTest, AfterStartUpWorldPlusXIsHeardOnTheLeft) {
    StartOffline();
    ALuint source = PlayConstant(0.5f, 48000);
    qbalSource3f(source, AL_POSITION, 10, 0, 0);
    std::vector<float> out = RenderFloat(16);
    // StereoPanning hears +x on the right with its own bare context, so sides don't carry over
    // from there to a started library.
    EXPECT_GT(out[0], 0.0f);
    EXPECT_EQ(out[1], 0.0f);
}

}  // namespace
}  // namespace VH_UNITY_ID
