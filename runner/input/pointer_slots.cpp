/*
 * Owns the single table of pointer slots and searches it from the lowest index up, giving -1 when
 * nothing matches.
 */
#include "runner/input/pointer_slots.h"

namespace {
PointerSlot g_slots[kPointerSlots];
}  // namespace

PointerSlot* IO_PointerSlots() { return g_slots; }

int PointerSlot_FirstFree(int limit) {
    // Both bounds apply: a limit of 200 still stops at 128, and 0 finds nothing.
    for (int i = 0; i < limit && i < kPointerSlots; ++i)
        if (!PointerSlot_InUse(g_slots[i])) return i;
    return -1;
}

int PointerSlot_Mouse() {
    for (int i = 0; i < kMouseSlots; ++i)
        if (PointerSlot_InUse(g_slots[i]) && g_slots[i].id == 0) return i;
    return -1;
}

int PointerSlot_Find(int64_t id) {
    for (int i = 0; i < kPointerSlots; ++i)
        if (PointerSlot_InUse(g_slots[i]) && g_slots[i].id == id) return i;
    return -1;
}
