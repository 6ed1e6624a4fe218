/*
 * Effect structs are built here by type, given their script members and kept in step with their
 * library instances. Creation picks a class, installs its members from the parameter rows, then
 * sends each starting value through SetParam, the same path that script writes take. SetParam
 * limits the value and Store keeps it and passes it to the live instances, while Instantiate
 * starts a new instance from the kept values. Instances leave one at a time through
 * ReleaseInstance or together through FreeInstances.
 */
#include "runner/audio/audio_effect_struct.h"

#include <array>
#include <cmath>
#include <utility>

#include "runner/audio/audio_interface.h"
#include "runner/audio/sound_builtin_values.h"
#include "runner/core/gc.h"
#include "runner/core/js_property.h"
#include "runner/core/rvalue_convert.h"

namespace {

struct ClassNames {
    const char* name;
    const char* prototype;
};
// Indexed by effect type, so the order must follow the type constants. The EQ has an entry
// although NewOfType does not build it, because its struct passes through AudioEffect_InitClass as
// well.
const ClassNames kClasses[kEffectTypeCount] = {
    {"BitcrusherEffect", "BitcrusherEffectPrototype"}, {"DelayEffect", "DelayEffectPrototype"},
    {"GainEffect", "GainEffectPrototype"},             {"HPF2Effect", "HPF2EffectPrototype"},
    {"LPF2Effect", "LPF2EffectPrototype"},             {"Reverb1Effect", "Reverb1EffectPrototype"},
    {"TremoloEffect", "TremoloEffectPrototype"},       {"PeakEQEffect", "PeakEQEffectPrototype"},
    {"HiShelfEffect", "HiShelfEffectPrototype"},       {"LoShelfEffect", "LoShelfEffectPrototype"},
    {"EQEffect", "EQEffectPrototype"},                 {"CompressorEffect", "CompressorEffectPrototype"},
};
// One slot per type, handed by address to InitNativeClass, so structs of the same type share it.
QBObjectBase* g_prototypes[kEffectTypeCount] = {};

// The most members after type and bypass: the EQ's eight sub-effects.
constexpr int kMaxMembers = 8;

using Routine = void (*)(RValue*, QBObjectBase*, QBObjectBase*, int, RValue*);

// Accessors take a plain object as self, so the kind is tested before the cast. On null the value
// getters leave the result as it was and the setters do nothing.
AudioEffectStruct* AsEffect(QBObjectBase* self) {
    return Object_Kind(self) == OBJECT_KIND_AUDIO_EFFECT ? static_cast<AudioEffectStruct*>(self) : nullptr;
}

void GetType(RValue* r, QBObjectBase* self, QBObjectBase*, int, RValue*) {
    if (AudioEffectStruct* e = AsEffect(self)) SoundResult_Int32(r, e->Type());
}
void GetBypass(RValue* r, QBObjectBase* self, QBObjectBase*, int, RValue*) {
    if (AudioEffectStruct* e = AsEffect(self)) SoundResult_Bool(r, e->GetParamValues()[0] != 0);
}
void SetBypass(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    if (AudioEffectStruct* e = AsEffect(self)) e->SetParam(0, RValue_ToBool(&args[0]) ? 1 : 0);
}
// A Routine receives no member index, so each index gets a function of its own. The size test
// matters because the getters are made for indices 0 to 7 whatever the type, and a type may have
// fewer values.
template <int I>
void GetParam(RValue* r, QBObjectBase* self, QBObjectBase*, int, RValue*) {
    AudioEffectStruct* e = AsEffect(self);
    if (e && I < static_cast<int>(e->GetParamValues().size())) SoundResult_Real(r, e->GetParamValues()[I]);
}
template <int I>
void SetParam(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    if (AudioEffectStruct* e = AsEffect(self)) e->SetParam(I, AudioEffect_ParamFromValue(&args[0]));
}
template <int I>
void GetSub(RValue* r, QBObjectBase* self, QBObjectBase*, int, RValue*) {
    // The result may already hold a value, which has to be released before the object overwrites
    // it.
    RValue_Release(r);
    RValue_InitObject(r, AudioEffect_EQSub(AsEffect(self), I));
    r->flags = 0;
}

// Expands the indices 0, 1, 2 and so on into an array of function pointers at compile time, so
// that entry i serves parameter i and MembersOf can choose one with a runtime index.
template <size_t... I>
constexpr std::array<Routine, sizeof...(I)> ParamGetters(std::index_sequence<I...>) {
    return {GetParam<static_cast<int>(I)>...};
}
template <size_t... I>
constexpr std::array<Routine, sizeof...(I)> ParamSetters(std::index_sequence<I...>) {
    return {SetParam<static_cast<int>(I)>...};
}
template <size_t... I>
constexpr std::array<Routine, sizeof...(I)> SubGetters(std::index_sequence<I...>) {
    return {GetSub<static_cast<int>(I)>...};
}
constexpr auto kParamGetters = ParamGetters(std::make_index_sequence<kMaxMembers>());
constexpr auto kParamSetters = ParamSetters(std::make_index_sequence<kMaxMembers>());
constexpr auto kSubGetters = SubGetters(std::make_index_sequence<kEQSubEffects>());

void* P(Routine r) { return reinterpret_cast<void*>(r); }

// type, bypass, then a member per parameter after bypass (the EQ: its sub-effects, read-only).
std::vector<NativeClassMethod> MembersOf(const AudioEffectStruct* e) {
    std::vector<NativeClassMethod> m = {{"type", P(GetType), nullptr}, {"bypass", P(GetBypass), P(SetBypass)}};
    if (e->Type() == kEffectEQ) {
        for (int i = 0; i < kEQSubEffects; ++i) m.push_back({AudioEffect_EQSubName(i), P(kSubGetters[i]), nullptr});
        return m;
    }
    int rows = 0;
    const AudioEffectParamDesc* t = e->GetParamTable(&rows);
    // Row 0 is bypass, which is already in the list, so the loop starts at 1 and row and accessor
    // share an index. A type with four rows gets members for rows 1, 2 and 3; a row at index 8 or
    // above would get none.
    for (int i = 1; i < rows && i < kMaxMembers; ++i) m.push_back({t[i].name, P(kParamGetters[i]), P(kParamSetters[i])});
    return m;
}

template <int kType>
class TypedEffectStruct : public AudioEffectStruct {
public:
    TypedEffectStruct() : AudioEffectStruct(kType) {
        int rows = 0;
        AudioEffect_ParamTable(kType, &rows);
        // One value per row, all zero until AudioEffect_CreateStruct fills them. Store writes by
        // row index without a check and relies on this size.
        m_params.resize(static_cast<size_t>(rows));
    }
    const AudioEffectParamDesc* GetParamTable(int* rows) const override { return AudioEffect_ParamTable(kType, rows); }
};

// Cutoff and centre frequencies stop at 0.45 of the output rate, not at the row's maximum.
template <int kType>
class FilterEffectStruct : public TypedEffectStruct<kType> {
public:
    // Only index 1, the frequency, is treated differently. At an output rate of 44100 the limit is
    // 19845, so a write of 20000 is kept as 19845. The rate is read at each write, and a value
    // already kept is not limited again until it is next written.
    void SetParam(int index, double value) override {
        if (index != 1) return AudioEffectStruct::SetParam(index, value);
        int rate = 48000;
        // Without a usable rate the limit is worked out from 48000, which gives 21600, so structs
        // can still take values while audio is off.
        if (Audio_IsOff() || Audio_ReportError(QBAL_EngineGetSampleRate(&rate)) != QBAL_OK) rate = 48000;
        const double top = rate * 0.45;
        const double bottom = AudioEffect_ParamTable(kType, nullptr)[1].minimum;
        if (value > top) value = top;
        // The negated test also catches a value that is not a number, which would slip past a
        // plain "less than".
        if (!(value > bottom)) value = bottom;
        this->Store(1, value);
    }
};

using BitcrusherEffectStruct = TypedEffectStruct<kEffectBitcrusher>;
using DelayEffectStruct = TypedEffectStruct<kEffectDelay>;
using GainEffectStruct = TypedEffectStruct<kEffectGain>;
using HPF2EffectStruct = FilterEffectStruct<kEffectHPF2>;
using LPF2EffectStruct = FilterEffectStruct<kEffectLPF2>;
using Reverb1EffectStruct = TypedEffectStruct<kEffectReverb1>;
using TremoloEffectStruct = TypedEffectStruct<kEffectTremolo>;
using PeakEQEffectStruct = FilterEffectStruct<kEffectPeakEQ>;
using HiShelfEffectStruct = FilterEffectStruct<kEffectHiShelf>;
using LoShelfEffectStruct = FilterEffectStruct<kEffectLoShelf>;
using CompressorEffectStruct = TypedEffectStruct<kEffectCompressor>;

// Gives null for the EQ too, so callers have to handle that type first, as
// AudioEffect_CreateStruct does.
AudioEffectStruct* NewOfType(int type) {
    switch (type) {
        case kEffectBitcrusher: return new BitcrusherEffectStruct();
        case kEffectDelay: return new DelayEffectStruct();
        case kEffectGain: return new GainEffectStruct();
        case kEffectHPF2: return new HPF2EffectStruct();
        case kEffectLPF2: return new LPF2EffectStruct();
        case kEffectReverb1: return new Reverb1EffectStruct();
        case kEffectTremolo: return new TremoloEffectStruct();
        case kEffectPeakEQ: return new PeakEQEffectStruct();
        case kEffectHiShelf: return new HiShelfEffectStruct();
        case kEffectLoShelf: return new LoShelfEffectStruct();
        case kEffectCompressor: return new CompressorEffectStruct();
        default: return nullptr;
    }
}

}  // namespace

