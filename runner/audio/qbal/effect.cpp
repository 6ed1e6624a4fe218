// The effect base, the twelve parameter tables, the factory.
#include "runner/audio/qbal/effect.h"

#include <algorithm>
#include <cfloat>

#include "runner/audio/qbal/effect_biquad.h"
#include "runner/audio/qbal/effect_bitcrusher.h"
#include "runner/audio/qbal/effect_compressor.h"
#include "runner/audio/qbal/effect_delay.h"
#include "runner/audio/qbal/effect_eq.h"
#include "runner/audio/qbal/effect_gain.h"
#include "runner/audio/qbal/effect_reverb.h"
#include "runner/audio/qbal/effect_tremolo.h"
#include "runner/audio/qbal/qbal_internal.h"
#include "runner/audio/qbal/qbal_state.h"

namespace {

constexpr double kMax = DBL_MAX;
// Each table opens with this row, which keeps bypass at index 0, where AudioEffect::SetParam
// expects it.
#define BYPASS {"bypass", 0, 1, 0, 1}

// A row's position is the parameter's index, both in SetParam and in the value array given to the
// constructor. Moving or inserting a row means changing the effect class to match.
const AudioEffectParamDesc kBitcrusher[] = {
    BYPASS, {"gain", 0, kMax, 1.0, 0}, {"factor", 1, 100, 20, 1}, {"resolution", 2, 16, 8, 1}, {"mix", 0, 1, 0.8, 0}};
const AudioEffectParamDesc kDelay[] = {BYPASS, {"time", 0, 5, 0.2, 0}, {"feedback", 0, 1, 0.5, 0}, {"mix", 0, 1, 0.35, 0}};
const AudioEffectParamDesc kGain[] = {BYPASS, {"gain", 0, kMax, 0.5, 0}};
const AudioEffectParamDesc kHPF2[] = {BYPASS, {"cutoff", 10, 21600, 1500, 0}, {"q", 1, 100, 1.5, 0}};
const AudioEffectParamDesc kLPF2[] = {BYPASS, {"cutoff", 10, 21600, 500, 0}, {"q", 1, 100, 1.5, 0}};
const AudioEffectParamDesc kReverb1[] = {BYPASS, {"size", 0, 1, 0.7, 0}, {"damp", 0, 1, 0.1, 0}, {"mix", 0, 1, 0.35, 0}};
const AudioEffectParamDesc kTremolo[] = {
    BYPASS, {"rate", 0, 20, 5, 0}, {"intensity", 0, 1, 1, 0}, {"offset", 0, 1, 0, 0}, {"shape", 0, 4, 0, 1}};
// The gain minimum stays above zero because the peaking filter divides by the gain's square root.
const AudioEffectParamDesc kPeakEQ[] = {BYPASS, {"freq", 10, 21600, 1500, 0}, {"q", 1, 100, 1, 0}, {"gain", 0.000001, kMax, 0.01, 0}};
const AudioEffectParamDesc kHiShelf[] = {BYPASS, {"freq", 10, 21600, 5000, 0}, {"q", 1, 100, 1, 0}, {"gain", 0.000001, kMax, 0.01, 0}};
const AudioEffectParamDesc kLoShelf[] = {BYPASS, {"freq", 10, 21600, 500, 0}, {"q", 1, 100, 1, 0}, {"gain", 0.000001, kMax, 0.01, 0}};
const AudioEffectParamDesc kEQ[] = {BYPASS};
const AudioEffectParamDesc kCompressor[] = {BYPASS,
                                            {"ingain", 0, kMax, 1, 0},
                                            {"threshold", 0.001, 1, 0.125, 0},
                                            {"ratio", 1, kMax, 4, 0},
                                            {"attack", 0.001, 0.1, 0.05, 0},
                                            {"release", 0.01, 1, 0.25, 0},
                                            {"outgain", 0, kMax, 1, 0}};
#undef BYPASS

struct Table {
    const AudioEffectParamDesc* rows;
    int count;
};
// The row count is deduced from the array itself, so it follows when a row is added or removed.
template <size_t N>
constexpr Table T(const AudioEffectParamDesc (&rows)[N]) {
    return {rows, static_cast<int>(N)};
}
// Indexed by AudioEffectType, so the order must match the enum: kEffectGain is 2 and finds kGain
// in the third place.
const Table kTables[kEffectTypeCount] = {T(kBitcrusher), T(kDelay),   T(kGain),    T(kHPF2),
                                         T(kLPF2),       T(kReverb1), T(kTremolo), T(kPeakEQ),
                                         T(kHiShelf),    T(kLoShelf), T(kEQ),      T(kCompressor)};

// allocate_shared obtains the storage for the effect and its reference count through
// qbal::TableAllocator, and releases it the same way.
template <class E, class... A>
std::shared_ptr<AudioEffect> Make(A&&... args) {
    return std::allocate_shared<E>(qbal::TableAllocator<E>(), std::forward<A>(args)...);
}

}  // namespace

// rows may be null when the caller wants only the table.
const AudioEffectParamDesc* AudioEffect_ParamTable(int type, int* rows) {
    if (type < 0 || type >= kEffectTypeCount) {
        if (rows) *rows = 0;
        return nullptr;
    }
    if (rows) *rows = kTables[type].count;
    return kTables[type].rows;
}

double AudioEffect_Clamp(int type, int index, double value) {
    int rows;
    const AudioEffectParamDesc* t = AudioEffect_ParamTable(type, &rows);
    if (!t || index < 0 || index >= rows) return value;
    return std::clamp(value, t[index].minimum, t[index].maximum);
}

// fetch_add reads and advances the counter in one step, so effects constructed at the same time on
// different threads still get different ids.
AudioEffect::AudioEffect() : m_id(Qbal_State().voices.nextEffectId.fetch_add(1)) {}

// Values below zero clamp to zero and leave bypass off, while 1 or more turns it on. Relaxed order
// is enough because the flag publishes no other data.
void AudioEffect::SetBypass(double value) {
    m_bypass.store(std::clamp(value, 0.0, 1.0) != 0.0, std::memory_order_relaxed);
}

// A pure virtual function may still have a body; derived classes call this one by its qualified
// name from their default case. Indices other than 0 are ignored.
void AudioEffect::SetParam(int index, double value) {
    if (index == 0) SetBypass(value);
}

// The array carries no length, so it must cover every row of the type's table. A null array or
// unknown type gives an empty pointer. The five filter types share one class and pass their type
// on to choose the formula; gain, EQ and bitcrusher are constructed without the format.
std::shared_ptr<AudioEffect> CreateAudioEffect(int type, const double* p, AudioEffectFormat format) {
    if (!p) return nullptr;
    switch (type) {
        case kEffectGain: return Make<GainEffect>(p);
        case kEffectHPF2:
        case kEffectLPF2:
        case kEffectPeakEQ:
        case kEffectHiShelf:
        case kEffectLoShelf: return Make<BiquadEffect>(static_cast<AudioEffectType>(type), p, format);
        case kEffectEQ: return Make<EQEffect>(p);
        case kEffectBitcrusher: return Make<BitcrusherEffect>(p);
        case kEffectDelay: return Make<DelayEffect>(p, format);
        case kEffectReverb1: return Make<Reverb1Effect>(p, format);
        case kEffectTremolo: return Make<TremoloEffect>(p, format);
        case kEffectCompressor: return Make<CompressorEffect>(p, format);
        default: return nullptr;
    }
}
