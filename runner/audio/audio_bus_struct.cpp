/*
 * Gives scripts an audio bus as a garbage-collected struct whose bypass, gain and effects members
 * act on a bus of the QBAL library. Parameter reads ask the library, while writes pass through
 * SetParam, which clamps, keeps and forwards them; effects live in slots that SetEffect swaps. A
 * created bus is listed by handle in a map that does not keep it alive, whereas the main bus has
 * handle 0, is a collector root and stays out of the map. Collecting a struct frees its library
 * bus once, and AudioBus_ForgetAll cuts all structs loose from the library without freeing any bus
 * there.
 */
#include "runner/audio/audio_bus_struct.h"

#include <cfloat>
#include <unordered_map>

#include "runner/audio/audio_effect_struct.h"
#include "runner/audio/audio_interface.h"
#include "runner/audio/sound_builtin_values.h"
#include "runner/core/builtin_variable_table.h"
#include "runner/core/gc.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_convert.h"

namespace {

// The row number is the parameter index passed to the library: 0 is bypass, 1 is gain.
// LibraryParam, SetParam and the getters rely on this order.
const AudioEffectParamDesc kBusParams[] = {{"bypass", 0, 1, 0, 1}, {"gain", 0, DBL_MAX, 1, 0}};

QBObjectBase* g_prototype = nullptr;
AudioBusStruct* g_main = nullptr;

// Without ownership: a struct leaves when it is collected.
std::unordered_map<int, AudioBusStruct*>& BusMap() {
    static std::unordered_map<int, AudioBusStruct*> map;
    return map;
}

// The kind tag is tested before the cast. With any other object the members do nothing and leave
// the result as it was.
AudioBusStruct* AsBus(QBObjectBase* self) {
    return Object_Kind(self) == OBJECT_KIND_AUDIO_BUS ? static_cast<AudioBusStruct*>(self) : nullptr;
}

// The library's value of a bus parameter; 0 without audio or when the library refuses.
double LibraryParam(const AudioBusStruct* bus, int index) {
    double v = 0;
    if (!Audio_IsOff()) Audio_ReportError(QBAL_BusGetParam(bus->GetHandle(), index, &v));
    return v;
}

// The result is released first, so it must already hold a valid value; GetEffects passes a zeroed
// one for its elements.
void StructOrUndefined(RValue* r, QBObjectBase* object) {
    RValue_Release(r);
    if (object) {
        RValue_InitObject(r, object);
    } else {
        r->i64 = 0;
        r->kind = KIND_UNDEFINED;
    }
    r->flags = 0;
}

void RaiseBadIndex(int64_t index) {
    Error_Raise("Invalid index %d for array of size %d.", static_cast<int>(index), kAudioBusEffectSlots);
}

// Read from the library rather than from m_params, so with audio off this gives false even after
// bypass was set.
void GetBypass(RValue* r, QBObjectBase* self, QBObjectBase*, int, RValue*) {
    if (AudioBusStruct* bus = AsBus(self)) SoundResult_Bool(r, LibraryParam(bus, 0) != 0);
}
void GetGain(RValue* r, QBObjectBase* self, QBObjectBase*, int, RValue*) {
    if (AudioBusStruct* bus = AsBus(self)) SoundResult_Real(r, LibraryParam(bus, 1));
}
// Both go in as reals: bypass keeps only the whole part, so 0.9 is 0 and true is 1.
void SetBypass(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    if (AudioBusStruct* bus = AsBus(self)) bus->SetParam(0, RValue_ToReal(&args[0]));
}
void SetGain(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    if (AudioBusStruct* bus = AsBus(self)) bus->SetParam(1, RValue_ToReal(&args[0]));
}

void GetEffects(RValue* r, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    AudioBusStruct* bus = AsBus(self);
    if (!bus) return;
    int64_t index = args[0].i64;
    // Tested ahead of the range check, since a read of the member without an index arrives as this
    // special value.
    if (index == ARRAY_INDEX_WHOLE) {
        // A fresh copy each time: changing it does not change the bus.
        RValue_Release(r);
        r->arr = RValueArray::Create();
        r->flags = 0;
        r->kind = KIND_ARRAY;
        for (int i = kAudioBusEffectSlots - 1; i >= 0; --i) {
            RValue e{};
            StructOrUndefined(&e, bus->GetEffect(i));
            RValue_SetArrayElement(r, &e, nullptr, i);
        }
        return;
    }
    if (index >= kAudioBusEffectSlots) return RaiseBadIndex(index);
    // An index of -1 reads as undefined, while one past the end raises an error.
    StructOrUndefined(r, index >= 0 ? bus->GetEffect(static_cast<int>(index)) : nullptr);
}

// The new value comes first and the index second, unlike in the getter, where the index is
// args[0].
void SetEffects(RValue*, QBObjectBase* self, QBObjectBase*, int, RValue* args) {
    AudioBusStruct* bus = AsBus(self);
    if (!bus) return;
    const RValue* value = &args[0];
    int64_t index = args[1].i64;
    if (index == ARRAY_INDEX_WHOLE)
        return Error_Raise("Cannot overwrite Struct.AudioBus.effects - access elements by index.");
    if (index >= kAudioBusEffectSlots) return RaiseBadIndex(index);
    uint32_t kind = RValue_Kind(value);
    // The value must be known to be an object before its kind can be read through the pointer.
    if (kind == KIND_OBJECT && Object_Kind(value->obj) == OBJECT_KIND_AUDIO_EFFECT) {
        bus->SetEffect(static_cast<int>(index), static_cast<AudioEffectStruct*>(value->obj));
    } else if (kind == KIND_UNDEFINED) {
        bus->SetEffect(static_cast<int>(index), nullptr);
    } else {
        Error_Raise("Elements in AudioBus.effects must be either of type Struct.AudioEffect or undefined.");
    }
}

// Each row is a name, its getter and its setter. The constructor passes the row count as a literal
// 3, which must change with this table.
const NativeClassMethod kMembers[] = {
    {"bypass", reinterpret_cast<void*>(GetBypass), reinterpret_cast<void*>(SetBypass)},
    {"gain", reinterpret_cast<void*>(GetGain), reinterpret_cast<void*>(SetGain)},
    {"effects", reinterpret_cast<void*>(GetEffects), reinterpret_cast<void*>(SetEffects)},
};

}  // namespace

