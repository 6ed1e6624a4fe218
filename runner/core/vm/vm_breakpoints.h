#pragma once
// The breakpoint table: 256 slots, each patching one instruction word of live bytecode with a
// break while armed, keeping the word it replaced. Lookups and sets use the first 255 slots.
// Main thread only.
#include <cstdint>

constexpr int32_t VM_BREAKPOINT_SLOTS = 256;
constexpr uint32_t VM_BREAKPOINT_WORD = 0xFFFF0000u;  // break, sub-operation 0

struct VMBreakpoint {
    uint32_t savedWord = 0;
    uint8_t* address = nullptr;  // null: free
    int32_t conditionLength = 0;
    const uint8_t* condition = nullptr;  // the caller's bytes, kept while the slot is used
};

// Frees every slot and zeroes the saved words (start-up, and when the link starts).
void VM_ClearBreakpoints();
// The slot already at address, else the first free one (taking the word there now). An address
// that is not an instruction word of a live unit's bytecode, or no free slot, sets nothing: 255.
int32_t VM_SetBreakpoint(uint8_t* address, const uint8_t* condition, int32_t conditionLength);
// Frees a slot; the code keeps whatever word it holds until the next restore.
void VM_ClearBreakpoint(int32_t slot);
// Writes every used slot's saved word back / the break word over every used slot's address.
void VM_RestoreBreakpoints();
void VM_ArmBreakpoints();
// The used slot at address (first 255 only), or null.
const VMBreakpoint* VM_FindBreakpoint(const uint8_t* address);
const VMBreakpoint& VM_BreakpointSlot(int32_t slot);
