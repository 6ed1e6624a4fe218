#include "runner/core/ds/ds_container.h"

#include "runner/core/ds/ds_gc_proxy.h"
#include "runner/core/gc.h"

void CDS_Container::EnsureProxy() {
    if (!m_proxy) m_proxy = new DS_GCProxy(m_kind, this);
}

void CDS_Container::DetachProxy() {
    if (!m_proxy) return;
    m_proxy->Detach();
    GC_RemoveRoot(m_proxy);
    m_proxy = nullptr;
}

void CDS_Container::StoreSlot(RValue* slot, const RValue* value, bool slotHoldsZero) {
    if (!m_proxy && Ds_IsCollectedKind(value)) EnsureProxy();
    RValue copy;
    copy.flags = RValue_CopiedFlags(value);
    copy.kind = value->kind;
    // Only array and struct copies read the GC context. The context stack is the main thread's:
    // producer threads filling maps and lists with numbers and strings must not touch it.
    bool barrier = Ds_IsCollectedKind(value);
    if (barrier) GC_PushContext(m_proxy);
    if (RValue_IsCountedKind(value->kind)) RValue_CopyRefCounted(&copy, value);
    else copy.i64 = value->i64;
    // The reference is taken before the old value goes, so storing a slot into itself is safe.
    if (!slotHoldsZero) RValue_Release(slot);
    *slot = copy;
    if (barrier) GC_PopContext(1);
}

void CDS_Container::CopySlots(RValue* dst, const RValue* src, int32_t count) {
    for (int32_t i = 0; i < count; ++i) StoreSlot(&dst[i], &src[i], true);
}

RValue* CDS_Container::GrowSlots(RValue* items, int32_t capacity) {
    return static_cast<RValue*>(VH_REALLOC(items, sizeof(RValue) * static_cast<uint64_t>(capacity)));
}
