#pragma once
// What the six containers share: their kind, the GC proxy that lets the collector see the values
// they hold, and the one way a value is written into a slot.
#include <cstdint>

#include "runner/core/ds/ds_kind.h"
#include "runner/core/memory_manager.h"
#include "runner/core/rvalue.h"

class DS_GCProxy;

class CDS_Container : public ManagedAlloc {
public:
    explicit CDS_Container(DsKind kind) : m_kind(kind) {}
    virtual ~CDS_Container() = default;
    CDS_Container(const CDS_Container&) = delete;
    CDS_Container& operator=(const CDS_Container&) = delete;

    // Queues every live value for the collector (the proxy's marking).
    virtual void GCMarkValues() const = 0;

    DsKind Kind() const { return m_kind; }
    DS_GCProxy* Proxy() const { return m_proxy; }

    // Stores value into slot, one of this container's own, as every write does (the debugger's
    // setters, which reach slots the container's operations do not name).
    void StoreValue(RValue* slot, const RValue* value) { StoreSlot(slot, value); }
    // Creates the proxy when there is none.
    void EnsureProxy();
    // The proxy forgets the container and leaves the root set; the collector frees it later.
    void DetachProxy();

protected:
    // The slot store: a proxy for collected kinds, the proxy as the write barrier's owner, the
    // slot's old value released (unless it is known to hold the number 0) and value copied with
    // its marks and a new reference. value may be the slot itself.
    void StoreSlot(RValue* slot, const RValue* value, bool slotHoldsZero = false);
    // Copies count slots from src (new references) over slots that own nothing.
    void CopySlots(RValue* dst, const RValue* src, int32_t count);
    // Grows a slot array to capacity slots (new slots zero-filled: the number 0).
    static RValue* GrowSlots(RValue* items, int32_t capacity);

private:
    DsKind m_kind;
    DS_GCProxy* m_proxy = nullptr;
};

// Lists and maps: they own nested structures through marks, and nested destruction must never
// reach one whose clear is under way.
class CDS_Nestable : public CDS_Container {
public:
    using CDS_Container::CDS_Container;
    uint32_t destructionStamp = 0;
    bool Clearing() const { return m_clearDepth > 0; }

protected:
    // Held for the whole of a clear.
    class ClearScope {
    public:
        explicit ClearScope(CDS_Nestable* ds) : m_ds(ds) { ++m_ds->m_clearDepth; }
        ~ClearScope() { --m_ds->m_clearDepth; }
        ClearScope(const ClearScope&) = delete;
        ClearScope& operator=(const ClearScope&) = delete;

    private:
        CDS_Nestable* m_ds;
    };

private:
    int m_clearDepth = 0;
};
