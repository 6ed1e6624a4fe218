/*
 * Feeds each channel's scaled input to parallel combs, sends their sum through the all-passes in
 * turn and blends the result with the dry sample by a ramped mix. Size and damping are held twice:
 * in the members, and in every comb that exists. The setters write both, so running filters change
 * at once, while SetFormat seeds new channels from the members; the constructor therefore sets
 * size and damping before it calls SetFormat. Process touches only the channels that SetFormat has
 * prepared.
 */
#include "runner/audio/qbal/effect_reverb.h"

#include <algorithm>
#include <cstring>

#include "runner/audio/qbal/qbal_internal.h"

namespace {
// In samples, the same at every rate: even channels, then odd channels.
constexpr int kCombLengths[2][Reverb1Effect::kCombs] = {{1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617},
                                                        {1139, 1211, 1300, 1379, 1445, 1514, 1580, 1640}};
// Every odd-channel length, here and in the combs, is its even counterpart plus 23 samples, about
// 0.48 ms at 48000 Hz.
constexpr int kAllPassLengths[2][Reverb1Effect::kAllPasses] = {{556, 441, 341, 225}, {579, 464, 364, 248}};

float* ZeroedBuffer(int& length, int asked) {
    // The length in use goes back through the reference. It is at least 1, so the read at index 0
    // is always valid, and the line is cleared because its first pass is read before it is
    // written.
    length = asked < 2 ? 1 : asked;
    auto* b = static_cast<float*>(qbal::Alloc(sizeof(float) * size_t(length)));
    std::memset(b, 0, sizeof(float) * size_t(length));
    return b;
}

// Values whose exponent bits are all 0 (denormals and zero) become 0: they would slow the tail down.
inline float Flushed(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    // A denormal such as 1e-40 becomes 0, while the smallest normal float, about 1.18e-38, passes
    // unchanged.
    return (bits & 0x7F800000u) == 0 ? 0.0f : v;
}
}  // namespace

Reverb1Effect::Reverb1Effect(const double* p, AudioEffectFormat format)
    : m_mix(float(AudioEffect_Clamp(kEffectReverb1, 3, p[3]))) {
    SetBypass(p[0]);
    SetSize(p[1]);
    SetDamp(p[2]);
    SetFormat(format);
}

Reverb1Effect::~Reverb1Effect() {
    for (Channel*& c : m_filters) {
        if (!c) continue;
        for (Comb& comb : c->combs) qbal::Free(comb.buffer);
        for (AllPass& a : c->allPasses) qbal::Free(a.buffer);
        qbal::Delete(c);
        c = nullptr;
    }
}

void Reverb1Effect::SetSize(double size) {
    // Size 0.5 gives 0.5 * 0.28 + 0.7 = 0.84. The result stays below 1, so a comb's echoes always
    // die away.
    const float room = float(std::clamp(size, 0.0, 1.0)) * 0.28f + 0.7f;
    m_room.store(room, std::memory_order_relaxed);
    for (Channel* c : m_filters)
        if (c)
            for (Comb& comb : c->combs) comb.feedback.store(std::clamp(room, 0.0f, 1.0f), std::memory_order_relaxed);
}

void Reverb1Effect::SetDamp(double damp) {
    // Damp 0.5 gives d = 0.2, so the low-pass keeps 0.2 of its old state and takes 0.8 of the new
    // sample. The two weights add up to 1, so damping dulls the echoes without changing the level
    // of a steady signal.
    const float d = std::clamp(float(std::clamp(damp, 0.0, 1.0)) * 0.4f, 0.0f, 1.0f);
    m_damp.store(d, std::memory_order_relaxed);
    for (Channel* c : m_filters)
        if (c)
            for (Comb& comb : c->combs) {
                comb.damp1.store(d, std::memory_order_relaxed);
                comb.damp2.store(1.0f - d, std::memory_order_relaxed);
            }
}

