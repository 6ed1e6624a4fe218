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
    // A damped feedback comb filter; its buffer is the delay line.
    struct Comb {
        float* buffer = nullptr;    // owned (library allocator), length samples
        int length = 0, index = 0;  // samples in the line, and the next to read and write
        // The low-pass's weights (damp, 1 - damp) and the part fed back (the room size).
        std::atomic<float> damp1{0}, damp2{1}, feedback{0};
        float state = 0;  // the low-pass's last output; mixing thread only
    };
    // An all-pass filter diffusing the combs' sum.
    struct AllPass {
        float* buffer = nullptr;    // owned (library allocator), length samples
        int length = 0, index = 0;  // samples in the line, and the next to read and write
        float feedback = 0.5f;      // fixed
    };
    // One channel's filters.
    struct Channel {
        Comb combs[kCombs];            // in parallel
        AllPass allPasses[kAllPasses];  // in series after them
    };

    void SetSize(double size);
    void SetDamp(double damp);

    std::array<Channel*, kMaxChannels> m_filters{};  // owned; made per channel as formats need, kept
    // The comb feedback the size gives (0.7..0.98) and the damping (0..0.4), for channels made later.
    std::atomic<float> m_room{0.7f}, m_damp{0};
    LinearRamp m_mix;  // the wet part of the output, 0..1
    int m_channels = 0;  // the channels of the current format that have filters
};
