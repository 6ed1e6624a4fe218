#pragma once
// The member map of a script-visible object: a Robin Hood map from slot id to a pointer to the
// member's 16-byte cell, plus the members in the order they were first added (printing, saving
// and JSON walk them in that order; lookups stay hashed). Members are never removed one by one,
// only all at once, so the order list only grows until Clear. A pooled struct's map is retired
// instead: its cells stay behind its order list as spares that its next members take.
#include <cstdint>

#include "runner/core/memory_manager.h"

struct RValue;

struct MemberHashEntry {
    RValue* cell;  // the member's pool cell (its address never moves)
    int32_t key;   // slot id of the member name
    int32_t hash;  // 0: empty
};

struct MemberOrderEntry {
    int32_t key;   // slot id
    RValue* cell;  // as in the hash entry
};

class MemberHashMap : public ManagedAlloc {
public:
    explicit MemberHashMap(int capacity = 8);
    ~MemberHashMap();
    MemberHashMap(const MemberHashMap&) = delete;
    MemberHashMap& operator=(const MemberHashMap&) = delete;

    static int32_t Hash(int32_t id) { return (id + 1) & 0x7FFFFFFF; }

    // The cell of id, or null. Only hashes are compared: a non-negative id and its hash
    // determine each other.
    RValue* Find(int32_t id) const;
    // Adds id -> cell; callers insert only after Find failed (an equal entry is overwritten and
    // its old cell is not released).
    void Insert(int32_t id, RValue* cell);
    // Empties the map in place, keeping its capacity; the caller has given back every cell.
    void Clear();
    // Empties the map but keeps its cells as spares, and leaves its entries for Reuse (whoever
    // retires it does not write them). Only a pooled struct's map is retired.
    void Retire();
    // Clears the entries a retired map left: before its struct is handed out again.
    void Reuse();
    // The cell the next Insert is to use, or null: a spare takes no cell from the pool.
    RValue* SpareCell() const { return m_count < m_cells ? m_order[m_count].cell : nullptr; }

    int Capacity() const { return m_capacity; }
    int Count() const { return m_count; }
    int Threshold() const { return m_threshold; }
    int Cells() const { return m_cells; }  // cells held: the members' and the spares behind them
    // Members in first-insertion order: i from 0 to Count() - 1.
    const MemberOrderEntry& At(int i) const { return m_order[i]; }

    // Asks for the lines retiring the map reads: its order list, or (once that is in) the first
    // members' cells (a prefetch never faults).
    void PrefetchLists() const { __builtin_prefetch(m_order); }
    void PrefetchCells() const {
        for (int i = 0; i < m_count && i < 4; ++i) __builtin_prefetch(m_order[i].cell);
    }

    template <class Fn>
    void ForEachInOrder(Fn&& fn) const {
        for (int i = 0; i < m_count; ++i) fn(m_order[i].key, m_order[i].cell);
    }
    template <class Fn>
    void ForEachSpare(Fn&& fn) const {
        for (int i = m_count; i < m_cells; ++i) fn(m_order[i].cell);
    }

private:
    void Allocate(int capacity);
    void Place(int32_t hash, int32_t id, RValue* cell);
    void ClearEntries(int used);
    int Distance(int index, int32_t hash) const { return (m_capacity + index - (hash & m_mask)) & m_mask; }

    int m_capacity = 0;   // hash entries; a power of two
    int m_count = 0;      // members held
    int m_mask = 0;       // m_capacity - 1
    int m_threshold = 0;  // m_count above which the table doubles (60% full)
    // open addressing, Robin Hood placement by distance from the home slot
    MemberHashEntry* m_entries = nullptr;
    MemberOrderEntry* m_order = nullptr;  // members in the order first added, for iteration
    int m_orderCapacity = 0;              // entries allocated in m_order; doubled when full
    int m_cells = 0;                      // order entries holding a cell: m_count in use, the rest spare
    int m_stale = 0;                      // entries a retired map left set, of its first members' keys
};
