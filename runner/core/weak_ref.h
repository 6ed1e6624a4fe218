#pragma once
// Weak references (kind 6, class "WeakRef"): the member "ref" reads the target, or undefined once
// the collector has freed it. The target keeps a list of its weak references.
#include "runner/core/object.h"

class CWeakRef : public QBObjectBase {
public:
    CWeakRef();

    void ClearWeakRefs() override;
    void GCFree(bool keepMemberMap) override;
    void GCFreeOnThread(bool keepMemberMap, DeferredFreeList* deferred) override;

    // Leaves the old target's list when the target changes; does not join the new one's.
    void SetTarget(QBObjectBase* target);
    QBObjectBase* Target() const { return m_target; }
    // The target has gone (called by the target while its list is cleared).
    void ForgetTarget() { m_target = nullptr; }

    // The get routine behind "ref".
    static void GetRef(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);

private:
    QBObjectBase* m_target = nullptr;
};

// weak_ref_create: a weak reference to target, entered in target's list.
CWeakRef* WeakRef_Create(QBObjectBase* target);
