#pragma once
// Keeps a time source's method callback alive: a collector root for as long as the source holds
// the callback, whose marking also marks the method.
#include "runner/core/object.h"

class TSCallback_GCProxy : public QBObjectBase {
public:
    // Registered with the collector and added to the root set.
    explicit TSCallback_GCProxy(QBObjectBase* method);
    ~TSCallback_GCProxy() override = default;

    bool GCMark(uint32_t* bitmap, int bits) override;
    void GCFree(bool keepMemberMap) override;
    void GCFreeOnThread(bool keepMemberMap, DeferredFreeList* deferred) override;

    QBObjectBase* Method() const { return m_method; }
    // Leaves the root set and stops marking the method; the collector frees the proxy later.
    void Drop();

private:
    QBObjectBase* m_method;  // the method kept alive; null once dropped
};