AudioBusStruct::AudioBusStruct(int handle) : QBObjectBase(3, OBJECT_DEFAULT_KIND_UNSET), m_handle(handle) {
    GC_RegisterNew(this);
    kind = OBJECT_KIND_AUDIO_BUS;
    InitNativeClass(&g_prototype, "AudioBus", "AudioBusPrototype", kMembers, 3);
    // The defaults only fill the struct's own copy; nothing is sent to the library here.
    for (const AudioEffectParamDesc& d : kBusParams) m_params.push_back(d.defaultValue);
}

AudioBusStruct::~AudioBusStruct() { ReleaseLibraryBus(); }

bool AudioBusStruct::GCMark(uint32_t* bitmap, int bits) {
    if (!QBObjectBase::GCMark(bitmap, bits)) return false;
    // The slots are plain pointers, so an effect held only by this bus would be swept if it were
    // not pushed here.
    for (AudioEffectStruct* e : m_effects)
        if (e) GC_PushMark(e, false);
    return true;
}

void AudioBusStruct::GCFree(bool keepMemberMap) {
    ClearWeakRefs();
    ReleaseMembers(keepMemberMap, nullptr);
    delete this;
}

void AudioBusStruct::GCFreeOnThread(bool keepMemberMap, DeferredFreeList* deferred) {
    ReleaseMembers(keepMemberMap, deferred);
    delete this;
}

// Lowers the live flag, so the destructor's later call returns at once and the library bus is not
// freed twice.
void AudioBusStruct::DetachFromEngine() { ReleaseLibraryBus(); }

// The effect structs in the slots are left alone: they may be swept in the same pass, and their
// library instances went with the bus.
void AudioBusStruct::ReleaseLibraryBus() {
    if (!m_libraryBusLive) return;
    m_libraryBusLive = false;
    // The main bus is neither freed in the library nor listed in the map.
    if (this == g_main) return;
    if (!Audio_IsOff()) Audio_ReportError(QBAL_BusFree(m_handle));
    auto it = BusMap().find(m_handle);
    // The library may hand out a freed handle again, and AudioBus_Create then overwrites the
    // entry. Erasing only when it still points here keeps the newer struct findable.
    if (it != BusMap().end() && it->second == this) BusMap().erase(it);
}

