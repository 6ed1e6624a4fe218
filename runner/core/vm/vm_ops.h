#pragma once
// The interpreter's operations: the 32-entry table the debugger loop dispatches through (by bits
// 24-28 of the word) and the pre-decoded forms the dispatch build places for the plain loop.
#include <cstdint>

#include "runner/core/vm/vm_buffer.h"

// Entry n handles every opcode byte whose low five bits are n.
const VMHandler* VM_OpcodeTable();

// pop.v.v of a local with an operand word (the plain loop's form of the generic pop).
uint8_t* VM_PopLocalValue(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecFrame* frame);
// conv.i.v: the int on top becomes a real value.
uint8_t* VM_ConvIntToValue(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecFrame* frame);

// The generic operations, by slot.
uint8_t* VM_DoPush(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecFrame* frame);
uint8_t* VM_DoPushLocal(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecFrame* frame);
uint8_t* VM_DoPushGlobal(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecFrame* frame);
uint8_t* VM_DoPushBuiltin(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecFrame* frame);
uint8_t* VM_DoPushI(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecFrame* frame);
uint8_t* VM_DoPop(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecFrame* frame);
uint8_t* VM_DoDup(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecFrame* frame);
uint8_t* VM_DoConv(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecFrame* frame);
// Slots 30 and 31: words of 0xFF000000 and above are break, all others popz.
uint8_t* VM_DoPopzOrBreak(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecFrame* frame);
uint8_t* VM_DoBreak(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecFrame* frame);

// Arithmetic, bitwise and comparison.
uint8_t* VM_DoAdd(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecFrame* frame);
uint8_t* VM_DoSub(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecFrame* frame);
uint8_t* VM_DoMul(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecFrame* frame);
uint8_t* VM_DoDiv(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecFrame* frame);
uint8_t* VM_DoRem(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecFrame* frame);
uint8_t* VM_DoMod(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecFrame* frame);
uint8_t* VM_DoAnd(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecFrame* frame);
uint8_t* VM_DoOr(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecFrame* frame);
uint8_t* VM_DoXor(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecFrame* frame);
uint8_t* VM_DoShl(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecFrame* frame);
uint8_t* VM_DoShr(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecFrame* frame);
uint8_t* VM_DoNeg(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecFrame* frame);
uint8_t* VM_DoNot(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecFrame* frame);
uint8_t* VM_DoSet(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecFrame* frame);

// Control: branches, with-blocks, calls and returns.
uint8_t* VM_DoB(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecFrame* frame);
uint8_t* VM_DoBt(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecFrame* frame);
uint8_t* VM_DoBf(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecFrame* frame);
uint8_t* VM_DoPushEnv(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecFrame* frame);
uint8_t* VM_DoPopEnv(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecFrame* frame);
uint8_t* VM_DoCall(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecFrame* frame);
uint8_t* VM_DoRet(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecFrame* frame);
uint8_t* VM_DoExit(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecFrame* frame);
// call.i with a constant built-in id / script id (the plain loop's forms of the generic call).
uint8_t* VM_CallBuiltinConst(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecFrame* frame);
uint8_t* VM_CallScriptConst(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecFrame* frame);
