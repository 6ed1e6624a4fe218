#include "runner/audio/qbal/effect_gain.h"

GainEffect::GainEffect(const double* p) : m_gain(AudioEffect_Clamp(kEffectGain, 1, p[1])) { SetBypass(p[0]); }

void GainEffect::Process(float* samples, int channels, int frames) {
    bool bypass = Bypassed();
    int f = 0;
    double g = m_gain.Current();
    // Frame by frame while the gain moves; once a frame leaves it where it was (the smoother's fixed
    // point) the rest of the block has that gain.
    for (; f < frames; ++f) {
        const double before = g;
        g = m_gain.Advance();
        if (!bypass) {
            float* frame = samples + static_cast<size_t>(f) * channels;
            for (int c = 0; c < channels; ++c) frame[c] = static_cast<float>(frame[c] * g);
        }
        if (g == before) {
            ++f;
            break;
        }
    }
    // A gain of exactly 1 leaves every sample as it is.
    if (bypass || f >= frames || g == 1.0) return;
    const size_t n = static_cast<size_t>(frames - f) * static_cast<size_t>(channels);
    float* rest = samples + static_cast<size_t>(f) * channels;
    for (size_t i = 0; i < n; ++i) rest[i] = static_cast<float>(rest[i] * g);
}

void GainEffect::SetParam(int index, double value) {
    if (index == 1)
        m_gain.SetTarget(AudioEffect_Clamp(kEffectGain, 1, value));
    else
        AudioEffect::SetParam(index, value);
}
