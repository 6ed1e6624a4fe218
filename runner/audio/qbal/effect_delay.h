#pragma once
// A feedback echo whose delay time moves smoothly (a 720-frame ramp bends the echo's pitch instead
// of jumping), read with linear interpolation between whole frames.
#include <cstdint>
#include <vector>

#include "runner/audio/qbal/audio_buffer.h"
#include "runner/audio/qbal/effect.h"
#include "runner/audio/qbal/effect_ramp.h"
#include "runner/audio/qbal/qbal_internal.h"

class DelayEffect : public AudioEffect {
public:
    static constexpr int kMaxSeconds = 5;

    DelayEffect(const double* params, AudioEffectFormat format);
    // Resizes the line for the format (its contents become silence; the write positions stay).
    void SetFormat(AudioEffectFormat format) override;
    void Process(float* samples, int channels, int frames) override;
    void SetParam(int index, double value) override;

    int LineFrames() const { return m_line.Frames(); }

private:
    // Seconds of delay (0..5), the part fed back (0..1) and the wet part of the output (0..1).
    LinearRamp m_time, m_feedback, m_mix;
    AudioBuffer m_line;  // kMaxSeconds of frames per channel, circular
    std::vector<int32_t, qbal::TableAllocator<int32_t>> m_positions;  // one per channel; only grows
    int32_t m_rate = 0;  // the format's frames per second
};
