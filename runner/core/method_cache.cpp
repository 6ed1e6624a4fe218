/*
 * Keeps method objects by id in one hash map that is built on first use. Each insertion also adds
 * a collector root, and the map's Unroot callback takes that root away again when an entry is
 * replaced.
 */
#include "runner/core/method_cache.h"

#include "runner/core/gc.h"

namespace {
void Unroot(int32_t*, QBObjectBase** method) { GC_RemoveRoot(*method); }

// Never destroyed: the memory manager may be gone before static destructors run.
MethodCacheMap*& Cache() {
    static MethodCacheMap* cache = nullptr;
    if (!cache) cache = new MethodCacheMap(8, Unroot);
    return cache;
}
}  // namespace

QBObjectBase* MethodCache_Find(int32_t id) {
    MethodCacheMap::Element* e = Cache()->Find(id);
    return e ? e->value : nullptr;
}

void MethodCache_Insert(int32_t id, QBObjectBase* method) {
    GC_AddRoot(method);
    Cache()->Insert(id, method);
}

const MethodCacheMap& MethodCache_Map() { return *Cache(); }

void MethodCache_Forget() {
    delete Cache();
    // Cache() returns a reference to the static pointer itself, so storing null here makes the
    // next use build a fresh map instead of touching the deleted one.
    Cache() = nullptr;
}

void MethodCache_Clear() {
    Cache()->ForEach([](const MethodCacheMap::Element& e) { GC_RemoveRoot(e.value); });
    MethodCache_Forget();
}
