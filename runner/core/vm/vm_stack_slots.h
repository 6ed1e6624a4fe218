#pragma once
// Typed items on the VM stack (it grows downwards; the top item is at the lowest address) and the
// helpers the operations share.
#include <cstdint>
#include <cstring>

#include "runner/core/rvalue.h"

struct RValueString;
struct VMExecFrame;

template <class T>
inline T VM_Read(const uint8_t* at) {
    T v;
    std::memcpy(&v, at, sizeof v);
    return v;
}
template <class T>
inline void VM_Write(uint8_t* at, T v) {
    std::memcpy(at, &v, sizeof v);
}
template <class T>
inline uint8_t* VM_Push(uint8_t* sp, T v) {
    sp -= sizeof v;
    VM_Write(sp, v);
    return sp;
}
inline RValue* VM_ValueAt(uint8_t* at) { return reinterpret_cast<RValue*>(at); }

// A new string record holding a copy of text (count 1).
RValueString* VM_NewString(const char* text);
// Drops a string reference held on the stack.
void VM_ReleaseString(RValueString* s);

// The id of argument_relative among the built-in variables (argument is the next id, argument0..15
// the 16 after it); -1 before the table has it.
int32_t VM_ArgumentRelativeId();
