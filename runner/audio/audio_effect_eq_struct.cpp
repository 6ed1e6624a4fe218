// The EQ effect struct: a bypass of its own and eight sub-effect structs, each a separate collected
// object that the EQ keeps alive and instantiates beside its own instance.
#include <array>
#include <unordered_map>

#include "runner/audio/audio_effect_struct.h"
#include "runner/audio/audio_interface.h"
#include "runner/core/gc.h"
#include "runner/core/js_property.h"

namespace {

// Below zero: the low-pass cutoff's row maximum, so the output rate's limit applies.
constexpr double kLowPassTop = -1;

// What a sub-effect without its own params struct is set to. Gains are in decibels; "bare" is
// when audio_effect_create got no params struct at all.
struct SubRow {
    const char* name;
    int type;
    double frequency;
    bool setsQ;
    bool hasGain;
    double gainBareDb;
};
const SubRow kSubs[kEQSubEffects] = {
    {"locut", kEffectHPF2, 10, true, false, 0},       {"loshelf", kEffectLoShelf, 200, false, true, 12},
    {"eq1", kEffectPeakEQ, 500, false, true, -24},    {"eq2", kEffectPeakEQ, 1000, false, true, 0},
    {"eq3", kEffectPeakEQ, 2000, false, true, 0},     {"eq4", kEffectPeakEQ, 3000, false, true, 0},
    {"hishelf", kEffectHiShelf, 5000, false, true, 18}, {"hicut", kEffectLPF2, kLowPassTop, true, false, 0},
};

double DbToLin(double db) {
    double linear = 0;
    QBAL_DbToLin(db, &linear);
    return linear;
}

class EQEffectStruct : public AudioEffectStruct {
public:
    EQEffectStruct() : AudioEffectStruct(kEffectEQ) { m_params.resize(1); }
    const AudioEffectParamDesc* GetParamTable(int* rows) const override {
        return AudioEffect_ParamTable(kEffectEQ, rows);
    }

    bool GCMark(uint32_t* bitmap, int bits) override {
        if (!QBObjectBase::GCMark(bitmap, bits)) return false;
        for (AudioEffectStruct* s : subs)
            if (s) GC_PushMark(s, false);
        return true;
    }

    int Instantiate() override {
        int handle = AudioEffectStruct::Instantiate();
        if (handle < 0) return handle;
        std::array<int, kEQSubEffects>& made = m_subInstances[handle];
        for (int i = 0; i < kEQSubEffects; ++i) {
            made[i] = subs[i] ? subs[i]->Instantiate() : -1;
            QBAL_EffectSetSubEffect(handle, i, made[i]);
        }
        return handle;
    }

    // The sub-instances made for an EQ instance leave with it, so a slot filled again and again
    // does not pile them up in the sub-structs.
    void ReleaseInstance(int handle) override {
        auto it = m_subInstances.find(handle);
        if (it != m_subInstances.end()) {
            for (int i = 0; i < kEQSubEffects; ++i)
                if (subs[i]) subs[i]->ReleaseInstance(it->second[i]);
            m_subInstances.erase(it);
        }
        AudioEffectStruct::ReleaseInstance(handle);
    }

    AudioEffectStruct* subs[kEQSubEffects] = {};

private:
    std::unordered_map<int, std::array<int, kEQSubEffects>> m_subInstances;
};

}  // namespace

const char* AudioEffect_EQSubName(int slot) {
    return static_cast<unsigned>(slot) < kEQSubEffects ? kSubs[slot].name : "";
}

AudioEffectStruct* AudioEffect_EQSub(AudioEffectStruct* eq, int slot) {
    if (!eq || eq->Type() != kEffectEQ || static_cast<unsigned>(slot) >= kEQSubEffects) return nullptr;
    return static_cast<EQEffectStruct*>(eq)->subs[slot];
}

AudioEffectStruct* AudioEffect_CreateEQ(QBObjectBase* params) {
    auto* eq = new EQEffectStruct();
    AudioEffect_InitClass(eq);
    double bypass = 0;
    if (params && JS_HasProperty(params, "bypass")) {
        RValue member{};
        JS_GetProperty(params, &member, "bypass");  // borrowed
        bypass = AudioEffect_ParamFromValue(&member);
    }
    eq->SetParam(0, bypass);
    for (int i = 0; i < kEQSubEffects; ++i) {
        const SubRow& row = kSubs[i];
        QBObjectBase* own = nullptr;
        if (params) {
            RValue member{};
            JS_GetOwnProperty(params, &member, row.name);
            if (RValue_Kind(&member) == KIND_OBJECT && member.obj) own = member.obj;
        }
        AudioEffectStruct* sub = AudioEffect_CreateStruct(row.type, own);
        eq->subs[i] = sub;
        GC_WriteBarrier(eq, sub);
        if (own) continue;
        double frequency = row.frequency == kLowPassTop ? AudioEffect_ParamTable(kEffectLPF2, nullptr)[1].maximum
                                                        : row.frequency;
        sub->SetParam(1, frequency);
        if (row.setsQ) sub->SetParam(2, 1);
        if (row.hasGain) sub->SetParam(3, DbToLin(params ? 0 : row.gainBareDb));
    }
    return eq;
}
