/*
 * Runs one of five second-order filters over up to eight interleaved channels. The constructor and
 * setters limit frequency, Q and gain, then Recompute turns them into five coefficients under the
 * lock. Process copies that set once and filters the whole block without holding the lock, so a
 * parameter change is heard from the next block on. The input and output history is not locked and
 * must be touched only by the thread that calls Process.
 */
#include "runner/audio/qbal/effect_biquad.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {
// The upper limit stays below half the rate: 21600 Hz at 48000, 19845 Hz at 44100. The floor of 10
// is applied last, so it wins even if a tiny rate puts the upper limit beneath it.
double ClampFrequency(double v, int rate) { return std::max(std::min(v, 0.45 * rate), 10.0); }
double ClampQ(double v) { return std::clamp(v, 1.0, 100.0); }
double ClampGain(double v) { return std::clamp(v, 0.000001, DBL_MAX); }
}  // namespace

BiquadEffect::BiquadEffect(AudioEffectType type, const double* p, AudioEffectFormat format)
    : m_type(type), m_rate(format.sampleRate) {
    SetBypass(p[0]);
    m_frequency = ClampFrequency(p[1], m_rate);
    m_q = ClampQ(p[2]);
    // The high-pass and low-pass tables end at Q, so p[3] may not exist for them and their gain
    // stays 1.
    if (type == kEffectPeakEQ || type == kEffectHiShelf || type == kEffectLoShelf) m_gain = ClampGain(p[3]);
    Recompute();
}

// Callers must hold m_lock, except the constructor, whose object no other thread can see yet. w0
// is the frequency as radians per frame. Low-pass example: 12000 Hz at 48000 with Q 1 gives c near
// 0 and alpha 0.5, so a0 is 1.5, b0 and b2 become 0.333, b1 0.667, a1 0 and a2 0.333, which passes
// a constant signal at gain 1.
void BiquadEffect::Recompute() {
    double w0 = m_frequency * 6.2831854820251465 / m_rate;
    double c = std::cos(w0), alpha = std::sin(w0) / (2 * m_q);
    // The peaking filter's gain at its centre works out as A squared, hence the root: a linear
    // gain of 4 gives A = 2.
    double A = std::sqrt(m_gain), sA = std::sqrt(A);
    double a0, b0, b1, b2, a1, a2;
    switch (m_type) {
        case kEffectLPF2:
            a0 = 1 + alpha, b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2, a1 = -2 * c, a2 = 1 - alpha;
            break;
        case kEffectHPF2:
            a0 = 1 + alpha, b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2, a1 = -2 * c, a2 = 1 - alpha;
            break;
        case kEffectPeakEQ:
            a0 = 1 + alpha / A, b0 = 1 + alpha * A, b1 = -2 * c, b2 = 1 - alpha * A, a1 = -2 * c, a2 = 1 - alpha / A;
            break;
        case kEffectLoShelf:
            a0 = (A + 1) + (A - 1) * c + 2 * sA * alpha;
            b0 = A * ((A + 1) - (A - 1) * c + 2 * sA * alpha);
            b1 = 2 * A * ((A - 1) - (A + 1) * c);
            b2 = A * ((A + 1) - (A - 1) * c - 2 * sA * alpha);
            a1 = -2 * ((A - 1) + (A + 1) * c);
            a2 = (A + 1) + (A - 1) * c - 2 * sA * alpha;
            break;
        default:  // high shelf
            a0 = (A + 1) - (A - 1) * c + 2 * sA * alpha;
            b0 = A * ((A + 1) + (A - 1) * c + 2 * sA * alpha);
            b1 = -2 * A * ((A - 1) + (A + 1) * c);
            b2 = A * ((A + 1) + (A - 1) * c - 2 * sA * alpha);
            a1 = 2 * ((A - 1) - (A + 1) * c);
            a2 = (A + 1) - (A - 1) * c - 2 * sA * alpha;
            break;
    }
    // Dividing by a0 here spares Process a division per sample.
    m_c = {b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0};
}

void BiquadEffect::SetFormat(AudioEffectFormat format) {
    std::lock_guard<std::mutex> hold(m_lock);
    // The frequency stays as stored, even above the new rate's limit.
    m_rate = format.sampleRate;
    Recompute();
}

void BiquadEffect::SetParam(int index, double value) {
    std::lock_guard<std::mutex> hold(m_lock);
    switch (index) {
        case 1: m_frequency = ClampFrequency(value, m_rate); break;
        case 2: m_q = ClampQ(value); break;
        case 3:
            // Filters without a gain leave before Recompute, since nothing has changed.
            if (m_type != kEffectPeakEQ && m_type != kEffectHiShelf && m_type != kEffectLoShelf) return;
            m_gain = ClampGain(value);
            break;
        default: return AudioEffect::SetParam(index, value);
    }
    Recompute();
}

double BiquadEffect::Frequency() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_frequency;
}

// Copying under the lock ensures that all five values come from the same Recompute; a mixture of
// two sets could make the filter unstable.
BiquadCoefficients BiquadEffect::Coefficients() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_c;
}

void BiquadEffect::Process(float* samples, int channels, int frames) {
    const BiquadCoefficients k = Coefficients();
    const bool bypass = Bypassed();
    const int n = std::min(channels, 8);
    // Frames step by the block's own width, so a wider block cannot skew the channels.
    for (int f = 0; f < frames; ++f, samples += channels) {
        for (int ch = 0; ch < n; ++ch) {
            double x = samples[ch];
            // The filter runs even while bypassed, so its history matches the signal when bypass
            // ends.
            double y = k.b0 * x + k.b1 * m_x1[ch] + k.b2 * m_x2[ch] - k.a1 * m_y1[ch] - k.a2 * m_y2[ch];
            // The older value must be saved before the newer one overwrites it.
            m_x2[ch] = m_x1[ch], m_x1[ch] = static_cast<float>(x);
            m_y2[ch] = m_y1[ch], m_y1[ch] = static_cast<float>(y);
            if (!bypass) samples[ch] = static_cast<float>(y);
        }
    }
}
