/*
 * Turns down loud passages by one gain shared across the channels, which keeps their balance. For
 * each frame, Process applies the input gain, measures the loudest channel's excess over the
 * threshold in decibels, moves the envelope towards it, and converts the envelope to a linear gain
 * through Reduction. Setters store atomic values or gain targets, while the envelope and follower
 * belong to the thread that calls Process.
 */
#include "runner/audio/qbal/effect_compressor.h"

#include <algorithm>
#include <cmath>

namespace {
double Clamp(int index, double v) { return AudioEffect_Clamp(kEffectCompressor, index, v); }
// The share of the gap to the target left after one frame; after the given time about 37% remains.
// At 48000 and 0.05 seconds it is about 0.9996.
double Coefficient(int32_t rate, double seconds) { return std::exp(-1.0 / (double(rate) * seconds)); }
}  // namespace

CompressorEffect::CompressorEffect(const double* p, AudioEffectFormat format)
    : m_in(Clamp(1, p[1])),
      m_out(Clamp(6, p[6])),
      m_threshold(Clamp(2, p[2])),
      m_ratio(Clamp(3, p[3])),
      m_attack(Clamp(4, p[4])),
      m_release(Clamp(5, p[5])),
      m_rate(format.sampleRate) {
    SetBypass(p[0]);
    // The follower starts from the table's default times at the construction rate.
    int rows = 0;
    // Indices 4 and 5 must remain attack and release in the table. If the caller's times differ
    // from these defaults, the first processed frame replaces them.
    const AudioEffectParamDesc* t = AudioEffect_ParamTable(kEffectCompressor, &rows);
    m_follower.attack = t[4].defaultValue;
    m_follower.release = t[5].defaultValue;
    m_follower.attackRate = m_follower.releaseRate = m_rate;
    m_follower.attackCoefficient = Coefficient(m_rate, m_follower.attack);
    m_follower.releaseCoefficient = Coefficient(m_rate, m_follower.release);
}

void CompressorEffect::SetParam(int index, double value) {
    switch (index) {
        case 1: m_in.SetTarget(Clamp(1, value)); break;
        case 2: m_threshold.exchange(Clamp(2, value)); break;
        case 3: m_ratio.exchange(Clamp(3, value)); break;
        case 4: m_attack.exchange(Clamp(4, value)); break;
        case 5: m_release.exchange(Clamp(5, value)); break;
        case 6: m_out.SetTarget(Clamp(6, value)); break;
        default: AudioEffect::SetParam(index, value);
    }
}

// With ratio 4 and an envelope of 12 dB, 3 dB of excess may remain, so the gain is -9 dB, or about
// 0.355.
double CompressorEffect::Reduction() const {
    return std::pow(10.0, (m_envelope / m_ratio.load() - m_envelope) / 20.0);
}

void CompressorEffect::Process(float* samples, int channels, int frames) {
    const int n = std::min(channels, kMaxChannels);
    double v[kMaxChannels];
    for (int f = 0; f < frames; ++f) {
        float* frame = samples + size_t(f) * size_t(channels);
        const double in = m_in.Advance();
        double peak = 0;
        for (int k = 0; k < n; ++k) {
            v[k] = double(frame[k]) * in;
            peak = std::max(peak, std::fabs(v[k]));
        }
        // Silence skips the logarithm, which would be minus infinity. A peak of 0.5 over a
        // threshold of 0.125 gives about 12 dB.
        double overshoot = peak > 0 ? 20.0 * std::log10(peak) - 20.0 * std::log10(m_threshold.load()) : 0.0;
        // The negated test also turns a NaN into zero, which would otherwise stay in the envelope
        // for good.
        if (!(overshoot > 0)) overshoot = 0;

        const double attack = m_attack.load(), release = m_release.load();
        // Comparing with the time last applied avoids computing an exponential for every frame.
        if (attack != m_follower.attack) {
            m_follower.attack = attack;
            m_follower.attackCoefficient = Coefficient(m_follower.attackRate, attack);
        }
        if (release != m_follower.release) {
            m_follower.release = release;
            m_follower.releaseCoefficient = Coefficient(m_follower.releaseRate, release);
        }
        const double c = overshoot > m_envelope ? m_follower.attackCoefficient : m_follower.releaseCoefficient;
        // With c = 0.9, an envelope at 0 facing an overshoot of 10 moves to 1; a larger c moves
        // more slowly.
        m_envelope = (m_envelope - overshoot) * c + overshoot;

        if (Bypassed()) continue;  // neither gain applies; the envelope keeps following
        const double reduction = Reduction();
        const double out = m_out.Advance();
        // v already includes the input gain, so the output is built from it and not from the
        // original sample.
        for (int k = 0; k < n; ++k) frame[k] = float(reduction * v[k] * out);
    }
}
