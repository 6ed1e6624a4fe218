#pragma once
// The script-visible faces of bus effects: collected structs, one class per effect type, made by
// audio_effect_create. A struct keeps its parameter values; the library's effect instances are
// made from it, one per bus slot that holds it, and every parameter change reaches all of them.
#include <cstdint>
#include <vector>

#include "runner/audio/qbal/effect.h"
#include "runner/core/object.h"

constexpr int OBJECT_KIND_AUDIO_EFFECT = 27;
constexpr int kEQSubEffects = 8;

class AudioEffectStruct : public QBObjectBase {
public:
    explicit AudioEffectStruct(int type);
    ~AudioEffectStruct() override;
    void GCFree(bool keepMemberMap) override;
    void GCFreeOnThread(bool keepMemberMap, DeferredFreeList* deferred) override;
    // Main thread, before the struct is freed: its library instances go here.
    void DetachFromEngine() override;

    // A new library instance, appended to the list; -1 when the library refuses.
    virtual int Instantiate();
    // Clamped to the row (fraction cut for integer rows), kept, and sent to every instance.
    virtual void SetParam(int index, double value);
    // This type's rows, the library's own: bypass first.
    virtual const AudioEffectParamDesc* GetParamTable(int* rows) const = 0;

    // A bus slot gave the instance back: it leaves the list and the library.
    virtual void ReleaseInstance(int handle);
    int Type() const { return m_type; }
    const std::vector<double>& GetParamValues() const { return m_params; }
    const std::vector<int32_t>& Instances() const { return m_instances; }

protected:
    void Store(int index, double value);
    void FreeInstances();

    int m_type;
    std::vector<double> m_params;
    std::vector<int32_t> m_instances;
};

// A written value against its row: above the maximum becomes the maximum, then a value not above
// the minimum (or not a number) becomes the minimum; an integer row cuts the fraction off.
double AudioParamDesc_Clamp(const AudioEffectParamDesc& row, double value);

// The factory behind audio_effect_create: a struct of type 0..11 with each parameter taken from
// params' member of its name (as a 32-bit float) or its default; null for other types.
AudioEffectStruct* AudioEffect_CreateStruct(int type, QBObjectBase* params);
// The same, or null without audio.
AudioEffectStruct* Audio_EffectCreate(int type, QBObjectBase* params = nullptr);

// The struct's native class, prototype and members for its type.
void AudioEffect_InitClass(AudioEffectStruct* effect);
// The float a parameter member write or a params struct gives: a real, then a 32-bit float.
double AudioEffect_ParamFromValue(const RValue* value);

// The EQ (audio_effect_eq_struct.cpp): eight sub-effect structs in a fixed order (locut, loshelf,
// eq1..eq4, hishelf, hicut), read-only members of the EQ struct.
AudioEffectStruct* AudioEffect_CreateEQ(QBObjectBase* params);
// The sub-effect struct in slot 0..7 of an EQ struct; null for other structs or slots.
AudioEffectStruct* AudioEffect_EQSub(AudioEffectStruct* eq, int slot);
const char* AudioEffect_EQSubName(int slot);
