#pragma once
// A set of object pointers (remembered sets, the permanent root set): the engine's Robin Hood map
// with the object as key and value and the scaled pointer hash, plus shrinking.
#include "runner/core/containers/chash_map.h"
#include "runner/core/memory_manager.h"

class QBObjectBase;

class ObjectSet : public ManagedAlloc {
public:
    explicit ObjectSet(int capacity = 16);
    ~ObjectSet();
    ObjectSet(const ObjectSet&) = delete;
    ObjectSet& operator=(const ObjectSet&) = delete;

    void Insert(QBObjectBase* object) { m_map->Insert(object, object); }
    bool Remove(QBObjectBase* object) { return m_map->Delete(object); }
    bool Contains(const QBObjectBase* object) const { return m_map->Find(const_cast<QBObjectBase*>(object)) != nullptr; }
    int Count() const { return m_map->Count(); }
    int Capacity() const { return m_map->Capacity(); }
    // Empties the set, keeping its capacity.
    void Clear();
    // Rebuilds at the next power of two >= max(minimum, int(count x 1.6666666)) when that is not
    // larger than the current capacity.
    void Shrink(int minimum);

    template <class Fn>
    void ForEach(Fn&& fn) const {
        m_map->ForEach([&](const auto& e) { fn(e.value); });
    }

private:
    using Map = CHashMap<QBObjectBase*, QBObjectBase*, CHashMapScaledPointerKey>;
    void Rebuild(int capacity);
    Map* m_map;
};
