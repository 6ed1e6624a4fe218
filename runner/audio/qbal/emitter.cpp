/*
 * Keeps the emitters in a table addressed by slot index and passes their settings on to the voices
 * they hold. Most entry points look the emitter up with Emitter_Find and fail with
 * QBAL_INVALID_HANDLE if it is absent or freed. Falloff, gain, pitch and listener mask are stored
 * and sent to live voices in the same call, while position and velocity are only stored until
 * Emitter_Tick sends them. Freeing an emitter leaves its record in the table, so indices stay
 * stable until Emitter_DeleteAll.
 */
#include <algorithm>

#include "runner/audio/qbal/al.h"
#include "runner/audio/qbal/bus.h"
#include "runner/audio/qbal/emitter_link.h"
#include "runner/audio/qbal/listener.h"
#include "runner/audio/qbal/noise.h"

using namespace qbal;

namespace {
int NullArg() { return Fail(QBAL_NULL_ARGUMENT, "A given parameter was nullptr\n"); }
int NoEmitter() { return Fail(QBAL_INVALID_HANDLE, "Index did not map to an existing audio emitter\n"); }

// The voices' source names, kept beside them so the bus mixer can move the sources under its lock.
void SyncSources(CAudioEmitter* e) {
    // Rebuilt whole from the voice list, so it has to run after every change to that list;
    // otherwise a bus move would work from stale source names.
    e->voiceSources.clear();
    for (CNoise* v : e->voices)
        if (v) e->voiceSources.push_back(v->Source());
}

template <class F>
void ForLiveVoices(CAudioEmitter* e, F f) {
    // f may null a slot, as Emitter_RemoveVoice does, but must not add a voice: push_back can
    // reallocate the vector under this loop.
    for (CNoise* v : e->voices)
        if (v && v->HasSource()) f(v);
}

uint32_t DefaultMask() {
    // Mask 1 stands if the call below leaves it unwritten.
    uint32_t mask = 1;
    QBAL_ListenerGetDefaultMask(&mask);
    return mask;
}
}  // namespace

CAudioEmitter* Emitter_Find(int index) {
    if (index == -1) return nullptr;
    auto& table = Emitter_Table();
    if (index < 0 || static_cast<size_t>(index) >= table.size()) {
        QBAL_LOG(3, "Warning: Invalid audio emitter index (%d)\n", index);
        return nullptr;
    }
    CAudioEmitter* e = table[static_cast<size_t>(index)];
    return e && e->active ? e : nullptr;
}

// Into the first free slot, else appended.
void Emitter_AddVoice(CAudioEmitter* e, CNoise* voice) {
    // An inactive voice counts as a free slot. Its pointer is only dropped from this list, not
    // deleted, and reusing slots keeps the list from growing with every sound played.
    auto slot = std::find_if(e->voices.begin(), e->voices.end(), [](CNoise* v) { return !v || !v->active; });
    if (slot != e->voices.end()) *slot = voice;
    else e->voices.push_back(voice);
    SyncSources(e);
}

void Emitter_RemoveVoice(CAudioEmitter* e, CNoise* voice) {
    // The entry becomes null instead of being erased, so the other voices keep their slots and a
    // loop over the list stays valid. A voice that is not in the list changes nothing.
    std::replace(e->voices.begin(), e->voices.end(), voice, static_cast<CNoise*>(nullptr));
    SyncSources(e);
}

// Positions and velocities follow the emitter once a tick, not on every set.
void Emitter_Tick() {
    for (CAudioEmitter* e : Emitter_Table()) {
        // Freed emitters are skipped, so this loop no longer moves voices that are still fading
        // out after a free.
        if (!e || !e->active) continue;
        for (CNoise* v : e->voices) {
            if (!v) continue;
            // However often the position was set since the last tick, only the latest value is
            // sent.
            qbalSource3f(v->Source(), AL_POSITION, e->position[0], e->position[1], e->position[2]);
            QBAL_CHECK("Setting source position");
            qbalSource3f(v->Source(), AL_VELOCITY, e->velocity[0], e->velocity[1], e->velocity[2]);
            QBAL_CHECK("Setting source velocity");
        }
    }
}

