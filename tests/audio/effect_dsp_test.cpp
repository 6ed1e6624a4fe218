// The delay, reverb, compressor, bitcrusher and tremolo effects on rendered blocks: where echoes
// land, how parameters move, what bypass keeps running, and which channels are touched.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "runner/audio/qbal/effect_compressor.h"
#include "runner/audio/qbal/effect_delay.h"
#include "runner/audio/qbal/effect_reverb.h"
#include "runner/audio/qbal/effect_tremolo.h"
#include "tests/audio/audio_fixture.h"
#include "tests/audio/effect_params.h"

namespace VH_UNITY_ID {

namespace {
using efftest::Defaults;
using efftest::Noise;

// The cast is unchecked, so E must be the class the factory builds for this type, or a base of it.
// The list needs a value for each row of the type's table, since only a bare pointer is passed on.
template <class E>
std::shared_ptr<E> Make(int type, std::vector<double> params, AudioEffectFormat format) {
    return std::static_pointer_cast<E>(CreateAudioEffect(type, params.data(), format));
}

// Needs at least one frame, because the first sample is written unconditionally.
std::vector<float> Impulse(int frames) {
    std::vector<float> v(size_t(frames), 0.0f);
    v[0] = 1;
    return v;
}

// Frames holding something other than zero, in order.
std::vector<int> NonZero(const std::vector<float>& v) {
    std::vector<int> out;
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i] != 0) out.push_back(int(i));
    return out;
}

// The values are bypass, time, feedback and mix. Ten frames of delay put the echo at frame 11, and
// a time of zero still gives one frame. With feedback 1 the echo returns every 11 frames, so 50
// frames hold four. Mix 1 removes the dry impulse, so frame 0 must be silent.
TEST(DelayEffect, TheEchoArrivesOneFrameAfterTheDelayTime) {
    struct Case {
        double time, feedback;
        std::vector<int> echoes;
    };
    for (const Case& c : {Case{10.0 / 48000, 0, {11}}, Case{0, 0, {1}}, Case{10.0 / 48000, 1, {11, 22, 33, 44}}}) {
        auto d = Make<AudioEffect>(kEffectDelay, {0, c.time, c.feedback, 1}, {48000, 1});
        std::vector<float> block = Impulse(50);
        d->Process(block.data(), 1, 50);
        // The time is kept as a 32-bit float, so 10 frames read as 9.9999997: within 1e-5 of whole.
        for (int i = 0; i < 50; ++i) {
            const bool echo = std::find(c.echoes.begin(), c.echoes.end(), i) != c.echoes.end();
            EXPECT_NEAR(block[size_t(i)], echo ? 1.0f : 0.0f, 1e-5) << "frame " << i << ", time " << c.time;
        }
        // Full feedback is the edge case: each repeat may equal the first but must not exceed it,
        // or the line would build up.
        EXPECT_LE(*std::max_element(block.begin(), block.end()), 1.0f) << "repeats never grow";
    }
}

TEST(DelayEffect, WithMixZeroTheDrySignalPassesWhileTheLineFills) {
    auto d = Make<AudioEffect>(kEffectDelay, {0, 10.0 / 48000, 0, 0}, {48000, 1});
    std::vector<float> first = Impulse(5);
    d->Process(first.data(), 1, 5);
    EXPECT_EQ(first, Impulse(5));
    // The first block held 5 frames, so the echo due at frame 11 falls on index 6 of the second.
    // That is the seventh step of the mix ramp, giving 7 / 720, or about 0.0097. The second input
    // is silent, so nothing else can show.
    d->SetParam(3, 1);
    std::vector<float> second(20, 0.0f);
    d->Process(second.data(), 1, 20);
    for (int i = 0; i < 20; ++i)  // the echo of frame 0 at frame 11, while the mix ramps in over 720 frames
        EXPECT_NEAR(second[size_t(i)], i == 6 ? 7.0f / 720 : 0.0f, 1e-6) << "frame " << i;
}

