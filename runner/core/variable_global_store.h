#pragma once
// Internals of the global store shared by the slot and saved-global code.
#include <cstdint>

struct RValue;

// The object model keeps every member in the member map, so the global object's numbered slots
// live there too, under keys no member id reaches (member ids stay far below).
constexpr int32_t GLOBAL_SLOT_KEY_BASE = 0x40000000;
// Flag bytes made at start-up: one per member id 100000 .. 109999.
constexpr int32_t GLOBAL_FLAG_BYTES = 10000;

// The cell of a global slot (created when missing); null without a global object or for a slot
// outside the global count.
RValue* Variable_GlobalSlotCell(int32_t slot);
