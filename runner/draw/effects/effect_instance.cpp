/*
 * Lets scripts read and write effect parameters that are stored as members of a separate host
 * object, with the effect type deciding which names are declared. Script values go to the host as
 * they are, while raw room data and declared defaults pass through KindValue and StoreValues,
 * which build a single value or an array. An instance keeps its host alive by marking it and
 * counts itself among the type's users from constructor to destructor. Sprite names resolve
 * through a finder kept in the shared draw area state, so it has to be installed before sampler
 * values are stored.
 */
#include "runner/draw/effects/effect_instance.h"

#include <cstring>
#include <string>

#include "runner/core/gc.h"
#include "runner/core/js_object.h"
#include "runner/core/js_property.h"
#include "runner/core/object_pool.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_local.h"
#include "runner/draw/draw_area_state.h"
#include "runner/draw/effects/effect_type.h"

namespace {

constexpr uint32_t kMemberFlags = MEMBER_ENUMERABLE | MEMBER_CONFIGURABLE | MEMBER_WRITABLE;

RValue Int32Value(int32_t v) {
    RValue r{};
    r.i32 = v;
    r.kind = KIND_INT32;
    return r;
}

RValue RealValue(double v) {
    RValue r{};
    r.real = v;
    r.kind = KIND_NUMBER;
    return r;
}

// The value of one raw or default item of a parameter kind; sampler names become sprite indices.
RValue KindValue(int32_t kind, double number, const char* spriteName) {
    switch (kind) {
        case EFFECT_VALUE_FLOAT: return RealValue(number);
        // A double holds each int32 exactly, so an integer passed as number comes back unchanged.
        case EFFECT_VALUE_INT: return Int32Value(int32_t(number));
        case EFFECT_VALUE_BOOL: return Int32Value(number != 0 ? 1 : 0);
        case EFFECT_VALUE_SAMPLER: return Int32Value(Effects_FindSprite(spriteName));
        default: {
            RValue u{};
            u.kind = KIND_UNDEFINED;
            return u;
        }
    }
}

// The host member becomes the single value (count < 2) or an array of count values.
template <class Item>
void StoreValues(QBObjectBase* host, const char* name, int32_t count, Item item) {
    LocalValue value;
    // A count of 0 or less also asks for item 0, so callers must have at least one item ready.
    if (count < 2) {
        *value = item(0);
    } else {
        value->arr = RValueArray::Create();
        value->flags = 0;
        value->kind = KIND_ARRAY;
        // For count 4 the first store is at index 3, which gives the array its full length at
        // once.
        for (int32_t i = count - 1; i >= 0; --i) {
            RValue v = item(i);
            RValue_SetArrayElement(value.get(), &v, nullptr, i);
        }
    }
    host->SetMemberValue(name, value.get(), kMemberFlags);
}

}  // namespace

void Effects_InstallSpriteFinder(EffectSpriteFinder find) { DrawArea_State().installed.effectSprites = find; }
int32_t Effects_FindSprite(const char* name) {
    const EffectSpriteFinder find = DrawArea_State().installed.effectSprites;
    // A missing finder, a null name and an empty name all give -1 without a call.
    return find && name && *name ? find(name) : -1;
}

EffectInstance* EffectInstance_From(const RValue* value) {
    // The object pointer is read only once the kind says it is an object, and the downcast relies
    // on the kind tag the constructor sets.
    if (!value || RValue_Kind(value) != KIND_OBJECT || Object_Kind(value->obj) != OBJECT_KIND_EFFECT_INSTANCE)
        return nullptr;
    return static_cast<EffectInstance*>(value->obj);
}

EffectInstance::EffectInstance(QBObjectBase* host, const EffectType* type)
    : QBObjectBase(0, OBJECT_DEFAULT_KIND_UNSET), m_host(nullptr), m_type(type) {
    GC_RegisterNew(this);
    kind = OBJECT_KIND_EFFECT_INSTANCE;
    className = "EffectInstance";
    m_host = host;
    // The barrier tells the collector about the new reference from this object to the host.
    if (host) GC_WriteBarrier(this, host);
    // Relaxed is enough because the increment publishes no data; the caller must keep the type
    // alive until it is counted.
    if (m_type) m_type->users.count.fetch_add(1, std::memory_order_relaxed);
}

// The release pairs with the registry's acquire: a retired type is freed only after its last user
// is done with it, whichever thread the collector frees the object on.
EffectInstance::~EffectInstance() {
    if (m_type) m_type->users.count.fetch_sub(1, std::memory_order_release);
}

bool EffectInstance::GCMark(uint32_t* bitmap, int bits) {
    if (!QBObjectBase::GCMark(bitmap, bits)) return false;
    // Without this push, a host that only this object refers to could be collected while m_host
    // still points at it.
    if (m_host) GC_PushMark(m_host, false);
    return true;
}

void EffectInstance::GCFree(bool keepMemberMap) {
    // Runs the override below, so m_host is already null when the members are released.
    ClearWeakRefs();
    ReleaseMembers(keepMemberMap, nullptr);
    delete this;
}

void EffectInstance::GCFreeOnThread(bool keepMemberMap, DeferredFreeList* deferred) {
    // Unlike GCFree this leaves weak references alone and passes the deferred list on to the
    // member release.
    ReleaseMembers(keepMemberMap, deferred);
    delete this;
}

// The collector is freeing the host as well: the object must not reach it from now on.
void EffectInstance::ClearWeakRefs() {
    // With the host gone HasParameters is false, so later parameter calls return null or false
    // instead of following the pointer.
    m_host = nullptr;
    QBObjectBase::ClearWeakRefs();
}

bool EffectInstance::HasParameters() const { return m_host && m_type && !m_type->parameters.empty(); }

