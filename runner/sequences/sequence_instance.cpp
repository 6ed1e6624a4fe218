/*
 * Owns the table of playing instances and calls the script methods that sequences hold as event
 * members. An instance enters the table on creation and leaves it in DestroyInstance, after the
 * things it drives have been let go. Events go from the instance to its sequence by index, then to
 * the member with the event's name, which runs with the instance as self.
 */
#include "runner/sequences/sequence_instance.h"

#include "runner/core/gc.h"
#include "runner/core/method.h"
#include "runner/sequences/eval_node.h"
#include "runner/sequences/object_slots.h"
#include "runner/sequences/sequence.h"
#include "runner/sequences/sequence_manager.h"
#include "runner/sequences/track_passes.h"

namespace {

ObjectSlots<CSequenceInstance>& Table() {
    static ObjectSlots<CSequenceInstance> table;
    return table;
}

}  // namespace

CSequenceInstance::CSequenceInstance() {
    kind = OBJECT_KIND_SEQUENCE_INSTANCE;
    InitProperties();
}

bool CSequenceInstance::GCMark(uint32_t* bitmap, int bits) {
    if (!CSequenceBaseClass::GCMark(bitmap, bits)) return false;
    // The evaluation tree is reached through its root node, so without this push the collector
    // could free nodes the instance still uses.
    GC_PushMark(rootNode, false);
    return true;
}

void CSequenceInstance::ClearWeakRefs() {
    SequenceInstance_ReleaseSounds(this);
    CSequenceBaseClass::ClearWeakRefs();
}

// The instances it drives go back to game code while it is paused.
void CSequenceInstance::Pause() {
    if (paused) return;
    paused = true;
    SequenceInstance_SetInstancesControlled(this, false);
}

void CSequenceInstance::Resume() { paused = false; }

void Sequence_CallMethodMember(QBObjectBase* object, const char* name, QBObjectBase* self) {
    RValue* member = object ? object->FindMember(name) : nullptr;
    if (!member || RValue_Kind(member) != KIND_OBJECT || !member->obj || Object_Kind(member->obj) != OBJECT_KIND_METHOD)
        return;
    auto* method = static_cast<CScriptRef*>(member->obj);
    // Drops the binding on the method object itself, not on a copy, so that a method bound to
    // another struct runs with the self given here.
    RValue_Destroy(&method->boundSelf);
    RValue_InitUnset(&method->boundSelf);
    RValue value{};
    RValue_InitObject(&value, method);
    Method_TryCallOnSelf(self, nullptr, &value, 0, nullptr);
}

namespace SequenceManager {

CSequenceInstance* CreateInstance() { return Table().Add(new CSequenceInstance()); }

CSequenceInstance* GetInstance(int32_t id) { return Table().Get(id); }

int32_t InstanceCapacity() { return int32_t(Table().items.size()); }

void DestroyInstance(CSequenceInstance* instance) {
    if (!instance) return;
    // These three steps need the instance's own records, so they come before the table gives it up
    // to the collector.
    SequenceInstance_ReleaseControlledInstances(instance);
    SequenceInstance_FreeSounds(instance);
    SequenceInstance_DestroyParticleSystems(instance);
    Table().Remove(instance);
}

void ClearInstances() { Table().Clear(true); }

void PerformInstanceEvent(CSequenceInstance* instance, int32_t type, int32_t number) {
    const char* name = nullptr;
    switch (type) {
        case 0: name = "event_create"; break;
        case 1: name = "event_destroy"; break;
        case 12: name = "event_clean_up"; break;
        case 3:
            if (number == 0) name = "event_step";
            if (number == 1) name = "event_step_begin";
            if (number == 2) name = "event_step_end";
            break;
        default: break;
    }
    // Unlisted types end here, and so do step numbers other than 0 to 2: type 3 with number 5
    // leaves the name null.
    if (!name || !instance) return;
    // The sequence is looked up afresh for each event, so an instance whose sequence has been
    // destroyed gets none.
    CSequence* sequence = GetSequence(instance->sequenceIndex);
    if (sequence) Sequence_CallMethodMember(sequence, name, instance);
}

}  // namespace SequenceManager
