#include "runner/core/object_member_map.h"

MemberHashMap::MemberHashMap(int capacity) { Allocate(capacity); }

MemberHashMap::~MemberHashMap() {
    VH_FREE(m_entries);
    VH_FREE(m_order);
}

void MemberHashMap::Allocate(int capacity) {
    m_capacity = capacity;
    m_mask = capacity - 1;
    m_threshold = static_cast<int>(static_cast<float>(capacity) * 0.6f);
    m_entries = static_cast<MemberHashEntry*>(VH_ALLOC(sizeof(MemberHashEntry) * uint64_t(capacity)));
}

namespace {
// The entry of hash h in a table of mask + 1 entries, or -1: a Robin Hood probe ends at an empty
// entry or at one nearer its home than the probe is to h's.
int EntryOf(const MemberHashEntry* entries, int mask, int32_t h) {
    int i = h & mask;
    if (entries[i].hash == h) return i;
    if (entries[i].hash == 0) return -1;
    for (int d = 1;; ++d) {
        i = (i + 1) & mask;
        const MemberHashEntry& e = entries[i];
        if (e.hash == 0 || ((i - (e.hash & mask)) & mask) < d) return -1;
        if (e.hash == h) return i;
    }
}
}  // namespace

RValue* MemberHashMap::Find(int32_t id) const {
    const int i = EntryOf(m_entries, m_mask, Hash(id));
    return i >= 0 ? m_entries[i].cell : nullptr;
}

void MemberHashMap::Place(int32_t h, int32_t id, RValue* cell) {
    MemberHashEntry carried{cell, id, h};
    int i = h & m_mask;
    for (int d = 0;; ++d, i = (i + 1) & m_mask) {
        MemberHashEntry& e = m_entries[i];
        if (e.hash == 0) {
            e = carried;
            return;
        }
        int r = Distance(i, e.hash);
        if (r < d) {
            MemberHashEntry resident = e;
            e = carried;
            carried = resident;
            d = r;
        } else if (r == d && e.hash == carried.hash && e.key == carried.key) {
            RValue* displaced = e.cell;
            e = carried;
            --m_count;
            for (int k = 0; k < m_count; ++k)
                if (m_order[k].key == id) m_order[k].cell = cell;
            // A spare taken for the insert is in use now: the displaced cell is the spare instead.
            if (m_count < m_cells) m_order[m_count].cell = displaced;
            return;
        }
    }
}

void MemberHashMap::Insert(int32_t id, RValue* cell) {
    if (m_count > m_threshold) {
        MemberHashEntry* old = m_entries;
        int oldCapacity = m_capacity;
        Allocate(oldCapacity * 2);
        for (int k = 0; k < oldCapacity; ++k)
            if (old[k].hash != 0) Place(old[k].hash, old[k].key, old[k].cell);
        VH_FREE(old);
    }
    if (m_count == m_orderCapacity) {
        m_orderCapacity = m_orderCapacity ? m_orderCapacity * 2 : 8;
        m_order = static_cast<MemberOrderEntry*>(VH_REALLOC(m_order, sizeof(MemberOrderEntry) * uint64_t(m_orderCapacity)));
    }
    int before = m_count;
    ++m_count;
    Place(Hash(id), id, cell);
    if (m_count > before) m_order[before] = {id, cell};
    if (m_count > m_cells) m_cells = m_count;
}

void MemberHashMap::Clear() {
    ClearEntries(m_count > m_stale ? m_count : m_stale);
    m_count = m_cells = m_stale = 0;
}

void MemberHashMap::Retire() {
    if (m_count > m_cells) m_cells = m_count;
    m_stale = m_count;
    m_count = 0;
}

void MemberHashMap::Reuse() {
    if (m_stale > 0) ClearEntries(m_stale);
    m_stale = 0;
}

void MemberHashMap::ClearEntries(int used) {
    // An entry is empty by its hash alone (nothing reads the rest of an empty one). Most maps
    // emptied are pooled structs' of a member or two: only their entries are cleared then, so the
    // table's other lines are not written. All are found before any is cleared, since a cleared
    // entry ends the probes for the next.
    constexpr int kFew = 4;
    int at[kFew];
    int found = 0;
    if (used <= kFew)
        for (; found < used; ++found)
            if ((at[found] = EntryOf(m_entries, m_mask, Hash(m_order[found].key))) < 0) break;
    if (found == used) {
        for (int k = 0; k < found; ++k) m_entries[at[k]].hash = 0;
    } else if (m_capacity == 8) {  // the usual size, which a pooled struct keeps: eight stores, no loop
#pragma GCC unroll 8
        for (int i = 0; i < 8; ++i) m_entries[i].hash = 0;
    } else {
        for (int i = 0; i < m_capacity; ++i) m_entries[i].hash = 0;
    }
}
