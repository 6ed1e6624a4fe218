#pragma once
// A linked feed-forward peak compressor: one gain reduction, from the loudest of at most eight
// channels, follows a decibel-domain envelope with separate attack and release.
#include <atomic>

#include "runner/audio/qbal/effect.h"
#include "runner/audio/qbal/effect_gain.h"

class CompressorEffect : public AudioEffect {
public:
    static constexpr int kMaxChannels = 8;

    CompressorEffect(const double* params, AudioEffectFormat format);
    // The envelope keeps the rate it was made with.
    void SetFormat(AudioEffectFormat) override {}
    void Process(float* samples, int channels, int frames) override;
    void SetParam(int index, double value) override;

    double Envelope() const { return m_envelope; }
    // 10^((envelope / ratio - envelope) / 20): the gain the last frame was reduced by.
    double Reduction() const;

private:
    struct Follower {
        double attackCoefficient = 0, releaseCoefficient = 0;
        int32_t attackRate = 0, releaseRate = 0;
        double attack = -1, release = -1;  // the times last applied
    };

    GainSmoother m_in, m_out;
    std::atomic<double> m_threshold, m_ratio, m_attack, m_release;
    Follower m_follower;
    int32_t m_rate;
    double m_envelope = 0;
};
