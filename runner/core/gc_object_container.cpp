/*
 * Owns a heap-allocated pointer set and, when the collector marks the container, queues the set's
 * objects for marking as well; both free paths release the members first and end by deleting the
 * container, whose destructor drops the set.
 */
#include "runner/core/gc_object_container.h"

#include "runner/core/gc.h"
#include "runner/core/object_pool.h"

GCObjectContainer::GCObjectContainer() : QBObjectBase(ObjectPool_DefaultMemberCount()), m_set(new ObjectSet(8)) {
    GC_RegisterNew(this);
    kind = OBJECT_KIND_CONTAINER;
}

GCObjectContainer::~GCObjectContainer() { delete m_set; }

bool GCObjectContainer::GCMark(uint32_t* bitmap, int bits) {
    // When the base reports false the set is not walked, so its objects are not pushed from here.
    if (!QBObjectBase::GCMark(bitmap, bits)) return false;
    m_set->ForEach([](QBObjectBase* o) { GC_PushMark(o, false); });
    return true;
}

void GCObjectContainer::GCFree(bool keepMemberMap) {
    ClearWeakRefs();  // a weak reference must not keep pointing at a deleted handle
    ReleaseMembers(keepMemberMap, nullptr);
    delete this;
}

void GCObjectContainer::GCFreeOnThread(bool keepMemberMap, DeferredFreeList* deferred) {
    ReleaseMembers(keepMemberMap, deferred);
    delete this;
}
