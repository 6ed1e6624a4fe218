#pragma once
// The slot tables of particle types and systems: a new record takes the first empty slot, else the
// table grows by one; freed slots hold null.
#include <cstdint>
#include <memory>
#include <vector>

template <class T>
using ParticleTable = std::vector<std::unique_ptr<T>>;

template <class T>
int32_t ParticleTable_Take(ParticleTable<T>& table) {
    size_t slot = 0;
    while (slot < table.size() && table[slot]) ++slot;
    if (slot == table.size()) table.emplace_back();
    table[slot] = std::make_unique<T>();
    return int32_t(slot);
}

template <class T>
T* ParticleTable_Get(const ParticleTable<T>& table, int32_t index) {
    return index >= 0 && size_t(index) < table.size() ? table[size_t(index)].get() : nullptr;
}

// Records in use, with the highest used index and the slot count.
template <class T>
int32_t ParticleTable_CountInUse(const ParticleTable<T>& table, int32_t* maxIndex, int32_t* slotCount) {
    int32_t n = 0, highest = -1;
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i]) {
            ++n;
            highest = int32_t(i);
        }
    if (maxIndex) *maxIndex = highest;
    if (slotCount) *slotCount = int32_t(table.size());
    return n;
}
