#include "runner/audio/qbal/effect_gain.h"

GainEffect::GainEffect(const double* p) : m_gain(AudioEffect_Clamp(kEffectGain, 1, p[1])) { SetBypass(p[0]); }

void GainEffect::Process(float* samples, int channels, int frames) {
    bool bypass = Bypassed();
    for (int f = 0; f < frames; ++f) {
        double g = m_gain.Advance();
        if (bypass) continue;
        float* frame = samples + static_cast<size_t>(f) * channels;
        for (int c = 0; c < channels; ++c) frame[c] = static_cast<float>(frame[c] * g);
    }
}

void GainEffect::SetParam(int index, double value) {
    if (index == 1)
        m_gain.SetTarget(AudioEffect_Clamp(kEffectGain, 1, value));
    else
        AudioEffect::SetParam(index, value);
}
