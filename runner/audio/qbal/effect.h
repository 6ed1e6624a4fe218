#pragma once
// The effect interface shared by every bus effect, the parameter tables of the twelve types and
// the factory.
#include <atomic>
#include <cstdint>
#include <memory>

// The output format an effect processes: the bus blocks' rate and channel count.
struct AudioEffectFormat {
    int32_t sampleRate;  // frames per second
    int32_t channels;    // interleaved channels per frame
};

// The library passes the format as one word, (channels << 32) | sample rate.
inline AudioEffectFormat EffectFormat_FromWord(uint64_t word) {
    return {static_cast<int32_t>(word & 0xFFFFFFFFu), static_cast<int32_t>(word >> 32)};
}

// One row of a type's parameter table; row 0 of every type is "bypass". Values are clamped to the
// row's range.
struct AudioEffectParamDesc {
    const char* name;     // the field name game code sees on the effect struct
    double minimum;       // inclusive
    double maximum;       // inclusive (DBL_MAX: no upper limit)
    double defaultValue;  // a new struct's value
    int64_t integer;      // 1: the value is truncated to a whole number
};

enum AudioEffectType {
    kEffectBitcrusher, kEffectDelay, kEffectGain, kEffectHPF2, kEffectLPF2, kEffectReverb1,
    kEffectTremolo, kEffectPeakEQ, kEffectHiShelf, kEffectLoShelf, kEffectEQ, kEffectCompressor,
    kEffectTypeCount
};

// The parameter table of a type (null and 0 rows outside 0..11).
const AudioEffectParamDesc* AudioEffect_ParamTable(int type, int* rows);

class AudioEffect {
public:
    AudioEffect();
    virtual void SetFormat(AudioEffectFormat format) = 0;
    virtual ~AudioEffect() = default;
    virtual void Process(float* samples, int channels, int frames) = 0;
    // Index 0 (bypass) is handled here; types call this for indices they do not have.
    virtual void SetParam(int index, double value) = 0;

    int32_t Id() const { return m_id; }
    bool Bypassed() const { return m_bypass.load(std::memory_order_relaxed); }

protected:
    void SetBypass(double value);

private:
    int32_t m_id;  // unique for the run, from 0; the key of the bus mixer's effect map
    // Parameter 0: while set, the effect leaves samples alone (an effect may still keep its state moving).
    std::atomic<bool> m_bypass{false};
};

// Makes an effect of type from its parameter values (at least as many as the type's table has rows)
// and the output format; empty for a type outside 0..11 or one this build does not have.
std::shared_ptr<AudioEffect> CreateAudioEffect(int type, const double* params, AudioEffectFormat format);

// The common clamp of a parameter to its table row.
double AudioEffect_Clamp(int type, int index, double value);