AudioEffectStruct::AudioEffectStruct(int type) : QBObjectBase(0, OBJECT_DEFAULT_KIND_UNSET), m_type(type) {
    GC_RegisterNew(this);
    kind = OBJECT_KIND_AUDIO_EFFECT;
}

// After DetachFromEngine the list is already empty, so a delete on the collector thread frees no
// library effect from there.
AudioEffectStruct::~AudioEffectStruct() { FreeInstances(); }

void AudioEffectStruct::GCFree(bool keepMemberMap) {
    ClearWeakRefs();
    ReleaseMembers(keepMemberMap, nullptr);
    delete this;
}

void AudioEffectStruct::GCFreeOnThread(bool keepMemberMap, DeferredFreeList* deferred) {
    ReleaseMembers(keepMemberMap, deferred);
    delete this;
}

void AudioEffectStruct::DetachFromEngine() { FreeInstances(); }

// With audio off the handles are only dropped, not passed to the library. Clearing the list makes
// a second call harmless, which the destructor needs when it follows DetachFromEngine.
void AudioEffectStruct::FreeInstances() {
    if (!Audio_IsOff())
        for (int32_t h : m_instances) QBAL_EffectFree(h);
    m_instances.clear();
}

// The kept values were limited when they were written, so they are passed on as they are. On
// failure the list stays unchanged, so it holds only handles that the library gave out.
int AudioEffectStruct::Instantiate() {
    if (Audio_IsOff()) return -1;
    int handle = -1;
    if (Audio_ReportError(QBAL_EffectCreate(m_type, m_params.data(), &handle)) != QBAL_OK) return -1;
    m_instances.push_back(handle);
    return handle;
}