TEST(DelayEffect, ANewTimeSweepsTheReadPositionOverTheRamp) {
    // A rising input makes each output tell how far back it was read: y = n - 1 - D.
    auto d = Make<AudioEffect>(kEffectDelay, {0, 0.2, 0, 1}, {48000, 1});
    // Whole numbers up to 52000 are exact in a 32-bit float, so the ramp itself adds no error to
    // the delay worked out from it.
    std::vector<float> block(52000);
    for (size_t n = 0; n < block.size(); ++n) block[n] = float(n);
    // The first run is longer than the 48000 frames of the later delay, so even the farthest read
    // lands on input already written. At 0.2 seconds, frame 49999 gives 40398, and 49999 - 1 -
    // 40398 = 9600.
    d->Process(block.data(), 1, 50000);
    EXPECT_NEAR(49999 - 1 - block[49999], 9600, 0.01);
    d->SetParam(1, 1.0);
    d->Process(block.data() + 50000, 1, 2000);
    // Processing is in place, so the input is gone; the index stands in for it when the delay is
    // recovered. Moving from 9600 to 48000 over 720 frames is about 53.3 frames per step, just
    // under the limit of 60. The 2000 frames leave room to settle after the ramp.
    double previous = 9600, largestStep = 0;
    for (size_t n = 50000; n < 52000; ++n) {
        const double delay = double(n) - 1 - block[n];
        largestStep = std::max(largestStep, std::fabs(delay - previous));
        previous = delay;
    }
    EXPECT_NEAR(previous, 48000, 0.5);
    EXPECT_LT(largestStep, 60) << "38,400 frames spread over 720, not one jump";
}

// The two sizes are the ends of the range and give feedback 0.7 and 0.98, both below 1, so the
// combs decay. In the second half an impulse with mix 1 must be absent from frame 0 yet return
// later as a tail.
TEST(ReverbEffect, SizeSetsTheCombFeedbackAndMixOneIsOnlyWet) {
    for (const auto& [size, feedback] : {std::pair{1.0, 0.98f}, std::pair{0.0, 0.7f}}) {
        auto r = Make<Reverb1Effect>(kEffectReverb1, {0, size, 0.1, 1}, {48000, 2});
        EXPECT_NEAR(r->CombFeedback(1, 7), feedback, 1e-6);
    }
    auto r = Make<Reverb1Effect>(kEffectReverb1, {0, 0.7, 0.1, 1}, {48000, 1});
    std::vector<float> block = Impulse(4000);
    r->Process(block.data(), 1, 4000);
    EXPECT_EQ(block[0], 0.0f) << "no dry signal";
    EXPECT_GT(*std::max_element(block.begin(), block.end()), 0.0f) << "a tail";
}

// Two identical reverbs get the same input, one of them bypassed for the first block. Exact
// equality in the second block is possible only if the bypassed one kept feeding its internal
// lines while handing its input through.
TEST(ReverbEffect, BypassPassesTheDrySignalWhileTheTailDecaysInside) {
    auto bypassed = Make<Reverb1Effect>(kEffectReverb1, {0, 0.7, 0.1, 1}, {48000, 1});
    auto plain = Make<Reverb1Effect>(kEffectReverb1, {0, 0.7, 0.1, 1}, {48000, 1});
    std::vector<float> a = Impulse(3000), b = Impulse(3000);
    bypassed->SetParam(0, 1);
    bypassed->Process(a.data(), 1, 3000);
    plain->Process(b.data(), 1, 3000);
    EXPECT_EQ(a, Impulse(3000));
    bypassed->SetParam(0, 0);
    std::vector<float> c(3000, 0.0f), d(3000, 0.0f);
    bypassed->Process(c.data(), 1, 3000);
    plain->Process(d.data(), 1, 3000);
    EXPECT_EQ(c, d) << "the tail comes back as if never bypassed";
    // Without this check two silent outputs would also compare equal.
    EXPECT_NE(NonZero(c).size(), 0u);
}

// Three reverbs separate old state from new: one grows from 2 to 6 channels, one stays at 2 with
// the same history, and one starts at 6 with none. After growing, channels 0 and 1 must match the
// second and channels 2 to 5 the third. This also relies on channels not feeding each other.
TEST(ReverbEffect, MoreChannelsKeepTheOldOnesAndStartTheNewOnesSilent) {
    auto grown = Make<Reverb1Effect>(kEffectReverb1, Defaults(kEffectReverb1), {48000, 2});
    auto stayed = Make<Reverb1Effect>(kEffectReverb1, Defaults(kEffectReverb1), {48000, 2});
    auto fresh = Make<Reverb1Effect>(kEffectReverb1, Defaults(kEffectReverb1), {48000, 6});
    std::vector<float> warm = Noise(4000), warmCopy = warm;
    grown->Process(warm.data(), 2, 2000);
    stayed->Process(warmCopy.data(), 2, 2000);
    grown->SetFormat({48000, 6});
    EXPECT_EQ(grown->PreparedChannels(), 6);

    // The copy for the fresh reverb is taken before any processing, since each call overwrites its
    // block.
    std::vector<float> six = Noise(6 * 1000), sixFresh = six, two(2 * 1000);
    // Takes the first two of every six interleaved samples, so the stereo reverb hears the same
    // signal as channels 0 and 1.
    for (int f = 0; f < 1000; ++f) std::copy_n(&six[size_t(f) * 6], 2, &two[size_t(f) * 2]);
    grown->Process(six.data(), 6, 1000);
    stayed->Process(two.data(), 2, 1000);
    fresh->Process(sixFresh.data(), 6, 1000);
    for (int f = 0; f < 1000; ++f)
        for (int k = 0; k < 6; ++k) {
            const float expected = k < 2 ? two[size_t(f) * 2 + size_t(k)] : sixFresh[size_t(f) * 6 + size_t(k)];
            ASSERT_EQ(six[size_t(f) * 6 + size_t(k)], expected) << "frame " << f << " channel " << k;
        }
}

