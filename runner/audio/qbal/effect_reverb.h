#pragma once
// A reverb of eight damped comb filters in parallel and four all-passes in series per channel (at
// most eight channels); odd channels use slightly longer filters, which spreads the stereo image.
#include <array>

#include "runner/audio/qbal/effect.h"
#include "runner/audio/qbal/effect_ramp.h"

class Reverb1Effect : public AudioEffect {
public:
    static constexpr int kMaxChannels = 8, kCombs = 8, kAllPasses = 4;

    Reverb1Effect(const double* params, AudioEffectFormat format);
    ~Reverb1Effect() override;
    // Channels the reverb had keep their filters and state; new ones start from silence.
    void SetFormat(AudioEffectFormat format) override;
    void Process(float* samples, int channels, int frames) override;
    void SetParam(int index, double value) override;

    int PreparedChannels() const { return m_channels; }
    float CombFeedback(int channel, int comb) const;

private:
    struct Comb {
        float* buffer = nullptr;
        int length = 0, index = 0;
        std::atomic<float> damp1{0}, damp2{1}, feedback{0};
        float state = 0;
    };
    struct AllPass {
        float* buffer = nullptr;
        int length = 0, index = 0;
        float feedback = 0.5f;
    };
    struct Channel {
        Comb combs[kCombs];
        AllPass allPasses[kAllPasses];
    };

    void SetSize(double size);
    void SetDamp(double damp);

    std::array<Channel*, kMaxChannels> m_filters{};
    std::atomic<float> m_room{0.7f}, m_damp{0};
    LinearRamp m_mix;
    int m_channels = 0;
};
