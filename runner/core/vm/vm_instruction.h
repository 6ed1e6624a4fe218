#pragma once
// The interpreter's 32-bit instruction word: opcode byte, two operand types, a 16-bit immediate,
// and an optional operand that follows the word. Every reader of bytecode sizes instructions with
// VM_InstructionSize, so the loops, the dispatch build and its checks agree on the boundaries.
#include <cstdint>

// Operand and stack-slot types (bits 16-19 first, 20-23 second).
enum VMType : uint32_t {
    VM_DOUBLE = 0,
    VM_FLOAT = 1,
    VM_INT = 2,
    VM_LONG = 3,
    VM_BOOL = 4,
    VM_VALUE = 5,
    VM_STRING = 6,
    VM_SECOND_STRING = 7,
    VM_DELETE = 8,
    VM_UNSET = 9,
    VM_IMMEDIATE = 15,
};

// Opcode bytes.
enum VMOpcode : uint32_t {
    OP_POPV = 0x05,
    OP_CONV = 0x07,
    OP_POP = 0x45,
    OP_PUSHV = 0x80,
    OP_PUSHI = 0x84,
    OP_DUP = 0x86,
    OP_CALLV = 0x99,
    OP_RET = 0x9C,
    OP_EXIT = 0x9D,
    OP_POPZ = 0x9E,
    OP_B = 0xB6,
    OP_BT = 0xB7,
    OP_BF = 0xB8,
    OP_PUSHENV = 0xBA,
    OP_POPENV = 0xBB,
    OP_PUSH = 0xC0,
    OP_PUSHLOC = 0xC1,
    OP_PUSHGLB = 0xC2,
    OP_PUSHBLTN = 0xC3,
    OP_CALL = 0xD9,
    OP_BREAK = 0xFF,
};

constexpr uint32_t VM_WORD_BRANCH = 1u << 29;
constexpr uint32_t VM_WORD_OPERAND = 1u << 30;

inline uint32_t VM_Opcode(uint32_t word) { return word >> 24; }
inline uint32_t VM_HandlerSlot(uint32_t word) { return (word >> 24) & 31; }
inline uint32_t VM_Type1(uint32_t word) { return (word >> 16) & 15; }
inline uint32_t VM_Type2(uint32_t word) { return (word >> 20) & 15; }
inline int32_t VM_Immediate(uint32_t word) { return int16_t(word & 0xFFFF); }
// A branch's target: the instruction's own offset plus bits 0-22 (signed) words.
inline int32_t VM_BranchTarget(uint32_t word, int32_t at) {
    return at + 4 * (int32_t(word << 9) >> 9);
}

// Bytes of the operand that follows a word of the given first type (types 8-15 carry none).
inline uint32_t VM_OperandSize(uint32_t type) {
    static constexpr uint8_t kSize[16] = {8, 4, 4, 8, 4, 4, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0};
    return kSize[type & 15];
}
// The whole instruction: the word and, with bit 30, its operand.
inline uint32_t VM_InstructionSize(uint32_t word) {
    return 4 + ((word & VM_WORD_OPERAND) ? VM_OperandSize(VM_Type1(word)) : 0);
}

// Stack bytes of an item of a type (strings are 8-byte references, values 16-byte records).
inline int32_t VM_SlotSize(uint32_t type) {
    switch (type) {
        case VM_DOUBLE:
        case VM_LONG:
        case VM_STRING:
            return 8;
        case VM_FLOAT:
        case VM_INT:
        case VM_BOOL:
            return 4;
        case VM_VALUE:
            return 16;
        default:
            return 0;
    }
}

// The variable reference word of push and pop.
constexpr uint32_t VM_REF_ID_MASK = 0x07FFFFFF;
constexpr uint32_t VM_REF_WRITE = 1u << 28;
constexpr uint32_t VM_REF_TARGET_IN_WORD = 1u << 29;
constexpr uint32_t VM_REF_INSTANCE_ID = 1u << 30;
constexpr uint32_t VM_REF_NO_INDEX = 1u << 31;

// Instance targets the variable operations know beyond those of variable access.
constexpr int32_t VM_TARGET_BUILTIN = -6;
constexpr int32_t VM_TARGET_LOCAL = -7;
constexpr int32_t VM_TARGET_LOCAL_OR_SELF = -8;
constexpr int32_t VM_TARGET_STACK = -9;
constexpr int32_t VM_TARGET_STACK_KEY = -10;
constexpr int32_t VM_TARGET_ARG_SCOPE = -13;
constexpr int32_t VM_TARGET_UNSET = -14;
constexpr int32_t VM_TARGET_ARGUMENT = -15;
constexpr int32_t VM_TARGET_STATICS = -16;