bool EffectInstance::GetParameterNames(RValue* out) const {
    if (!HasParameters()) return false;
    // Released only after the check, so a failed call leaves the caller's value untouched.
    RValue_Release(out);
    out->arr = RValueArray::Create();
    out->flags = 0;
    out->kind = KIND_ARRAY;
    // Filled from the last index, so the array is sized once.
    for (int32_t i = int32_t(m_type->parameters.size()) - 1; i >= 0; --i) {
        LocalValue name;
        RValue_InitString(name.get(), m_type->parameters[size_t(i)].name.c_str());
        RValue_SetArrayElement(out, name.get(), nullptr, i);
    }
    return true;
}

RValue* EffectInstance::GetParameter(const char* name) const {
    if (!HasParameters() || !m_type->Find(name)) return nullptr;
    // The pointer leads into the host, so writing through it changes the effect itself; const
    // covers only this object's own fields.
    return m_host->GetOrAddMember(name);
}

// A snapshot: changing the struct's members later does not change the effect.
bool EffectInstance::GetParameters(RValue* out) const {
    if (!HasParameters()) return false;
    RValue_Release(out);
    RValue_InitNewStruct(out);
    QBObjectBase* s = out->obj;
    s->className = "EffectParameterObject";
    QBObjectBase* proto = ObjectPool_Alloc(0, OBJECT_DEFAULT_KIND_UNSET, OBJECT_KIND_PROTOTYPE);
    proto->className = "[[EffectParameterObject]]";
    // The flags leave out MEMBER_ENUMERABLE, so listing the struct's members shows parameters and
    // not toString.
    proto->SetMemberObject("toString", JS_CreateFunction(Struct_DefaultToString, 0, false),
                           MEMBER_CONFIGURABLE | MEMBER_WRITABLE);
    s->prototype = proto;
    GC_WriteBarrier(s, proto);
    for (const EffectParameter& p : m_type->parameters) {
        if (s->FindMember(p.name.c_str())) continue;  // a repeated name: its first declaration
        // Reading has a side effect: a declared parameter the host lacks is added to the host
        // here.
        s->SetMemberValue(p.name.c_str(), m_host->GetOrAddMember(p.name.c_str()), kMemberFlags);
    }
    return true;
}

RValue* EffectInstance::FindHostMember(const char* name) const {
    return m_host && name ? m_host->FindMember(name) : nullptr;
}

bool EffectInstance::SetParameter(const char* name, const RValue* value) const {
    if (!HasParameters() || !value || !m_type->Find(name)) return false;
    m_host->SetMemberValue(name, value, kMemberFlags);
    return true;
}

bool EffectInstance::SetParameters(QBObjectBase* values) const {
    if (!HasParameters() || !values) return false;
    // Walks the declared parameters, not the struct: extra struct members are ignored, and
    // parameters the struct lacks keep their host value.
    for (const EffectParameter& p : m_type->parameters)
        if (const RValue* v = values->FindMember(p.name.c_str())) m_host->SetMemberValue(p.name.c_str(), v, kMemberFlags);
    return true;
}

void EffectInstance::SetParameterRaw(const char* name, int32_t valueKind, int32_t count, const void* data) const {
    // The type is not consulted, so undeclared names are stored too; valueKind must match the real
    // layout of data, because it alone picks the cast.
    if (!m_host || !name || !data) return;
    RValue undefined{};
    undefined.kind = KIND_UNDEFINED;
    // Stored before the kind check so that an unknown kind replaces the old value with undefined
    // rather than leaving it.
    m_host->SetMemberValue(name, &undefined, kMemberFlags);
    if (valueKind < EFFECT_VALUE_FLOAT || valueKind > EFFECT_VALUE_SAMPLER) return;
    StoreValues(m_host, name, count, [&](int32_t i) {
        switch (valueKind) {
            case EFFECT_VALUE_FLOAT: return KindValue(valueKind, static_cast<const float*>(data)[i], nullptr);
            case EFFECT_VALUE_INT: return KindValue(valueKind, static_cast<const int32_t*>(data)[i], nullptr);
            case EFFECT_VALUE_BOOL: return KindValue(valueKind, static_cast<const uint8_t*>(data)[i], nullptr);
            // The range check above leaves only the sampler kind for this branch, where data is an
            // array of string pointers.
            default: return KindValue(valueKind, 0, static_cast<char* const*>(data)[i]);
        }
    });
}

void EffectInstance::ApplyDefaults() const {
    if (!m_host || !m_type) return;
    for (const EffectParameter& p : m_type->parameters) {
        // Parameters without defaults are skipped and keep what the host has; the others are
        // overwritten, so values set before this call are lost.
        if (p.name.empty() || !p.HasDefaults()) continue;
        // Four elements with array size 0 give count 4 and an array; one element gives count 1 and
        // a plain value.
        const int32_t count = p.ValueCount();
        StoreValues(m_host, p.name.c_str(), count, [&](int32_t i) {
            if (p.kind == EFFECT_VALUE_SAMPLER) {
                const size_t at = size_t(i);
                return KindValue(p.kind, 0, at < p.samplerDefaults.size() ? p.samplerDefaults[at].c_str() : "");
            }
            return KindValue(p.kind, size_t(i) < p.defaults.size() ? p.defaults[size_t(i)] : 0, nullptr);
        });
    }
}

void EffectInstance::SetSingleLayer(bool on) const {
    if (!m_host) return;
    RValue v = Int32Value(on ? 1 : 0);
    // Written even when the type declares no parameters, since only a host is required.
    m_host->SetMemberValue("vhAffectsSingleLayerOnly", &v, kMemberFlags);
}