void Emitter_DeleteAll() {
    for (CAudioEmitter*& e : Emitter_Table()) Delete(e);
    Emitter_Table().clear();
}

extern "C" {

// Reuses the first freed emitter (keeping its index and bus record) before growing the table.
int QBAL_EmitterCreate(int* out) {
    if (!out) return NullArg();
    auto& table = Emitter_Table();
    CAudioBusMixer* mixer = BusMixer_Get();
    CAudioEmitter* e = nullptr;
    for (CAudioEmitter* candidate : table)
        if (candidate && !candidate->active) {
            e = candidate;
            break;
        }
    if (e) {
        // The assignment below puts every field back to its default, voice lists included. Index
        // and bus would become 0 and null, so they are carried across it.
        int index = e->index;
        CAudioBus* bus = e->bus;
        *e = CAudioEmitter{};
        e->index = index;
        e->bus = bus;
    } else {
        e = New<CAudioEmitter>();
        // The size before the push is the new slot's index: with three entries in the table, the
        // new emitter gets 3.
        e->index = static_cast<int>(table.size());
        table.push_back(e);
    }
    e->listenerMask = DefaultMask();
    e->active = true;
    // Without a mixer a newly made emitter keeps a null bus, and QBAL_EmitterGetBus reports an
    // error for it until it is moved to one.
    if (mixer) mixer->MoveEmitter(e, mixer->Main());
    *out = e->index;
    return QBAL_OK;
}

int QBAL_EmitterExists(int index, int* out) {
    if (!out) return NullArg();
    // Looks in the table directly instead of through Emitter_Find, so asking about an index out of
    // range gives 0 and QBAL_OK, with no warning logged.
    auto& table = Emitter_Table();
    *out = index >= 0 && static_cast<size_t>(index) < table.size() && table[static_cast<size_t>(index)] &&
           table[static_cast<size_t>(index)]->active;
    return QBAL_OK;
}

// Its voices stop softly; the emitter goes back to the main bus and waits, inactive, for reuse.
int QBAL_EmitterFree(int index) {
    CAudioEmitter* e = Emitter_Find(index);
    if (!e) return NoEmitter();
    ForLiveVoices(e, [](CNoise* v) { Audio_StopSoundNoise(v, false); });
    if (CAudioBusMixer* mixer = BusMixer_Get()) mixer->MoveEmitter(e, mixer->Main());
    // From here Emitter_Find no longer returns it, so freeing the same index twice fails. Once a
    // create reuses the slot, the old index names the new emitter.
    e->active = false;
    return QBAL_OK;
}

int QBAL_EmitterGetBus(int index, int* out) {
    if (!out) return NullArg();
    CAudioEmitter* e = Emitter_Find(index);
    if (!e) return NoEmitter();
    if (!e->bus) return Fail(QBAL_INVALID_HANDLE, "Handle did not map to an existing audio bus\n");
    *out = e->bus->handle;
    return QBAL_OK;
}

int QBAL_EmitterGetGain(int index, float* out) {
    CAudioEmitter* e = Emitter_Find(index);
    if (!e) return NoEmitter();
    *out = e->gain;
    return QBAL_OK;
}

int QBAL_EmitterGetPitch(int index, float* out) {
    CAudioEmitter* e = Emitter_Find(index);
    if (!e) return NoEmitter();
    *out = e->pitch;
    return QBAL_OK;
}

int QBAL_EmitterGetListenerMask(int index, uint32_t* out) {
    if (!out) return NullArg();
    CAudioEmitter* e = Emitter_Find(index);
    if (!e) return NoEmitter();
    *out = e->listenerMask;
    return QBAL_OK;
}

int QBAL_EmitterGetPosition(int index, float* x, float* y, float* z) {
    CAudioEmitter* e = Emitter_Find(index);
    if (!e) return NoEmitter();
    *x = e->position[0], *y = e->position[1], *z = e->position[2];
    return QBAL_OK;
}

int QBAL_EmitterGetVelocity(int index, float* x, float* y, float* z) {
    CAudioEmitter* e = Emitter_Find(index);
    if (!e) return NoEmitter();
    *x = e->velocity[0], *y = e->velocity[1], *z = e->velocity[2];
    return QBAL_OK;
}

int QBAL_EmitterSetPosition(int index, float x, float y, float z) {
    CAudioEmitter* e = Emitter_Find(index);
    if (!e) return NoEmitter();
    e->position[0] = x, e->position[1] = y, e->position[2] = z;
    return QBAL_OK;
}

int QBAL_EmitterSetVelocity(int index, float x, float y, float z) {
    CAudioEmitter* e = Emitter_Find(index);
    if (!e) return NoEmitter();
    e->velocity[0] = x, e->velocity[1] = y, e->velocity[2] = z;
    return QBAL_OK;
}

// Setters apply to the voices already playing, as well as to those played later.
int QBAL_EmitterSetFalloff(int index, float ref, float max, float factor) {
    CAudioEmitter* e = Emitter_Find(index);
    if (!e) return NoEmitter();
    // Stored before the loop because the lambda reads the values back from the emitter.
    e->falloffRef = ref, e->falloffMax = max, e->falloffFactor = factor;
    ForLiveVoices(e, [e](CNoise* v) {
        qbalSourcef(v->Source(), AL_REFERENCE_DISTANCE, e->falloffRef);
        QBAL_CHECK("Setting source reference distance");
        qbalSourcef(v->Source(), AL_MAX_DISTANCE, e->falloffMax);
        QBAL_CHECK("Setting source max distance");
        qbalSourcef(v->Source(), AL_ROLLOFF_FACTOR, e->falloffFactor);
        QBAL_CHECK("Setting source rolloff factor");
    });
    return QBAL_OK;
}

int QBAL_EmitterSetGain(int index, float gain) {
    CAudioEmitter* e = Emitter_Find(index);
    if (!e) return NoEmitter();
    // Negative gains become 0, and so does NaN, since its comparison with 0 is false.
    e->gain = gain > 0 ? gain : 0.0f;
    ForLiveVoices(e, [](CNoise* v) {
        // The source takes the voice's combined gain, not the emitter's alone, so the emitter's
        // new gain has to be stored before this runs.
        qbalSourcef(v->Source(), AL_GAIN, v->EffectiveGain());
        QBAL_CHECK("Setting source gain");
    });
    return QBAL_OK;
}

int QBAL_EmitterSetPitch(int index, float pitch) {
    CAudioEmitter* e = Emitter_Find(index);
    if (!e) return NoEmitter();
    // Floored at 0 in the same way as the gain, NaN included.
    e->pitch = pitch > 0 ? pitch : 0.0f;
    ForLiveVoices(e, [](CNoise* v) {
        qbalSourcef(v->Source(), AL_PITCH, v->EffectivePitch());
        QBAL_CHECK("Setting source pitch");
    });
    return QBAL_OK;
}

int QBAL_EmitterSetListenerMask(int index, uint32_t mask) {
    CAudioEmitter* e = Emitter_Find(index);
    if (!e) return NoEmitter();
    e->listenerMask = mask;
    ForLiveVoices(e, [mask](CNoise* v) {
        // The voice keeps its own copy of the mask beside the one its source gets. The new mask
        // replaces the old one whole: 5 leaves just bits 0 and 2 set.
        v->listenerMask = mask;
        qbalSourceSetListenerMask(v->Source(), mask);
        QBAL_CHECK("Setting source listener mask");
    });
    return QBAL_OK;
}

int QBAL_EmitterSetBus(int index, int handle) {
    CAudioBusMixer* mixer = BusMixer_Get();
    if (!mixer) return Fail(QBAL_NOT_INITIALISED, "Audio mixer has not been initialised\n");
    // The bus is looked up before the emitter, so when both are bad the bus error is the one
    // reported. Nothing changes until both are found.
    CAudioBus* bus = mixer->Find(handle);
    if (!bus) return Fail(QBAL_INVALID_HANDLE, "Handle did not map to an existing audio bus\n");
    CAudioEmitter* e = Emitter_Find(index);
    if (!e) return NoEmitter();
    // Goes through the mixer instead of assigning e->bus, because the sources of voices already
    // playing must move along with the emitter.
    mixer->MoveEmitter(e, bus);
    return QBAL_OK;
}

}  // extern "C"
