/*
 * Wraps a method in a collector object that is itself a root, so marking the proxy also queues the
 * method for marking. The owner ends this with Drop and must not delete the proxy, because the
 * collector's two free functions do that.
 */
#include "runner/shell/time_sources/time_source_callback.h"

#include "runner/core/gc.h"

TSCallback_GCProxy::TSCallback_GCProxy(QBObjectBase* method) : QBObjectBase(0, OBJECT_DEFAULT_KIND_UNSET), m_method(method) {
    GC_RegisterNew(this);
    GC_WriteBarrier(this, method);
    kind = OBJECT_KIND_CONTAINER;
    GC_AddRoot(this);
}

bool TSCallback_GCProxy::GCMark(uint32_t* bitmap, int bits) {
    if (!QBObjectBase::GCMark(bitmap, bits)) return false;
    GC_PushMark(m_method, false);
    return true;
}

void TSCallback_GCProxy::GCFree(bool keepMemberMap) {
    ClearWeakRefs();
    ReleaseMembers(keepMemberMap, nullptr);
    delete this;
}

void TSCallback_GCProxy::GCFreeOnThread(bool keepMemberMap, DeferredFreeList* deferred) {
    ReleaseMembers(keepMemberMap, deferred);
    delete this;
}

void TSCallback_GCProxy::Drop() {
    GC_RemoveRoot(this);
    m_method = nullptr;
}
