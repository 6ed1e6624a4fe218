#pragma once
// Amplitude modulation by one low-frequency oscillator per channel (at most eight); the odd
// channels can run out of phase with the even ones for a stereo tremolo.
#include "runner/audio/qbal/effect.h"
#include "runner/audio/qbal/effect_gain.h"
#include "runner/audio/qbal/oscillator.h"

class TremoloEffect : public AudioEffect {
public:
    static constexpr int kOscillators = 8;

    TremoloEffect(const double* params, AudioEffectFormat format);
    // Every oscillator takes the rate; the phases are aligned on oscillator 0's again.
    void SetFormat(AudioEffectFormat format) override;
    void Process(float* samples, int channels, int frames) override;
    void SetParam(int index, double value) override;

    const Oscillator& Osc(int k) const { return m_osc[k]; }

private:
    void SetOddOffsets(double offset);
    void AlignPhases();

    GainSmoother m_intensity;  // the modulation's depth, 0..1
    Oscillator m_osc[kOscillators];  // one per channel
};
