#pragma once
// The variable reference of push and pop: id, array index, target and the target values that
// targets -9 (a value) and -10 (a container and a key) take from the stack.
#include <cstdint>

#include "runner/core/rvalue.h"

class QBObjectBase;
struct VMExecFrame;

struct VMVariableRef {
    int32_t id = 0;
    int32_t index = INT32_MIN;  // no index: the whole value
    int32_t target = 0;
    bool write = false;  // element fetched for writing; the variable made an array
    bool grow = false;   // bits 31 and 28 together: the array grows and is copied on write
    RValue targetValue{};  // -9 and -10: owned, released by VM_ReleaseVariableRef
    RValue key{};          // -10
};

// Takes the operands the reference names off the stack (index on top, then the target or its
// values) and returns the stack pointer above them. ref is the operand word when hasOperand.
uint8_t* VM_DecodeVariableRef(uint32_t word, uint8_t* sp, uint32_t ref, bool hasOperand, VMExecFrame* frame,
                              VMVariableRef* out);
void VM_ReleaseVariableRef(VMVariableRef* r);

// The argument-scope cell (depth >= 1, slot n) reached from the frame's Locals object: depth
// outer-scope links up, that object's member 0 (an object), its member 1 (an object), then that
// object's member n (made when create), whose holder goes to owner when given. Null when a link or
// member on the way is missing.
RValue* VM_ArgumentScopeCell(VMExecFrame* frame, int32_t depth, int32_t n, bool create, QBObjectBase** owner = nullptr);
