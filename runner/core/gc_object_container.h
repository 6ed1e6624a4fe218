#pragma once
// An object (kind 7) that keeps every object of its set alive: the permanent root container.
#include "runner/core/gc_object_set.h"
#include "runner/core/object.h"

class GCObjectContainer : public QBObjectBase {
public:
    GCObjectContainer();
    ~GCObjectContainer() override;

    bool GCMark(uint32_t* bitmap, int bits) override;
    void GCFree(bool keepMemberMap) override;
    void GCFreeOnThread(bool keepMemberMap, DeferredFreeList* deferred) override;

    ObjectSet* Set() { return m_set; }

private:
    ObjectSet* m_set;
};