void Reverb1Effect::SetFormat(AudioEffectFormat format) {
    const int wanted = std::clamp(format.channels, 0, kMaxChannels);
    const float room = m_room.load(std::memory_order_relaxed), damp = m_damp.load(std::memory_order_relaxed);
    for (int k = 0; k < kMaxChannels; ++k) {
        Channel*& c = m_filters[size_t(k)];
        if (k < wanted && !c) {
            c = qbal::New<Channel>();
            for (int i = 0; i < kCombs; ++i) {
                Comb& comb = c->combs[i];
                comb.buffer = ZeroedBuffer(comb.length, kCombLengths[k & 1][i]);
                comb.feedback.store(std::clamp(room, 0.0f, 1.0f), std::memory_order_relaxed);
                comb.damp1.store(damp, std::memory_order_relaxed);
                comb.damp2.store(1.0f - damp, std::memory_order_relaxed);
            }
            for (int i = 0; i < kAllPasses; ++i)
                c->allPasses[i].buffer = ZeroedBuffer(c->allPasses[i].length, kAllPassLengths[k & 1][i]);
        } else if (k >= wanted && c) {
            // The buffers are raw pointers, so they are freed before the struct that holds them.
            // The null makes a later, wider format build the channel afresh.
            for (Comb& comb : c->combs) qbal::Free(comb.buffer);
            for (AllPass& a : c->allPasses) qbal::Free(a.buffer);
            qbal::Delete(c);
            c = nullptr;
        }
    }
    // Process and CombFeedback use the slots below this count without a null check, so the loop
    // above must have filled each of them.
    m_channels = wanted;
}

void Reverb1Effect::SetParam(int index, double value) {
    switch (index) {
        case 1: SetSize(value); break;
        case 2: SetDamp(value); break;
        case 3: m_mix.Set(float(AudioEffect_Clamp(kEffectReverb1, 3, value))); break;
        default: AudioEffect::SetParam(index, value);
    }
}

float Reverb1Effect::CombFeedback(int channel, int comb) const {
    if (channel < 0 || channel >= m_channels || comb < 0 || comb >= kCombs) return 0;
    return m_filters[size_t(channel)]->combs[comb].feedback.load(std::memory_order_relaxed);
}

void Reverb1Effect::Process(float* samples, int channels, int frames) {
    // Each prepared channel reverberates alone; a block with fewer channels than prepared is read
    // only as far as it goes.
    const int n = std::min(m_channels, channels);
    for (int f = 0; f < frames; ++f) {
        // Advanced once per frame, not per channel, and also while bypassed, so the ramp's length
        // does not depend on either.
        const float mix = m_mix.Advance();
        // Bypass only takes the wet part to 0: the filters still run, so the tail is up to date
        // when bypass ends.
        const float m = Bypassed() ? 0.0f : mix;
        float* frame = samples + size_t(f) * size_t(channels);
        for (int k = 0; k < n; ++k) {
            Channel& c = *m_filters[size_t(k)];
            // Keeps the sum of eight resonant combs in range. With feedback 0.84 a steady input
            // gains 1 / (1 - 0.84) = 6.25 in each comb, so the sum is 8 * 6.25 * 0.015 = 0.75 of
            // the input.
            const float in = frame[k] * 0.015f;
            float s = 0;
            for (Comb& comb : c.combs) {
                // The oldest sample is read before its place is overwritten, which makes the delay
                // exactly length samples.
                const float out = Flushed(comb.buffer[comb.index]);
                comb.state = Flushed(out * comb.damp2.load(std::memory_order_relaxed) +
                                     comb.state * comb.damp1.load(std::memory_order_relaxed));
                comb.buffer[comb.index] = in + comb.state * comb.feedback.load(std::memory_order_relaxed);
                if (++comb.index >= comb.length) comb.index = 0;
                s += out;
            }
            for (AllPass& a : c.allPasses) {
                const float b = Flushed(a.buffer[a.index]);
                // This store needs the stage's input, so it comes before s is replaced by the
                // output that the next all-pass takes in.
                a.buffer[a.index] = s + b * a.feedback;
                s = b - s;
                if (++a.index >= a.length) a.index = 0;
            }
            frame[k] = frame[k] * (1.0f - m) + s * m;
        }
    }
}
