#pragma once
// A playing sequence: the play state the layer code reads and writes, plus what the update keeps
// (the started and wrapped flags and the root of its evaluation tree). Instances live in the
// instance table by id while their element exists; a table entry is a collector root.
#include <cstdint>

#include "runner/layers/sequence_instances.h"
#include "runner/sequences/sequence_base.h"
#include "runner/sequences/sequence_eval_stack.h"
#include "runner/sequences/track_audio.h"
#include "runner/sequences/track_instances.h"

class CSequence;
class TrackEvalNode;

class CSequenceInstance final : public CSequenceBaseClass, public SequencePlayState {
public:
    CSequenceInstance();
    bool GCMark(uint32_t* bitmap, int bits) override;
    // Collected: its voices stop and its emitters are freed.
    void ClearWeakRefs() override;

    // Pausing stops the head and the event methods; pausing twice needs only one resume.
    void Pause();
    void Resume();

    // Installs the script class "SequenceInstance" with its eleven properties.
    void InitProperties();

    float volume = 1;  // factor on the instance's audio, >= 0 (with the sequence's own)
    int32_t elementIdCache = -1;  // the layer element last found showing it
    bool started = false;  // the first update's set-up is done
    bool wrapped = false;  // the playback mode moved the head in this update
    bool nestingReported = false;  // sequences nesting too deep were reported once
    TrackEvalNode* rootNode = nullptr;  // the first node of the top-level tracks; nodes are kept between updates
    SequencePathMap<TrackInstanceEntry> instanceMap{8};  // by the path of each instance key's channel
    SequencePathMap<SequenceSoundEntry> soundMap{8};     // by the path of each audio key's channel
    // Particle tracks (by track id): the system the drawing made, and the asset it was made from (kept
    // as the index: a script may drop the key that named it).
    CHashMap<int32_t, int32_t> particleSystems{8};
    CHashMap<int32_t, int32_t> particleAssets{8};  // track id -> the particle system asset of the system made
};

// The playing instance behind a layer's play state (every play state the hooks hand out is one).
inline CSequenceInstance* SequenceInstance_Of(SequencePlayState* state) {
    return static_cast<CSequenceInstance*>(state);
}

// Calls the object's member `name` with self as self and other, unbound, when it holds a method;
// anything else there (a number, a struct) is ignored.
void Sequence_CallMethodMember(QBObjectBase* object, const char* name, QBObjectBase* self);

namespace SequenceManager {
// A new instance in the first free slot (the table doubles when full, from 1), a collector root.
CSequenceInstance* CreateInstance();
// The instance of slot id, or null.
CSequenceInstance* GetInstance(int32_t id);
int32_t InstanceCapacity();
// Empties the instance's slot and lets the collector have it; null does nothing.
void DestroyInstance(CSequenceInstance* instance);
// Runs the sequence's method for event (type, number) with the instance as self and other: 0
// create, 1 destroy, 12 clean up, 3 with 0 step, 1 begin step, 2 end step. Members that hold no
// method are ignored.
void PerformInstanceEvent(CSequenceInstance* instance, int32_t type, int32_t number);
// Every instance leaves the root set and the table is emptied.
void ClearInstances();
}  // namespace SequenceManager
