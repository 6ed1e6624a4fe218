#pragma once
// A table of collected sequence objects by id, the id being the slot: a new object takes the first
// free slot, the table doubles when full (from 1), and an object in the table is a collector root.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "runner/core/gc.h"

template <class T>
struct ObjectSlots {
    std::vector<T*> items;  // size = capacity; empty slots are null
    int32_t count = 0;      // slots in use

    // object in the first free slot; its id is the slot.
    T* Add(T* object) {
        auto free = std::find(items.begin(), items.end(), nullptr);
        const size_t slot = size_t(free - items.begin());
        if (free == items.end()) Grow();
        return Place(slot, object);
    }
    // Whether a new object can take slot (the table doubles until it holds the slot).
    bool MakeRoom(int32_t slot) {
        if (slot < 0) return false;
        while (size_t(slot) >= items.size()) Grow();
        return items[size_t(slot)] == nullptr;
    }
    // object in slot, which MakeRoom said is free.
    T* AddAt(int32_t slot, T* object) { return Place(size_t(slot), object); }
    T* Get(int32_t id) const { return id >= 0 && size_t(id) < items.size() ? items[size_t(id)] : nullptr; }
    // Empties the object's slot; the collector frees it once nothing else holds it.
    void Remove(const T* object) {
        for (T*& slot : items)
            if (object && slot == object) {
                slot = nullptr;
                --count;
                GC_RemoveRoot(const_cast<T*>(object));
            }
    }
    // Every object leaves the root set; with release the storage goes too.
    void Clear(bool release) {
        for (T*& slot : items)
            if (slot) {
                GC_RemoveRoot(slot);
                slot = nullptr;
            }
        if (release) std::vector<T*>().swap(items);
        count = 0;
    }

private:
    void Grow() { items.resize(std::max<size_t>(items.size() * 2, 1), nullptr); }
    T* Place(size_t slot, T* object) {
        object->id = int32_t(slot);
        items[slot] = object;
        ++count;
        GC_AddRoot(object);
        return object;
    }
};
