/*
 * Keeps a context stack for each thread and allocates array handles together with their records.
 * The write barriers are empty, so storing a reference has no effect here.
 */
#include "runner/core/neighbours/gc.h"

#include <vector>

#include "runner/core/memory_manager.h"
#include "runner/core/rvalue_array.h"

struct GCArrayThing {
    RValueArray* array;
};

namespace {
// Handles are pushed as their own entries; GC_CurrentContext reports only real objects.
struct ContextEntry {
    QBObjectBase* object;
    GCArrayThing* handle;
};
thread_local std::vector<ContextEntry> g_context;
}  // namespace

void GC_WriteBarrier(QBObjectBase*, QBObjectBase*) {}
void GC_WriteBarrier(QBObjectBase*, GCArrayThing*) {}
void GC_WriteBarrier(GCArrayThing*, GCArrayThing*) {}
void GC_PushContext(QBObjectBase* object) { g_context.push_back({object, nullptr}); }
void GC_PushContext(GCArrayThing* handle) { g_context.push_back({nullptr, handle}); }
// Asking for more than is there stops at empty: popping 5 from a depth of 2 returns 0.
int GC_PopContext(int n) {
    while (n-- > 0 && !g_context.empty()) g_context.pop_back();
    return static_cast<int>(g_context.size());
}
// Also null when a handle is on top, even if an object lies beneath it.
QBObjectBase* GC_CurrentContext() { return g_context.empty() ? nullptr : g_context.back().object; }
int GC_ContextDepth() { return static_cast<int>(g_context.size()); }

// Never freed: arrays leak until the collector owns them.
GCArrayThing* GCArrayThing_New() {
    auto* h = static_cast<GCArrayThing*>(VH_ALLOC(sizeof(GCArrayThing)));
    h->array = static_cast<RValueArray*>(VH_ALLOC(sizeof(RValueArray)));
    // The back pointer lets code holding only the record reach its handle.
    h->array->handle = h;
    return h;
}

RValueArray* GCArrayThing_Array(GCArrayThing* handle) { return handle ? handle->array : nullptr; }
