#pragma once
// A list of instances for the collision trees' lazy upkeep: newest first, with O(1) unlinking. Each
// list owns one bit of the instance's collisionLists, set while the instance is on it.
#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

class CInstance;

class InstanceList {
public:
    explicit InstanceList(uint8_t bit) : m_bit(bit) {}
    void PushFront(CInstance* i);
    void Unlink(CInstance* i);
    bool Has(const CInstance* i) const { return m_where.count(const_cast<CInstance*>(i)) != 0; }
    // Empties the list, clearing each instance's bit.
    void Clear();
    std::vector<CInstance*> Snapshot() const { return {m_items.begin(), m_items.end()}; }

private:
    std::list<CInstance*> m_items;                                             // newest first
    std::unordered_map<CInstance*, std::list<CInstance*>::iterator> m_where;  // each item's place in m_items
    uint8_t m_bit;                                                             // the collisionLists bit of this list
};