TEST(CompressorEffect, ReducesOnlyAboveTheThresholdAndBypassLeavesTheSamples) {
    auto unity = Make<CompressorEffect>(kEffectCompressor, {0, 1, 1, 4, 0.05, 0.25, 1}, {48000, 2});
    std::vector<float> in = Noise(2000), out = in;
    unity->Process(out.data(), 2, 1000);
    EXPECT_EQ(out, in) << "threshold 1 never reduces a signal within -1..1";

    // 0.01 x 2 = 0.02 stays under the threshold of 0.125, so only the gains act: 0.02 x 3 = 0.06.
    auto quiet = Make<CompressorEffect>(kEffectCompressor, {0, 2, 0.125, 4, 0.05, 0.25, 3}, {48000, 1});
    std::vector<float> low(100, 0.01f);
    quiet->Process(low.data(), 1, 100);
    for (float v : low) ASSERT_NEAR(v, 0.06f, 1e-7) << "below the threshold: input x ingain x outgain";

    // The gains of 2 and 3 would be obvious in the output, so exact equality shows that bypass
    // skips them as well as the reduction.
    auto bypassed = Make<CompressorEffect>(kEffectCompressor, {1, 2, 0.125, 4, 0.05, 0.25, 3}, {48000, 2});
    out = in;
    bypassed->Process(out.data(), 2, 1000);
    EXPECT_EQ(out, in);
}

TEST(CompressorEffect, ASteadyFullScaleInputSettlesAtTheRatio) {
    auto c = Make<CompressorEffect>(kEffectCompressor, {0, 1, 0.125, 4, 0.05, 0.25, 1}, {48000, 1});
    // Two seconds of constant full-scale input let the reduction reach its resting value.
    std::vector<float> loud(96000, 1.0f);
    c->Process(loud.data(), 1, 96000);
    const double over = -20 * std::log10(0.125);  // 18.06 dB
    // Ratio 4 keeps a quarter of the 18.06 dB above the threshold, so the level drops by about
    // 13.55 dB, a factor of 0.21. Both gains are 1, so the last sample equals the reduction
    // itself.
    const double expected = std::pow(10.0, (over / 4 - over) / 20);
    EXPECT_NEAR(c->Reduction(), expected, 1e-4);
    EXPECT_NEAR(loud.back(), expected, 1e-4);
    EXPECT_NEAR(expected, 0.21, 0.005);
}

// With r bits, positive samples use 2^(r-1) - 1 steps and negative ones 2^(r-1). At 2 bits that is
// 1 and 2: 0.6 rounds to 1, while -0.3 x 2 = -0.6 rounds to -1 and becomes -0.5.
TEST(BitcrusherEffect, QuantisesAboveAndBelowZeroWithTheirOwnSteps) {
    struct Case {
        double resolution;
        float in, out;
    };
    const Case cases[] = {{16, 0.3f, float(std::round(0.3f * 32767.0) / 32767.0)},
                          {16, -0.3f, float(std::round(-0.3f * 32768.0) / 32768.0)},
                          {2, 0.2f, 0}, {2, 0.6f, 1}, {2, -0.2f, 0}, {2, -0.3f, -0.5f}, {2, -0.8f, -1}};
    for (const Case& c : cases) {
        // The temporary vector lives until the end of this statement, so its pointer is valid for
        // the whole factory call.
        auto b = CreateAudioEffect(kEffectBitcrusher, std::vector<double>{0, 1, 1, c.resolution, 1}.data(), {48000, 1});
        float sample = c.in;
        b->Process(&sample, 1, 1);
        EXPECT_EQ(sample, c.out) << c.resolution << " " << c.in;
    }
}

