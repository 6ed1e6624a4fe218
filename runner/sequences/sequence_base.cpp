/*
 * Registers each sequence object with the collector, frees it, and keeps the change ids that let
 * callers ask whether anything changed since an id they remember. All objects share one counter.
 * MarkChanged stamps an object and moves the counter on, which makes the next HasChangedSince on
 * any object collect its children again.
 */
#include "runner/sequences/sequence_base.h"

#include "runner/core/gc.h"
#include "runner/core/gc_internal.h"
#include "runner/sequences/sequence_state.h"

CSequenceBaseClass::CSequenceBaseClass() : QBObjectBase(0, OBJECT_DEFAULT_KIND_UNSET) {
    GC_RegisterNew(this);
    // With the counter at 5 the object gets stamp 5 and id 5 and the counter becomes 6, so the
    // first HasChangedSince finds the stamp behind and collects the children.
    int32_t& counter = Sequence_State().changeCounter;
    checkStamp = counter;
    changeId = counter++;
}

CSequenceBaseClass::~CSequenceBaseClass() {
    if (gcIndex >= 0) {
        GCTable_Release(gcIndex);
        gcIndex = -1;
    }
}

void CSequenceBaseClass::GCFree(bool keepMemberMap) {
    ClearWeakRefs();
    ReleaseMembers(keepMemberMap, nullptr);
    delete this;
}

void CSequenceBaseClass::GCFreeOnThread(bool keepMemberMap, DeferredFreeList* deferred) {
    ReleaseMembers(keepMemberMap, deferred);
    delete this;
}

bool CSequenceBaseClass::HasChangedSince(int32_t id) {
    const int32_t& counter = Sequence_State().changeCounter;
    if (checkStamp < counter) {
        CollectChildChanges();
        checkStamp = counter;
    }
    return id < changeId;
}

int32_t CSequenceBaseClass::MarkChanged() {
    int32_t& counter = Sequence_State().changeCounter;
    // The id is the counter before it moves: at 6 the object gets id 6 and 7 is returned, so
    // HasChangedSince(5) is true and HasChangedSince(6) is false.
    changeId = counter;
    return ++counter;
}

void CSequenceBaseClass::FoldChild(CSequenceBaseClass* child, int32_t since) {
    // HasChangedSince has to run before the ids are compared, because it is what brings the
    // child's own changeId up to date with its children. The last test keeps changeId from ever
    // going down when several children are folded in turn.
    if (child && child->HasChangedSince(since) && child->changeId > changeId) changeId = child->changeId;
}
