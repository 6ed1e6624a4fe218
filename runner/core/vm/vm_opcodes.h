#pragma once
// The instruction set in one table: each opcode byte the interpreter runs, its name in listings and
// the operand its operation reads after the word. The loops step over the operand the word carries
// (VM_InstructionSize); the load check refuses any instruction whose operation would read another
// one, so that the two agree on where every instruction ends.
#include <cstdint>

// What an operation reads after its word.
enum class VMOperandUse : uint8_t {
    None,       // nothing
    Reference,  // a variable reference word (push.l, push.g, push.b)
    Push,       // a constant of the first type; for a value, the reference word when the word carries one
    Pop,        // the int and value forms: the reference word when the word carries one
    Call,       // an int call: the function id
    Break,      // pushref: its reference word; the other sub-operations nothing
};

struct VMOpcodeInfo {
    const char* name;
    VMOperandUse operand;
    bool branches;  // bits 0-22 hold an offset to another instruction
};

// The break sub-operation that reads an operand word.
constexpr int32_t VM_BREAK_PUSHREF = -11;

// Null for a byte the interpreter does not know.
const VMOpcodeInfo* VM_OpcodeInfo(uint32_t opcode);
// Bytes the word's operation reads after it (0: none), whatever the word carries.
uint32_t VM_OperandRead(uint32_t word);
// The listing's name of an opcode: break by its sub-operation, "unknown" for a byte not in the table.
const char* VM_OpcodeName(uint32_t opcode, int32_t immediate);
