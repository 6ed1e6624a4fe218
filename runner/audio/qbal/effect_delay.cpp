/*
 * Adds a repeating echo, kept in a ring of frames with its own write position per channel.
 * SetFormat sizes the ring from the rate and channel count, and must have run before Process, as
 * the constructor ensures. Process reads the old sample before writing the new one, so the echo
 * can feed back into the line.
 */
#include "runner/audio/qbal/effect_delay.h"

#include <cmath>

DelayEffect::DelayEffect(const double* p, AudioEffectFormat format)
    : m_time(float(AudioEffect_Clamp(kEffectDelay, 1, p[1]))),
      m_feedback(float(AudioEffect_Clamp(kEffectDelay, 2, p[2]))),
      m_mix(float(AudioEffect_Clamp(kEffectDelay, 3, p[3]))) {
    SetBypass(p[0]);
    SetFormat(format);
}

void DelayEffect::SetFormat(AudioEffectFormat format) {
    // A channel count of zero or less still gets a line of one channel.
    const int channels = format.channels > 0 ? format.channels : 1;
    // The extra frame keeps a delay of the full kMaxSeconds from wrapping round onto the frame
    // written last.
    m_line.Resize(channels, 1 + kMaxSeconds * format.sampleRate);
    if (m_positions.size() < size_t(channels)) m_positions.resize(size_t(channels), 0);
    m_rate = format.sampleRate;
}

void DelayEffect::SetParam(int index, double value) {
    switch (index) {
        case 1: m_time.Set(float(AudioEffect_Clamp(kEffectDelay, 1, value))); break;
        case 2: m_feedback.Set(float(AudioEffect_Clamp(kEffectDelay, 2, value))); break;
        case 3: m_mix.Set(float(AudioEffect_Clamp(kEffectDelay, 3, value))); break;
        default: AudioEffect::SetParam(index, value);
    }
}

// Per frame and channel: read the line `time` seconds back (between two frames, linearly), write
// the input plus the echo's feedback, and mix the echo in. Channels beyond the line's pass dry.
void DelayEffect::Process(float* samples, int channels, int frames) {
    const int length = m_line.Frames();
    const int lineChannels = m_line.Channels();
    for (int f = 0; f < frames; ++f) {
        // The ramps advance once per frame, outside the channel loop, so all channels share the
        // same delay, feedback and mix.
        const float time = m_time.Advance(), feedback = m_feedback.Advance(), mix = m_mix.Advance();
        // Bypass only mutes the echo; the line keeps filling, so current echoes are ready when
        // bypass ends.
        const float m = Bypassed() ? 0.0f : mix;
        float* frame = samples + size_t(f) * size_t(channels);
        for (int k = 0; k < channels; ++k) {
            const double d = double(m_rate) * double(time);
            const double whole = std::trunc(d);
            const bool kept = k < lineChannels;
            int32_t p = kept ? m_positions[size_t(k)] : 0;
            // p still marks the frame written last. If d is 100.25, r1 lies 100 frames behind it
            // and r2 101, and y takes a quarter of the step from g to h. Negative positions wrap
            // to the end of the ring.
            int32_t r1 = p - int32_t(whole), r2 = r1 - 1;
            while (r1 < 0) r1 += length;
            while (r2 < 0) r2 += length;
            const float g = kept ? m_line.Read(k, r1) : 0.0f, h = kept ? m_line.Read(k, r2) : 0.0f;
            const float x = frame[k];
            p = (p + 1) % length;
            const float y = float(g + (h - g) * (d - whole));
            if (kept) {
                m_positions[size_t(k)] = p;
                // Feedback scales each repeat: at 0.5 an impulse of 1 returns as 1, 0.5, 0.25,
                // while at 1 the repeats do not fade.
                m_line.Write(k, p, y * feedback + x);
            }
            frame[k] = float(x * (1.0f - m)) + y * m;
        }
    }
}
