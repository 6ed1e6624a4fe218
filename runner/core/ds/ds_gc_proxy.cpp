/*
 * Makes a container's values reachable for the collector: marking the proxy queues them, while
 * freeing the proxy leaves the container itself untouched.
 */
#include "runner/core/ds/ds_gc_proxy.h"

#include "runner/core/ds/ds_container.h"
#include "runner/core/gc.h"

DS_GCProxy::DS_GCProxy(DsKind kind, CDS_Container* ds) : QBObjectBase(0, OBJECT_DEFAULT_KIND_UNSET), m_dsKind(kind), m_ds(ds) {
    GC_RegisterNew(this);
    this->kind = OBJECT_KIND_CONTAINER;
    GC_AddRoot(this);
}

bool DS_GCProxy::GCMark(uint32_t* bitmap, int bits) {
    if (!QBObjectBase::GCMark(bitmap, bits)) return false;
    // A detached proxy fails this test, so it never reaches a container that is gone.
    if (m_dsKind >= DS_KIND_FIRST && m_dsKind <= DS_KIND_LAST && m_ds) m_ds->GCMarkValues();
    return true;
}

void DS_GCProxy::GCFree(bool keepMemberMap) {
    ClearWeakRefs();
    ReleaseMembers(keepMemberMap, nullptr);
    delete this;
}

void DS_GCProxy::GCFreeOnThread(bool keepMemberMap, DeferredFreeList* deferred) {
    ReleaseMembers(keepMemberMap, deferred);
    delete this;
}