TEST(BitcrusherEffect, TheHeldValueChangesEveryFactorFramesAcrossBlocks) {
    auto b = CreateAudioEffect(kEffectBitcrusher, std::vector<double>{0, 1, 4, 16, 1}.data(), {48000, 1});
    std::vector<float> block(12);
    for (size_t i = 0; i < block.size(); ++i) block[i] = float(i + 1) / 16;
    const std::vector<float> in = block;
    // The split at frame 6 falls inside a hold: frames 4 to 7 must all show the input of frame 4,
    // 5 / 16, so the hold counter and value have to survive between calls. The tolerance is one
    // 16-bit step.
    b->Process(block.data(), 1, 6);
    b->Process(block.data() + 6, 1, 6);
    for (size_t i = 0; i < block.size(); ++i)
        EXPECT_NEAR(block[i], in[i / 4 * 4], 1.0 / 32767) << "frame " << i;
}

TEST(LevelEffects, ChannelsPastTheEighthAreNotTouched) {
    // Both settings are strong, 2-bit samples and an input gain of 4, so that channel 0 visibly
    // changes while channels 8 and 9 of the same frame stay bit-exact.
    const std::vector<double> crush = {0, 1, 1, 2, 1}, squash = {0, 4, 0.125, 4, 0.05, 0.25, 1};
    for (auto effect : {CreateAudioEffect(kEffectBitcrusher, crush.data(), {48000, 10}),
                        CreateAudioEffect(kEffectCompressor, squash.data(), {48000, 10})}) {
        std::vector<float> in = Noise(10 * 64), out = in;
        effect->Process(out.data(), 10, 64);
        for (int f = 0; f < 64; ++f) {
            EXPECT_NE(out[size_t(f) * 10], in[size_t(f) * 10]);
            EXPECT_EQ(out[size_t(f) * 10 + 8], in[size_t(f) * 10 + 8]);
            EXPECT_EQ(out[size_t(f) * 10 + 9], in[size_t(f) * 10 + 9]);
        }
    }
}

TEST(TremoloEffect, FiveHertzRepeatsEvery9600FramesAndOddChannelsRunOutOfPhase) {
    // rate 5, intensity 0.8, offset 0.5, sine
    auto t = Make<TremoloEffect>(kEffectTremolo, {0, 5, 0.8, 0.5, 2}, {48000, 2});
    // 5 / 48000 = 1 / 9600 of a cycle per frame, so the block below holds two whole cycles and its
    // halves can be compared.
    EXPECT_DOUBLE_EQ(t->Osc(0).Increment(), 1.0 / 9600);
    std::vector<float> block(2 * 19200, 1.0f);
    t->Process(block.data(), 2, 19200);
    // Frame 4800 is half a cycle in. Channel 0 is then at phase 0.5, the peak, while channel 1
    // started at 0.5 and has wrapped to the trough, 1 - 0.8 = 0.2.
    EXPECT_NEAR(block[2 * 4800], 1.0f, 1e-5) << "channel 0 at full level";
    EXPECT_NEAR(block[2 * 4800 + 1], 0.2f, 1e-5) << "channel 1 at 1 - intensity";
    for (size_t f = 0; f < 9600; f += 37) ASSERT_NEAR(block[2 * f], block[2 * (f + 9600)], 1e-5) << f;
    EXPECT_DOUBLE_EQ(t->Osc(2).Phase(), 0.0) << "a 2-channel block advances oscillators 0 and 1 only";
    EXPECT_DOUBLE_EQ(t->Osc(3).Phase(), 0.5);
}

TEST(TremoloEffect, ShapesClampAndRateZeroFreezes) {
    auto t = Make<TremoloEffect>(kEffectTremolo, Defaults(kEffectTremolo), {48000, 1});
    // The shape is cut to a whole number and kept within 0 to 4. Oscillator 5 is read although the
    // effect is mono, so the parameter must reach oscillators beyond the channels in use.
    for (const auto& [asked, stored] : {std::pair{7.0, 4}, std::pair{-2.0, 0}, std::pair{3.9, 3}}) {
        t->SetParam(4, asked);
        EXPECT_EQ(t->Osc(5).Shape(), stored) << asked;
    }
    t->SetParam(1, 0);
    std::vector<float> block(500, 1.0f);
    t->Process(block.data(), 1, 250);
    // The phase is taken between the two blocks, and both samples compared below lie in the second
    // one, so only output after this point has to be constant.
    const double frozen = t->Osc(0).Phase();
    t->Process(block.data() + 250, 1, 250);
    EXPECT_EQ(t->Osc(0).Phase(), frozen);
    EXPECT_EQ(block[300], block[499]);
}

}  // namespace
}  // namespace VH_UNITY_ID
