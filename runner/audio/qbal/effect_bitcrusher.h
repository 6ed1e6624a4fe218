#pragma once
// A sample-and-hold decimator with bit-depth quantisation: every factor frames a new value is
// taken from each of at most eight channels; the dry part of the mix keeps its full resolution.
#include <atomic>
#include <cstdint>

#include "runner/audio/qbal/effect.h"
#include "runner/audio/qbal/effect_gain.h"
#include "runner/audio/qbal/effect_ramp.h"

class BitcrusherEffect : public AudioEffect {
public:
    static constexpr int kMaxChannels = 8;

    explicit BitcrusherEffect(const double* params);
    void SetFormat(AudioEffectFormat) override {}
    void Process(float* samples, int channels, int frames) override;
    void SetParam(int index, double value) override;

private:
    GainSmoother m_gain;  // input gain before the hold, 0 and up
    // Frames each held value lasts (1..100) and the bits it keeps (2..16).
    std::atomic<int32_t> m_factor, m_resolution;
    LinearRamp m_mix;  // the crushed part, 0..1
    double m_held[kMaxChannels] = {};  // the value held per channel; mixing thread only
    int32_t m_counter = 0;  // shared by all channels, carried across blocks
};