void AudioBusStruct::ForgetLibraryBus() {
    m_libraryBusLive = false;
    m_handle = -1;
}

AudioEffectStruct* AudioBusStruct::GetEffect(int slot) const {
    // The cast turns a negative slot into a huge number, so one comparison rejects both ends.
    return static_cast<unsigned>(slot) < kAudioBusEffectSlots ? m_effects[slot] : nullptr;
}

// The old effect leaves the library first, and the clear reports which instance was in the slot so
// that its struct can release exactly that one. Only then is the new effect stored, instantiated
// and attached. With audio off the slot still changes, but nothing is attached.
void AudioBusStruct::SetEffect(int slot, AudioEffectStruct* effect) {
    if (static_cast<unsigned>(slot) >= kAudioBusEffectSlots) return;
    int instance = -1;
    // An empty slot answers "Attempted to clear an empty bus slot": the normal case of a first effect.
    bool cleared = !Audio_IsOff() && Audio_ReportError(QBAL_BusClearEffect(m_handle, slot, &instance)) == QBAL_OK;
    if (cleared && m_effects[slot]) m_effects[slot]->ReleaseInstance(instance);
    m_effects[slot] = effect;
    if (!effect) return;
    // Tells the collector about a reference stored into an object it may already have dealt with.
    GC_WriteBarrier(this, effect);
    int made = effect->Instantiate();
    if (!Audio_IsOff()) QBAL_BusSetEffect(m_handle, slot, made);
}

void AudioBusStruct::SetParam(int index, double value) {
    if (index < 0 || index > 1) return;
    value = AudioParamDesc_Clamp(kBusParams[index], value);
    // The clamped value is kept even with audio off, when nothing can be sent.
    m_params[static_cast<size_t>(index)] = value;
    if (!Audio_IsOff()) Audio_ReportError(QBAL_BusSetParam(m_handle, index, value));
}

const AudioEffectParamDesc* AudioBus_GetParamDescriptors(int* rows) {
    // Must equal the number of rows in kBusParams. The table is static, so the caller does not
    // free it.
    if (rows) *rows = 2;
    return kBusParams;
}

// Returns null with audio off or when the library makes no bus. The map does not protect the new
// struct, so the caller must store it where the collector can see it.
AudioBusStruct* AudioBus_Create() {
    if (Audio_IsOff()) return nullptr;
    int handle = -1;
    if (Audio_ReportError(QBAL_BusCreate(&handle)) != QBAL_OK) return nullptr;
    auto* bus = new AudioBusStruct(handle);
    BusMap()[handle] = bus;
    return bus;
}

void AudioBus_CreateMain() {
    if (Audio_IsOff() || g_main) return;
    g_main = new AudioBusStruct(0);
    GC_AddRoot(g_main);
}

void AudioBus_ForgetAll() {
    if (g_main) {
        // Must come before g_main is cleared: from then on the main-bus test in ReleaseLibraryBus
        // no longer holds, and only the lowered flag stops a later free of handle 0.
        g_main->ForgetLibraryBus();
        GC_RemoveRoot(g_main);
        g_main = nullptr;
    }
    // The structs may live on in scripts with handle -1 until they are collected; their
    // destructors then touch neither the library nor the map.
    for (auto& [handle, bus] : BusMap()) bus->ForgetLibraryBus();
    BusMap().clear();
}

AudioBusStruct* AudioBus_FindStruct(int handle) {
    // The main bus is not in the map, so it has to be compared separately.
    if (g_main && g_main->GetHandle() == handle) return g_main;
    auto it = BusMap().find(handle);
    return it == BusMap().end() ? nullptr : it->second;
}

AudioBusStruct* AudioBus_GetMain() { return g_main; }

void AudioBus_RegisterMainVariable() {
    // g_main is read at each access, so the variable follows AudioBus_CreateMain and
    // AudioBus_ForgetAll without being registered again.
    BuiltinVar_Register("audio_bus_main", [](QBObjectBase*, int32_t, RValue* out) {
        SoundResult_Object(out, g_main);
        return true;
    }, nullptr);
}