void AudioEffectStruct::SetParam(int index, double value) {
    int rows = 0;
    const AudioEffectParamDesc* t = GetParamTable(&rows);
    if (index < 0 || index >= rows) return;
    Store(index, AudioParamDesc_Clamp(t[index], value));
}

// For an integer row from 1 to 16, 20 becomes 16, 7.9 becomes 7 and -3 becomes 1. The fraction is
// cut last, after the range has been applied.
double AudioParamDesc_Clamp(const AudioEffectParamDesc& row, double value) {
    if (value > row.maximum) value = row.maximum;
    if (!(value > row.minimum)) value = row.minimum;
    return row.integer ? std::trunc(value) : value;
}

// The value is kept before the audio test, so a change made while audio is off still reaches
// instances created later. The index must already be in range.
void AudioEffectStruct::Store(int index, double value) {
    m_params[static_cast<size_t>(index)] = value;
    if (Audio_IsOff()) return;
    for (int32_t h : m_instances) QBAL_EffectSetParam(h, index, value);
}

// A handle that is not in the list is ignored and never reaches the library, so the EQ may pass
// the -1 of a sub-effect that could not be instantiated. The return right after erase is needed
// because the iterator is no longer valid.
void AudioEffectStruct::ReleaseInstance(int handle) {
    for (auto it = m_instances.begin(); it != m_instances.end(); ++it) {
        if (*it != handle) continue;
        if (!Audio_IsOff()) QBAL_EffectFree(handle);
        m_instances.erase(it);
        return;
    }
}

// Needs a fully constructed struct, because MembersOf calls the virtual GetParamTable. The base
// constructor could not do this, as the derived class does not exist yet at that point.
void AudioEffect_InitClass(AudioEffectStruct* e) {
    std::vector<NativeClassMethod> members = MembersOf(e);
    const ClassNames& names = kClasses[e->Type()];
    e->InitNativeClass(&g_prototypes[e->Type()], names.name, names.prototype, members.data(),
                       static_cast<int>(members.size()));
}

// The narrowing shows when a script reads the value back: 0.1 returns as about 0.1000000015.
double AudioEffect_ParamFromValue(const RValue* value) { return static_cast<float>(RValue_ToReal(value)); }

AudioEffectStruct* AudioEffect_CreateStruct(int type, QBObjectBase* params) {
    if (type == kEffectEQ) return AudioEffect_CreateEQ(params);
    AudioEffectStruct* e = NewOfType(type);
    if (!e) return nullptr;
    AudioEffect_InitClass(e);
    int rows = 0;
    const AudioEffectParamDesc* t = e->GetParamTable(&rows);
    for (int i = 0; i < rows; ++i) {
        double value = t[i].defaultValue;
        if (params && JS_HasProperty(params, t[i].name)) {
            RValue member{};
            JS_GetProperty(params, &member, t[i].name);  // borrowed, not a reference
            value = RValue_ToReal(&member);
        }
        // Defaults take the virtual SetParam as well, so a filter's default frequency is also held
        // under the output rate's limit.
        e->SetParam(i, static_cast<float>(value));
    }
    return e;
}

AudioEffectStruct* Audio_EffectCreate(int type, QBObjectBase* params) {
    return Audio_IsOff() ? nullptr : AudioEffect_CreateStruct(type, params);
}
