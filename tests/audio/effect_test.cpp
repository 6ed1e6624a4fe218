/*
 * Tests the effect classes directly, without starting the audio engine: the factory, parameter
 * limits, filters, the smoothed gain and the EQ chain. Blocks are interleaved samples processed in
 * place, so inputs are copied beforehand for comparison. Several cases run an effect beside a twin
 * or a reference smoother and demand exact equality, which exposes any state that stopped or ran
 * at a different pace.
 */
#include <cmath>
#include <vector>

#include "runner/audio/qbal/effect_biquad.h"
#include "runner/audio/qbal/effect_eq.h"
#include "runner/audio/qbal/effect_gain.h"
#include "tests/audio/audio_fixture.h"
#include "tests/audio/effect_params.h"

namespace VH_UNITY_ID {

namespace {

const AudioEffectFormat k48k = {48000, 2};

using efftest::Defaults;
using efftest::Noise;

TEST(EffectTest, FilterFrequenciesClampToTheSampleRate) {
    // The ceiling is 0.45 of the rate, 21600 at 48000 and 19845 at 44100, and the floor is 10.
    const struct {
        double asked;
        int rate;
        double stored;
    } cases[] = {{30000, 48000, 21600}, {30000, 44100, 19845}, {5, 48000, 10}};
    for (const auto& c : cases) {
        std::vector<double> p = Defaults(kEffectHPF2);
        p[1] = c.asked;
        auto e = std::static_pointer_cast<BiquadEffect>(CreateAudioEffect(kEffectHPF2, p.data(), {c.rate, 2}));
        EXPECT_DOUBLE_EQ(e->Frequency(), c.stored);
    }
    std::vector<double> p = Defaults(kEffectLPF2);
    auto e = std::static_pointer_cast<BiquadEffect>(CreateAudioEffect(kEffectLPF2, p.data(), k48k));
    e->SetParam(1, 20000);
    // At 22050 the ceiling would be 9922.5, so a frequency still at 20000 shows that limits apply
    // when a parameter is set, not when the format changes.
    e->SetFormat({22050, 2});  // kept, not clamped again
    EXPECT_DOUBLE_EQ(e->Frequency(), 20000);
}

TEST(EffectTest, PeakWithUnityGainPassesTheSignal) {
    std::vector<double> p = Defaults(kEffectPeakEQ);
    p[3] = 1;
    auto e = CreateAudioEffect(kEffectPeakEQ, p.data(), k48k);
    std::vector<float> in = Noise(512), out = in;
    e->Process(out.data(), 2, 256);
    // Near equality is enough here, since the samples still pass through the filter's arithmetic
    // and may pick up rounding.
    for (size_t i = 0; i < in.size(); ++i) ASSERT_NEAR(out[i], in[i], 1e-6);
}

// The bypassed filter must return its input untouched in the first block yet match its
// never-bypassed twin exactly in the second. That works only if its history kept advancing, which
// also avoids a jump when bypass ends.
TEST(EffectTest, ABypassedFilterKeepsItsStateRunning) {
    std::vector<double> p = Defaults(kEffectLPF2);
    auto bypassed = CreateAudioEffect(kEffectLPF2, p.data(), k48k);
    auto plain = CreateAudioEffect(kEffectLPF2, p.data(), k48k);
    std::vector<float> in = Noise(1024), a = in, b = in;
    bypassed->SetParam(0, 1);
    bypassed->Process(a.data(), 2, 256);
    plain->Process(b.data(), 2, 256);
    for (size_t i = 0; i < 512; ++i) ASSERT_EQ(a[i], in[i]);
    bypassed->SetParam(0, 0);
    bypassed->Process(a.data() + 512, 2, 256);
    plain->Process(b.data() + 512, 2, 256);
    for (size_t i = 512; i < 1024; ++i) ASSERT_EQ(a[i], b[i]);
}

TEST(EffectTest, GainSmootherFallsFromOneToZero) {
    GainEffect gain;
    gain.SetParam(1, 0);
    std::vector<float> block(100, 1.0f);
    gain.Process(block.data(), 1, 100);
    // The gain starts at 1 and is multiplied by the coefficient once per frame, so 100 frames
    // leave its 100th power, about 0.0729. The last sample has the same power, so the smoother
    // advances before it scales.
    EXPECT_NEAR(gain.Gain().Current(), 0.0729, 5e-5);
    EXPECT_NEAR(block[99], std::pow(GainSmoother::kCoefficient, 100), 1e-6);
    gain.SetParam(5, 3);  // an index the type does not have
    EXPECT_EQ(gain.Gain().Target(), 0.0);
}

TEST(EffectTest, AGainSettlingInsideABlockScalesTheRestAsFrameByFrame) {
    // Reaching the smoother's resting value part-way through a block, then a resting gain that is not
    // one, and a bypassed block whose gain still moves: each as the smoother gives it frame by frame.
    GainEffect gain;
    GainSmoother reference;
    gain.Gain().Reset(0.5), reference.Reset(0.5);
    // The target is only 1e-7 away, so the smoother comes to rest within a block and the remaining
    // frames use a constant gain.
    gain.SetParam(1, 0.5000001), reference.SetTarget(0.5000001);
    for (int block = 0; block < 4; ++block) {
        if (block == 3) gain.SetParam(0, 1), gain.SetParam(1, 0.25), reference.SetTarget(0.25);
        std::vector<float> samples(2 * 1024);
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(std::sin(0.01 * double(i)));
        std::vector<float> expected = samples;
        for (int f = 0; f < 1024; ++f) {
            // The reference advances once per frame, not per sample, and before the bypass test,
            // because a bypassed gain keeps moving while its samples stay as they were.
            const double g = reference.Advance();
            if (block == 3) continue;
            for (int c = 0; c < 2; ++c) expected[size_t(f) * 2 + c] = static_cast<float>(expected[size_t(f) * 2 + c] * g);
        }
        gain.Process(samples.data(), 2, 1024);
        ASSERT_EQ(samples, expected) << "block " << block;
        ASSERT_EQ(gain.Gain().Current(), reference.Current()) << "block " << block;
    }
}

// After clamping, any value above zero counts as bypassed, so 0.25 switches it on, while -3
// becomes 0 and switches it off.
TEST(EffectTest, BypassValuesAreClampedThenTested) {
    GainEffect gain;
    gain.SetParam(0, 0.25);
    EXPECT_TRUE(gain.Bypassed());
    gain.SetParam(0, -3);
    EXPECT_FALSE(gain.Bypassed());
}

TEST(EffectTest, FactoryTypesAndTables) {
    double p[8] = {};
    for (int type = 0; type < kEffectTypeCount; ++type) {
        std::vector<double> d = Defaults(type);
        EXPECT_NE(CreateAudioEffect(type, d.data(), k48k), nullptr) << type;
    }
    EXPECT_EQ(CreateAudioEffect(12, p, k48k), nullptr);
    EXPECT_EQ(CreateAudioEffect(-1, p, k48k), nullptr);
    int rows = 0;
    const AudioEffectParamDesc* t = AudioEffect_ParamTable(kEffectCompressor, &rows);
    EXPECT_EQ(rows, 7);
    EXPECT_STREQ(t[5].name, "release");
    EXPECT_EQ(t[5].defaultValue, 0.25);
    auto a = CreateAudioEffect(kEffectGain, p, k48k), b = CreateAudioEffect(kEffectGain, p, k48k);
    // Ids are handed out consecutively, and the two declarators are evaluated in order, so
    // creating another effect between them would break this.
    EXPECT_EQ(b->Id(), a->Id() + 1);
}

TEST(EffectTest, EqRunsItsChainAndABypassedEqPassesItsInputBitExactly) {
    double p[1] = {0};
    auto eq = std::static_pointer_cast<EQEffect>(CreateAudioEffect(kEffectEQ, p, k48k));
    std::vector<float> in = Noise(256), out = in;
    eq->Process(out.data(), 2, 128);
    EXPECT_EQ(out, in);  // no sub-effects: unchanged

    auto gain = std::make_shared<GainEffect>();
    gain->Gain().Reset(0.5);
    // The effect goes into slot 2 with the slots before it empty, so the chain has to skip gaps.
    // Halving is exact in binary floating point, which allows strict equality.
    eq->SetSubEffect(2, gain);
    out = in;
    eq->Process(out.data(), 2, 128);
    for (size_t i = 0; i < in.size(); ++i) ASSERT_EQ(out[i], in[i] * 0.5f);

    eq->SetParam(0, 1);
    // The new target gives the hidden run something to show: the output must equal the input while
    // the gain still falls below 0.5.
    gain->SetParam(1, 0);
    out = in;
    eq->Process(out.data(), 2, 128);
    EXPECT_EQ(out, in);
    EXPECT_LT(gain->Gain().Current(), 0.5);  // the sub-effect ran underneath

    eq->SetParam(0, 0);
    gain.reset();  // the EQ holds it weakly: the slot is empty now
    out = in;
    eq->Process(out.data(), 2, 128);
    EXPECT_EQ(out, in);
}

}  // namespace
}  // namespace VH_UNITY_ID
