#pragma once
// The pointer slots: touch points and the pressed-down mouse, each in the first free slot. The window
// procedure fills them for touches; the mouse handlers take one of the first 10 for the mouse while
// its left button is down. A slot below 10 is also the pointer device of the same number.
#include <cstdint>

struct PointerSlot {
    int32_t state = 0;  // bit 31 in use; low value 3 went down, 2 moved or still down, 0 free
    int32_t x = 0, y = 0;
    int64_t id = -1;    // the touch point's id; 0 for the mouse; -1 once lifted
};
constexpr int kPointerSlots = 128;
constexpr int kMouseSlots = 10;  // the mouse only takes one of these
constexpr int32_t kPointerWentDown = static_cast<int32_t>(0x80000003u);
constexpr int32_t kPointerStillDown = static_cast<int32_t>(0x80000002u);

inline bool PointerSlot_InUse(const PointerSlot& slot) { return slot.state < 0; }

PointerSlot* IO_PointerSlots();
// The first of the first `limit` slots that is free, or -1.
int PointerSlot_FirstFree(int limit);
// The slot the mouse holds (among the first 10), or -1.
int PointerSlot_Mouse();
// The slot in use with this touch id, or -1.
int PointerSlot_Find(int64_t id);
