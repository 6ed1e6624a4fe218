/*
 * Answers what an opcode byte is called and how many bytes its operation reads after the word. The
 * rows are written once as constants and indexed by byte on first use, and both the name and the
 * operand lookups go through that index. A byte without a row yields null, which the callers turn
 * into 0 bytes or "unknown". The operand size worked out here is what the operation reads, which
 * can differ from what the word carries, and a load check can compare the two.
 */
#include "runner/core/vm/vm_opcodes.h"

#include <array>

#include "runner/core/vm/vm_instruction.h"

namespace {

struct OpcodeRow {
    uint8_t byte;
    VMOpcodeInfo info;
};

// Row order does not matter, since lookups go by byte, but each byte must appear once: a later
// duplicate would replace the earlier row in the index. Two bytes, OP_CALLV and OP_CALL, share the
// listing name "call", so a name does not identify an opcode.
constexpr OpcodeRow kOpcodeRows[] = {
    {OP_POPV, {"popv", VMOperandUse::Pop, false}},
    {OP_CONV, {"conv", VMOperandUse::None, false}},
    {0x08, {"mul", VMOperandUse::None, false}},
    {0x09, {"div", VMOperandUse::None, false}},
    {0x0A, {"rem", VMOperandUse::None, false}},
    {0x0B, {"mod", VMOperandUse::None, false}},
    {0x0C, {"add", VMOperandUse::None, false}},
    {0x0D, {"sub", VMOperandUse::None, false}},
    {0x0E, {"and", VMOperandUse::None, false}},
    {0x0F, {"or", VMOperandUse::None, false}},
    {0x10, {"xor", VMOperandUse::None, false}},
    {0x11, {"neg", VMOperandUse::None, false}},
    {0x12, {"not", VMOperandUse::None, false}},
    {0x13, {"shl", VMOperandUse::None, false}},
    {0x14, {"shr", VMOperandUse::None, false}},
    {0x15, {"set", VMOperandUse::None, false}},
    {OP_POP, {"pop", VMOperandUse::Pop, false}},
    {OP_PUSHV, {"pushv", VMOperandUse::Push, false}},
    {OP_PUSHI, {"push.i", VMOperandUse::None, false}},
    {OP_DUP, {"dup", VMOperandUse::None, false}},
    {OP_CALLV, {"call", VMOperandUse::Call, false}},
    {OP_RET, {"ret", VMOperandUse::None, false}},
    {OP_EXIT, {"exit", VMOperandUse::None, false}},
    {OP_POPZ, {"popz", VMOperandUse::None, false}},
    {OP_B, {"b", VMOperandUse::None, true}},
    {OP_BT, {"bt", VMOperandUse::None, true}},
    {OP_BF, {"bf", VMOperandUse::None, true}},
    {OP_PUSHENV, {"pushenv", VMOperandUse::None, true}},
    {OP_POPENV, {"popenv", VMOperandUse::None, true}},
    {OP_PUSH, {"push", VMOperandUse::Push, false}},
    {OP_PUSHLOC, {"push.l", VMOperandUse::Reference, false}},
    {OP_PUSHGLB, {"push.g", VMOperandUse::Reference, false}},
    {OP_PUSHBLTN, {"push.b", VMOperandUse::Reference, false}},
    {OP_CALL, {"call", VMOperandUse::Call, false}},
    {OP_BREAK, {"break", VMOperandUse::Break, false}},
};

const std::array<const VMOpcodeInfo*, 256>& OpcodesByByte() {
    static const std::array<const VMOpcodeInfo*, 256> table = [] {
        std::array<const VMOpcodeInfo*, 256> t{};
        // The loop variable must stay a reference: the table keeps pointers into kOpcodeRows, and
        // a copy would be gone after its iteration. Bytes without a row keep the null from the
        // value-initialised array.
        for (const OpcodeRow& r : kOpcodeRows) t[r.byte] = &r.info;
        return t;
    }();
    return table;
}

// What push reads for a constant of each first type: the 8 or 4 bytes of the number, a string
// table index; a value is a variable instead, and types 8-15 read nothing.
constexpr uint8_t kPushConstantBytes[16] = {8, 4, 4, 8, 4, 0, 4, 4, 0, 0, 0, 0, 0, 0, 0, 0};

}  // namespace

const VMOpcodeInfo* VM_OpcodeInfo(uint32_t opcode) { return opcode < 256 ? OpcodesByByte()[opcode] : nullptr; }

// Bit 30 is part of the opcode byte, so OP_PUSH (0xC0) carries an operand and OP_PUSHV (0x80) does
// not. A double constant under 0xC0 reads 8 bytes and is sized 4 + 8; under 0x80 it would still
// read 8 while the word is sized 4, the kind of mismatch this result exposes.
uint32_t VM_OperandRead(uint32_t word) {
    const VMOpcodeInfo* op = VM_OpcodeInfo(VM_Opcode(word));
    if (!op) return 0;
    const uint32_t type = VM_Type1(word);
    const bool carried = (word & VM_WORD_OPERAND) != 0;
    switch (op->operand) {
        case VMOperandUse::None: return 0;
        case VMOperandUse::Reference: return 4;
        case VMOperandUse::Push: return type == VM_VALUE ? (carried ? 4 : 0) : kPushConstantBytes[type];
        case VMOperandUse::Pop: return carried && (type == VM_INT || type == VM_VALUE) ? 4 : 0;
        case VMOperandUse::Call: return type == VM_INT ? 4 : 0;
        // The immediate is sign-extended, so 0xFFF5 is the -11 that selects pushref.
        case VMOperandUse::Break: return VM_Immediate(word) == VM_BREAK_PUSHREF ? 4 : 0;
    }
    return 0;
}

const char* VM_OpcodeName(uint32_t opcode, int32_t immediate) {
    if (opcode == OP_BREAK) {
        static constexpr const char* kSub[] = {"pushref", "isnullish", "restorearef", "savearef",
                                               "setstatic", "isstaticok", "setowner", "pushac",
                                               "popaf", "pushaf", "chkindex"};
        // The names run upward from -11: -11 gives index 0, -5 gives index 6 (setowner) and -1
        // gives index 10. Sub-operation 0 and other values fall back to "break". A new name must
        // keep this order and range.
        return immediate >= VM_BREAK_PUSHREF && immediate <= -1 ? kSub[immediate - VM_BREAK_PUSHREF] : "break";
    }
    const VMOpcodeInfo* op = VM_OpcodeInfo(opcode);
    return op ? op->name : "unknown";
}
