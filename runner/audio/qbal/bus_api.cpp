// The C interface of buses and effects.
#include <cmath>
#include <mutex>

#include "runner/audio/qbal/bus.h"
#include "runner/audio/qbal/device.h"
#include "runner/audio/qbal/effect_eq.h"

using namespace qbal;

namespace {

int NoMixer() { return Fail(QBAL_NOT_INITIALISED, "Audio mixer has not been initialised\n"); }
int NoBus() { return Fail(QBAL_INVALID_HANDLE, "Handle did not map to an existing audio bus\n"); }
int NoEffect() { return Fail(QBAL_INVALID_HANDLE, "Handle did not map to an existing audio effect\n"); }
int NullArg() { return Fail(QBAL_NULL_ARGUMENT, "A given parameter was nullptr\n"); }

std::shared_ptr<AudioEffect> FindEffect(CAudioBusMixer* m, int handle) {
    auto it = m->effects.find(handle);
    return it == m->effects.end() ? nullptr : it->second;
}

// The output device's present format, as effects are told it.
AudioEffectFormat OutputFormat() {
    ALCdevice_struct* d = qbalcGetContextsDevice(qbalcGetCurrentContext());
    if (!d) return {48000, 2};
    return {d->frequency, d->outputChannels};
}

}  // namespace

