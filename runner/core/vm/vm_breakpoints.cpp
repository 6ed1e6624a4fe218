/*
 * Keeps the instruction words that break words replace, so bytecode can be patched and put back.
 * Setting a slot only records the word; arming writes the break words and restoring writes the
 * saved ones. Clearing a slot moves its word to a pending list, from which the next restore writes
 * it or a new set at the same address takes it back.
 */
#include "runner/core/vm/vm_breakpoints.h"

#include <cstring>
#include <vector>

#include "runner/core/code.h"
#include "runner/core/core_state.h"
#include "runner/core/vm/vm_buffer.h"

namespace {
BreakpointState& Breakpoints() { return Core_State().breakpoints; }

void Write(uint8_t* address, uint32_t word) { std::memcpy(address, &word, 4); }

// The address comes from a network peer: only an instruction start inside a live unit's bytecode
// may be written.
bool IsInstructionWord(const uint8_t* address) {
    for (CCode* c = Code_CodeList(); c; c = c->next) {
        VMBuffer* b = c->buffer;
        // The whole word has to lie inside the buffer: in 12 bytes of code, offset 8 passes and
        // offset 9 does not.
        if (!b || !b->code || address < b->code || address + 4 > b->code + b->size) continue;
        const int32_t offset = int32_t(address - b->code);
        if (offset % 4 != 0) return false;
        // Built before any word of this buffer is patched (every set passes here first).
        b->BuildDispatch();
        // The map holds -1 for operand words, so the second word of an 8-byte instruction is
        // refused.
        return b->offsetMap && b->offsetMap[offset / 4] >= 0;
    }
    return false;
}
}  // namespace

void VM_ClearBreakpoints() {
    for (VMBreakpoint& s : Breakpoints().slots) s = VMBreakpoint{};
    Breakpoints().pending.clear();
}

int32_t VM_SetBreakpoint(uint8_t* address, const uint8_t* condition, int32_t conditionLength) {
    if (!address) return VM_BREAKPOINT_SLOTS - 1;
    // One address gets one slot; a second one set while armed would save the break word as the
    // instruction's own.
    for (int32_t i = 0; i < VM_BREAKPOINT_SLOTS - 1; ++i)
        if (Breakpoints().slots[i].address == address) return i;
    if (!IsInstructionWord(address)) return VM_BREAKPOINT_SLOTS - 1;
    for (int32_t i = 0; i < VM_BREAKPOINT_SLOTS - 1; ++i) {
        VMBreakpoint& s = Breakpoints().slots[i];
        if (s.address) continue;
        s.address = address;
        s.condition = conditionLength > 0 ? condition : nullptr;
        s.conditionLength = s.condition ? conditionLength : 0;
        std::memcpy(&s.savedWord, address, 4);
        // A word a cleared slot left patched is not the instruction's own.
        for (auto p = Breakpoints().pending.begin(); p != Breakpoints().pending.end(); ++p)
            if (p->address == address) {
                s.savedWord = p->word;
                Breakpoints().pending.erase(p);
                break;
            }
        return i;
    }
    // Both loops stop before the last slot, so it stays free and its number can mean that nothing
    // was set.
    return VM_BREAKPOINT_SLOTS - 1;
}

void VM_ClearBreakpoint(int32_t slot) {
    if (slot < 0 || slot >= VM_BREAKPOINT_SLOTS) return;
    VMBreakpoint& s = Breakpoints().slots[slot];
    if (s.address) Breakpoints().pending.push_back({s.address, s.savedWord});
    s = VMBreakpoint{};
}

void VM_RestoreBreakpoints() {
    // An address is either pending or in a slot, since setting takes its pending record out, so
    // the two loops do not overwrite each other.
    for (const BreakpointState::PendingRestore& p : Breakpoints().pending) Write(p.address, p.word);
    Breakpoints().pending.clear();
    for (const VMBreakpoint& s : Breakpoints().slots)
        if (s.address) Write(s.address, s.savedWord);
}

void VM_ArmBreakpoints() {
    for (const VMBreakpoint& s : Breakpoints().slots)
        if (s.address) Write(s.address, VM_BREAKPOINT_WORD);
}

const VMBreakpoint* VM_FindBreakpoint(const uint8_t* address) {
    // The test for a used slot keeps a lookup of null from matching a free one.
    for (int32_t i = 0; i < VM_BREAKPOINT_SLOTS - 1; ++i)
        if (Breakpoints().slots[i].address && Breakpoints().slots[i].address == address) return &Breakpoints().slots[i];
    return nullptr;
}

const VMBreakpoint& VM_BreakpointSlot(int32_t slot) {
    return Breakpoints().slots[slot >= 0 && slot < VM_BREAKPOINT_SLOTS ? slot : VM_BREAKPOINT_SLOTS - 1];
}
