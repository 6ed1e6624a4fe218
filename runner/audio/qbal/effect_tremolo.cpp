/*
 * Multiplies each channel by its own oscillator, with one smoothed depth shared by all of them.
 * Settings go to all eight oscillators whatever the block's channel count, and oscillator 0 is the
 * phase reference that the others are set to whenever the sample rate is given.
 */
#include "runner/audio/qbal/effect_tremolo.h"

#include <algorithm>
#include <cmath>

namespace {
double Clamp(int index, double v) { return AudioEffect_Clamp(kEffectTremolo, index, v); }
}  // namespace

TremoloEffect::TremoloEffect(const double* p, AudioEffectFormat format) : m_intensity(Clamp(2, p[2])) {
    SetBypass(p[0]);
    for (Oscillator& o : m_osc) o.SetSampleRate(format.sampleRate);
    AlignPhases();
    for (Oscillator& o : m_osc) o.SetFrequency(p[1]);
    SetOddOffsets(Clamp(3, p[3]));
    // The clamp keeps the cast within int32_t, whose limit is about 2.147e9, when the parameter is
    // a huge double.
    for (Oscillator& o : m_osc) o.SetShape(int32_t(std::clamp(std::trunc(p[4]), -1e9, 1e9)));
}

// The odd channels' phase offset: 0.5 puts left and right in opposition.
void TremoloEffect::SetOddOffsets(double offset) {
    for (int k = 1; k < kOscillators; k += 2) m_osc[k].SetOffset(offset);
}

void TremoloEffect::AlignPhases() {
    const double first = m_osc[0].Phase();
    for (Oscillator& o : m_osc) o.SetPhase(first, true);
}

void TremoloEffect::SetFormat(AudioEffectFormat format) {
    for (Oscillator& o : m_osc) o.SetSampleRate(format.sampleRate);
    AlignPhases();
}

void TremoloEffect::SetParam(int index, double value) {
    switch (index) {
        case 1:
            for (Oscillator& o : m_osc) o.SetFrequency(Clamp(1, value));
            break;
        case 2: m_intensity.SetTarget(Clamp(2, value)); break;
        case 3: SetOddOffsets(Clamp(3, value)); break;
        case 4:
            for (Oscillator& o : m_osc) o.SetShape(int32_t(std::clamp(std::trunc(value), -1e9, 1e9)));
            break;
        default: AudioEffect::SetParam(index, value);
    }
}

// Each channel is scaled between 1 - intensity and 1 by its oscillator's 0..1 value.
void TremoloEffect::Process(float* samples, int channels, int frames) {
    // Channels past the eighth pass through unmodulated, though the frame stride still counts
    // them.
    const int n = std::min(channels, kOscillators);
    for (int f = 0; f < frames; ++f) {
        float* frame = samples + size_t(f) * size_t(channels);
        // Advanced before the bypass test, so a depth change goes on moving while bypassed.
        const double a = m_intensity.Advance();
        const bool bypass = Bypassed();
        for (int k = 0; k < n; ++k) {
            const double m = m_osc[k].Next();  // runs on when bypassed too
            if (bypass) continue;
            const float x = frame[k];
            // With depth 0.5, oscillator value 0.5 and x = 0.8 this is 0.4 + 0.2 = 0.6. At depth 0
            // the sample is unchanged.
            frame[k] = float(float(x * (1.0 - a)) + double(x) * m * a);
        }
    }
}
