/*
 * Lowers the effective sample rate and bit depth of up to eight channels. Setters leave targets
 * and atomic values that Process picks up frame by frame, without a lock. At counter zero Process
 * takes a new value per channel, then quantises the held value and mixes it with the dry input
 * until the counter wraps.
 */
#include "runner/audio/qbal/effect_bitcrusher.h"

#include <algorithm>
#include <cmath>

namespace {
double Clamp(int index, double v) { return AudioEffect_Clamp(kEffectBitcrusher, index, v); }
}  // namespace

BitcrusherEffect::BitcrusherEffect(const double* p)
    : m_gain(Clamp(1, p[1])),
      m_factor(int32_t(Clamp(2, std::trunc(p[2])))),
      m_resolution(int32_t(Clamp(3, std::trunc(p[3])))),
      m_mix(float(Clamp(4, p[4]))) {
    SetBypass(p[0]);
}

void BitcrusherEffect::SetParam(int index, double value) {
    switch (index) {
        case 1: m_gain.SetTarget(Clamp(1, value)); break;
        case 2: m_factor.store(int32_t(Clamp(2, std::trunc(value))), std::memory_order_relaxed); break;
        case 3: m_resolution.store(int32_t(Clamp(3, std::trunc(value))), std::memory_order_relaxed); break;
        case 4: m_mix.Set(float(Clamp(4, value))); break;
        default: AudioEffect::SetParam(index, value);
    }
}

void BitcrusherEffect::Process(float* samples, int channels, int frames) {
    const int n = std::min(channels, kMaxChannels);
    for (int f = 0; f < frames; ++f) {
        float* frame = samples + size_t(f) * size_t(channels);
        const double gain = m_gain.Advance();
        const float mix = m_mix.Advance();
        // Full scale for the chosen bits: 8 bits give 128. Positive values then use 127 steps and
        // the others 128, as signed integers do.
        const double q = std::ldexp(1.0, m_resolution.load(std::memory_order_relaxed) - 1);
        const bool bypass = Bypassed();
        for (int k = 0; k < n; ++k) {
            if (m_counter == 0) m_held[k] = std::clamp(double(frame[k]) * gain, -1.0, 1.0);
            // Skipping only the output keeps the holds and the counter running during bypass.
            if (bypass) continue;
            const double s = m_held[k] > 0 ? q - 1 : q;
            // With 8 bits, 0.5 becomes 63.5 steps, rounds to 64 and is held as about 0.504.
            // Rounding it again in later frames keeps the same step.
            m_held[k] = std::round(m_held[k] * s) / s;  // half away from zero
            frame[k] = float(float(frame[k] * (1.0f - mix)) + double(mix) * m_held[k]);
        }
        // Advancing after the channel loop makes all channels sample on the same frame. With
        // factor 3 the counter runs 0, 1, 2, 0.
        m_counter = (m_counter + 1) % std::max(1, m_factor.load(std::memory_order_relaxed));
    }
}
