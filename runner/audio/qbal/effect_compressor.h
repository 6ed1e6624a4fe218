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
    // The envelope's smoothing, recomputed on the mixing thread when a time changes.
    struct Follower {
        // Per-frame factors exp(-1 / (rate x seconds)) for a rising and a falling envelope.
        double attackCoefficient = 0, releaseCoefficient = 0;
        int32_t attackRate = 0, releaseRate = 0;  // the frame rates the factors were computed at
        double attack = -1, release = -1;  // the times last applied
    };

    GainSmoother m_in, m_out;  // linear gains before detection and after reduction, 0 and up
    // Threshold as a linear level (0.001..1), ratio (1 and up), attack and release in seconds.
    std::atomic<double> m_threshold, m_ratio, m_attack, m_release;
    Follower m_follower;  // mixing thread only
    int32_t m_rate;  // the construction format's rate: the envelope keeps it
    double m_envelope = 0;  // decibels above the threshold the last frame followed; mixing thread only
};
