#include "runner/sequences/sequence_base.h"

#include "runner/core/gc.h"
#include "runner/core/gc_internal.h"

int32_t SequenceChangeCounter = 1;

CSequenceBaseClass::CSequenceBaseClass() : QBObjectBase(0, OBJECT_DEFAULT_KIND_UNSET) {
    GC_RegisterNew(this);
    checkStamp = SequenceChangeCounter;
    changeId = SequenceChangeCounter++;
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
    if (checkStamp < SequenceChangeCounter) {
        CollectChildChanges();
        checkStamp = SequenceChangeCounter;
    }
    return id < changeId;
}

int32_t CSequenceBaseClass::MarkChanged() {
    changeId = SequenceChangeCounter;
    return ++SequenceChangeCounter;
}

void CSequenceBaseClass::FoldChild(CSequenceBaseClass* child, int32_t since) {
    if (child && child->HasChangedSince(since) && child->changeId > changeId) changeId = child->changeId;
}
