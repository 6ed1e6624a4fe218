#pragma once
// The script-visible FX object: it wraps the host that does the work (a filter host or a script
// effect's struct) and points at its type. Parameter values are members of the host.
#include <cstdint>

#include "runner/core/object.h"

struct EffectType;

class EffectInstance : public QBObjectBase {
public:
    EffectInstance(QBObjectBase* host, const EffectType* type);
    ~EffectInstance() override;
    bool GCMark(uint32_t* bitmap, int bits) override;
    void GCFree(bool keepMemberMap) override;
    void GCFreeOnThread(bool keepMemberMap, DeferredFreeList* deferred) override;
    void ClearWeakRefs() override;

    QBObjectBase* Host() const { return m_host; }
    const EffectType* Type() const { return m_type; }
    // The effects manager's frame count when its step hook last ran: one step per frame, however
    // many layers share the object. -1 before the first.
    int32_t lastStepFrame = -1;

    // Each does nothing (null, false) without a host or without declared parameters.
    // out: a new array of the parameter names in declaration order.
    bool GetParameterNames(RValue* out) const;
    // The host's member of a declared name (made when missing); null for an undeclared one.
    RValue* GetParameter(const char* name) const;
    // out: a new "EffectParameterObject" struct with a copy of each declared parameter's value.
    bool GetParameters(RValue* out) const;
    RValue* FindHostMember(const char* name) const;
    // The member of a declared name becomes a copy of value; false for an undeclared name.
    bool SetParameter(const char* name, const RValue* value) const;
    // Every declared parameter that the struct has; false without a struct.
    bool SetParameters(QBObjectBase* values) const;
    // Room data: count values of kind (1 float, 2 int, 3 bool bytes, 4 sprite names); count < 2 is
    // a single value. Any other kind leaves the member undefined.
    void SetParameterRaw(const char* name, int32_t kind, int32_t count, const void* data) const;
    // Each declared parameter with defaults gets them (V >= 2 values as an array).
    void ApplyDefaults() const;
    // The host member "vhAffectsSingleLayerOnly".
    void SetSingleLayer(bool on) const;

private:
    bool HasParameters() const;
    QBObjectBase* m_host;       // the filter host or the script effect's struct; kept alive by marking
    const EffectType* m_type;   // counted among the type's users while held
};

// The FX object a value holds, or null.
EffectInstance* EffectInstance_From(const RValue* value);
// The sprite index for a name; installed by the sprite table (no table: -1 for every name).
using EffectSpriteFinder = int32_t (*)(const char* name);
void Effects_InstallSpriteFinder(EffectSpriteFinder find);
int32_t Effects_FindSprite(const char* name);