extern "C" {

int QBAL_BusCreate(int* out) {
    CAudioBusMixer* m = BusMixer_Get();
    if (!m) return NoMixer();
    if (!out) return NullArg();
    *out = m->Create()->handle;
    return QBAL_OK;
}

// Its emitters go back to the main bus; the main bus itself cannot be freed.
int QBAL_BusFree(int handle) {
    if (handle == 0) return Fail(QBAL_NOT_ALLOWED, "Cannot free main audio bus\n");
    CAudioBusMixer* m = BusMixer_Get();
    if (!m) return QBAL_OK;
    CAudioBus* bus = m->Find(handle);
    if (!bus) return NoBus();
    m->Free(bus);
    return QBAL_OK;
}

// Bus parameters: 0 bypass, 1 gain (the target; a set gain applies at once, without a ramp).
int QBAL_BusGetParam(int handle, int parameter, double* out) {
    CAudioBusMixer* m = BusMixer_Get();
    if (!m) return NoMixer();
    if (!out) return NullArg();
    CAudioBus* bus = m->Find(handle);
    if (!bus) return NoBus();
    if (parameter == 0) *out = bus->bypass.load() ? 1.0 : 0.0;
    else if (parameter == 1) *out = bus->gainStage.Gain().Target();
    else return Fail(QBAL_NOT_ALLOWED, "Attempted to get unknown bus parameter\n");
    return QBAL_OK;
}

int QBAL_BusSetParam(int handle, int parameter, double value) {
    CAudioBusMixer* m = BusMixer_Get();
    if (!m) return NoMixer();
    CAudioBus* bus = m->Find(handle);
    if (!bus) return NoBus();
    if (parameter == 0) bus->bypass.store(value != 0.0);
    else if (parameter == 1) bus->gainStage.Gain().Reset(value > 0 ? value : 0.0);
    else return Fail(QBAL_NOT_ALLOWED, "Attempted to set unknown bus parameter\n");
    return QBAL_OK;
}

// The slot shares the effect with the map: one effect may sit in several slots and buses at once.
// A slot outside 0..7 is ignored.
int QBAL_BusSetEffect(int handle, int slot, int effect) {
    CAudioBusMixer* m = BusMixer_Get();
    if (!m) return NoMixer();
    CAudioBus* bus = m->Find(handle);
    if (!bus) return NoBus();
    std::shared_ptr<AudioEffect> e = FindEffect(m, effect);
    if (!e) return NoEffect();
    if (slot < 0 || slot >= 8) return QBAL_OK;
    std::lock_guard<TableMutex> hold(m->lock);
    bus->slots[slot] = std::move(e);
    return QBAL_OK;
}

// Empties the slot and gives the id of the effect it held.
int QBAL_BusClearEffect(int handle, int slot, int* out) {
    CAudioBusMixer* m = BusMixer_Get();
    if (!m) return NoMixer();
    if (!out) return NullArg();
    if (slot >= 8) return Fail(QBAL_OUT_OF_RANGE, "Attempted to clear a non-existent effect slot\n");
    CAudioBus* bus = m->Find(handle);
    if (!bus) return NoBus();
    std::shared_ptr<AudioEffect> held;
    {
        std::lock_guard<TableMutex> hold(m->lock);
        if (slot >= 0) held = std::move(bus->slots[slot]);
    }
    if (!held) return Fail(QBAL_NOT_ALLOWED, "Attempted to clear an empty bus slot\n");
    *out = held->Id();
    return QBAL_OK;
}

int QBAL_BusClearEmitters(int handle) {
    CAudioBusMixer* m = BusMixer_Get();
    if (!m) return NoMixer();
    CAudioBus* bus = m->Find(handle);
    if (!bus) return NoBus();
    if (bus == m->Main()) return Fail(QBAL_NOT_ALLOWED, "Cannot clear emitters on the main audio bus\n");
    for (CAudioEmitter* e : Emitter_Table())
        if (e && e->bus == bus) m->MoveEmitter(e, m->Main());
    return QBAL_OK;
}

int QBAL_BusGetEmitterCount(int handle, int* out) {
    CAudioBusMixer* m = BusMixer_Get();
    if (!m) return NoMixer();
    if (!out) return NullArg();
    CAudioBus* bus = m->Find(handle);
    if (!bus) return NoBus();
    *out = static_cast<int>(bus->emitters.size());
    return QBAL_OK;
}

int QBAL_BusGetEmitters(int handle, int* out) {
    CAudioBusMixer* m = BusMixer_Get();
    if (!m) return NoMixer();
    if (!out) return NullArg();
    CAudioBus* bus = m->Find(handle);
    if (!bus) return NoBus();
    for (CAudioEmitter* e : Emitter_Table())
        if (e && e->active && e->bus == bus) *out++ = e->index;
    return QBAL_OK;
}

// Made in the output's format; kept in the map until freed.
int QBAL_EffectCreate(int type, const double* params, int* out) {
    CAudioBusMixer* m = BusMixer_Get();
    if (!m) return NoMixer();
    if (!params || !out) return NullArg();
    std::shared_ptr<AudioEffect> e = CreateAudioEffect(type, params, OutputFormat());
    if (!e) return Fail(QBAL_FAILED, "Failed to create audio effect\n");
    *out = e->Id();
    std::lock_guard<TableMutex> hold(m->lock);
    m->effects[e->Id()] = std::move(e);
    return QBAL_OK;
}

// Leaves the map; slots still holding it keep it running until they let go. The last reference is
// dropped outside the mixer's lock.
int QBAL_EffectFree(int effect) {
    CAudioBusMixer* m = BusMixer_Get();
    if (!m) return QBAL_OK;
    std::shared_ptr<AudioEffect> dropped;
    {
        std::lock_guard<TableMutex> hold(m->lock);
        auto it = m->effects.find(effect);
        if (it != m->effects.end()) {
            dropped = std::move(it->second);
            m->effects.erase(it);
        }
    }
    return QBAL_OK;
}

int QBAL_EffectSetParam(int effect, int parameter, double value) {
    CAudioBusMixer* m = BusMixer_Get();
    if (!m) return NoMixer();
    std::shared_ptr<AudioEffect> e = FindEffect(m, effect);
    if (!e) return NoEffect();
    e->SetParam(parameter, value);
    return QBAL_OK;
}

int QBAL_EffectSetSubEffect(int effect, int index, int sub) {
    CAudioBusMixer* m = BusMixer_Get();
    if (!m) return NoMixer();
    std::shared_ptr<AudioEffect> e = FindEffect(m, effect);
    if (!e) return NoEffect();
    if (auto* eq = dynamic_cast<EQEffect*>(e.get())) eq->SetSubEffect(index, FindEffect(m, sub));
    return QBAL_OK;
}

}  // extern "C"
