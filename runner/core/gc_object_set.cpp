/*
 * Holds object pointers in a separately allocated hash map that is replaced rather than resized:
 * clearing and shrinking build a new map and delete the old one, so nothing may hold on to a map
 * element across either call.
 */
#include "runner/core/gc_object_set.h"

#include <new>

namespace {
template <class T, class... A>
T* NewManaged(A... args) {
    return new (VH_ALLOC(sizeof(T))) T(args...);
}
template <class T>
void DeleteManaged(T* p) {
    if (!p) return;
    p->~T();
    VH_FREE(p);
}
}  // namespace

ObjectSet::ObjectSet(int capacity) : m_map(NewManaged<Map>(capacity, nullptr)) {}

ObjectSet::~ObjectSet() { DeleteManaged(m_map); }

void ObjectSet::Rebuild(int capacity) {
    Map* next = NewManaged<Map>(capacity, nullptr);
    m_map->ForEach([&](const Map::Element& e) { next->Insert(e.key, e.value); });
    DeleteManaged(m_map);
    m_map = next;
}

void ObjectSet::Clear() {
    int capacity = m_map->Capacity();
    DeleteManaged(m_map);
    m_map = NewManaged<Map>(capacity, nullptr);
}

void ObjectSet::Shrink(int minimum) {
    // With minimum 16, 30 objects give 49 and so a capacity of 64; 5 objects give 8, which is
    // raised to 16.
    int want = static_cast<int>(m_map->Count() * 1.6666666);
    if (want < minimum) want = minimum;
    int capacity = 1;
    while (capacity < want) capacity <<= 1;
    // An equal capacity still rebuilds; a larger one leaves the map alone.
    if (capacity <= m_map->Capacity()) Rebuild(capacity);
}
