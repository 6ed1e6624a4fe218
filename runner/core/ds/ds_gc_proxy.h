#pragma once
// The collected object that stands for a container holding arrays, structs, methods or
// accessors: a permanent root while attached, whose marking walks the container's live values.
#include "runner/core/ds/ds_kind.h"
#include "runner/core/object.h"

class CDS_Container;

class DS_GCProxy : public QBObjectBase {
public:
    // Registered with the collector and added to the root set.
    DS_GCProxy(DsKind kind, CDS_Container* ds);
    ~DS_GCProxy() override = default;

    bool GCMark(uint32_t* bitmap, int bits) override;
    void GCFree(bool keepMemberMap) override;
    void GCFreeOnThread(bool keepMemberMap, DeferredFreeList* deferred) override;

    // ds kind -1 and no container: marking queues nothing from now on.
    void Detach() {
        m_dsKind = -1;
        m_ds = nullptr;
    }
    int32_t DsKindOf() const { return m_dsKind; }
    CDS_Container* Container() const { return m_ds; }

private:
    int32_t m_dsKind;
    CDS_Container* m_ds;
};
