#pragma once
// Second-order IIR filters (high-pass, low-pass, peaking, high and low shelf) sharing one structure.
#include <mutex>

#include "runner/audio/qbal/effect.h"

// Normalised by a0: y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2.
struct BiquadCoefficients {
    double b0, b1, b2, a1, a2;  // feed-forward b, feedback a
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

    AudioEffectType m_type;  // which of the five filters; fixed
    // Written by the library's thread, copied once per block by the mixing thread.
    mutable std::mutex m_lock;
    int m_rate;  // frames per second of the format
    // Hz (10 .. 0.45 x rate), Q (1..100) and linear gain (peaking and shelf types only).
    double m_frequency, m_q, m_gain = 1.0;
    BiquadCoefficients m_c{};  // from the three above; recomputed on every change
    // The last two inputs and outputs per channel (at most eight); mixing thread only.
    float m_x1[8] = {}, m_x2[8] = {}, m_y1[8] = {}, m_y2[8] = {};
};
