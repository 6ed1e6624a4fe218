#pragma once
// Second-order IIR filters (high-pass, low-pass, peaking, high and low shelf) sharing one structure.
#include <mutex>

#include "runner/audio/qbal/effect.h"

struct BiquadCoefficients {
    double b0, b1, b2, a1, a2;
};

class BiquadEffect : public AudioEffect {
public:
    BiquadEffect(AudioEffectType type, const double* params, AudioEffectFormat format);
    void SetFormat(AudioEffectFormat format) override;
    void Process(float* samples, int channels, int frames) override;
    void SetParam(int index, double value) override;

    double Frequency() const;
    BiquadCoefficients Coefficients() const;

private:
    void Recompute();

    AudioEffectType m_type;
    // Written by the library's thread, copied once per block by the mixing thread.
    mutable std::mutex m_lock;
    int m_rate;
    double m_frequency, m_q, m_gain = 1.0;
    BiquadCoefficients m_c{};
    float m_x1[8] = {}, m_x2[8] = {}, m_y1[8] = {}, m_y2[8] = {};
};
