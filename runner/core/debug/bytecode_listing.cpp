/*
 * Prints a unit's bytecode to a console by walking the buffer from offset 0, one instruction at a
 * time. Each line is built in a single string: the address and offset, the raw bytes, the
 * operation name with its type suffixes, then the operand. The instruction word selects all of
 * these, including how the data after it is decoded. The walk moves on by the size of the
 * instruction just listed, so each step depends on the one before.
 */
#include "runner/core/debug/bytecode_listing.h"

#include <algorithm>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "runner/core/base/console.h"
#include "runner/core/builtin_table.h"
#include "runner/core/variable_names.h"
#include "runner/core/vm/vm_buffer.h"
#include "runner/core/vm/vm_code_entries.h"
#include "runner/core/vm/vm_instruction.h"
#include "runner/core/vm/vm_opcodes.h"

namespace {

// Masking to four bits keeps the index inside the 16 entries; the type codes without a suffix give
// an empty string.
const char* TypeSuffix(uint32_t type) {
    static constexpr const char* kSuffix[16] = {".d", ".f", ".i", ".l", ".b", ".v", ".s", ".ds",
                                                ".~", ".u", "",   "",   "",   "",   "",   ".e"};
    return kSuffix[type & 15];
}

void Append(std::string& line, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Append(std::string& line, const char* format, ...) {
    // vsnprintf cuts each appended piece at 4095 characters, so a very long string operand is
    // shortened rather than overrunning the buffer.
    char piece[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(piece, sizeof piece, format, args);
    va_end(args);
    line += piece;
}

template <typename T>
T Read(const uint8_t* p) {
    // Copying the bytes avoids a misaligned access, since a value in the code stream need not sit
    // on T's alignment.
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void Operand(std::string& line, uint32_t word, const uint8_t* data, int32_t at) {
    const uint32_t opcode = VM_Opcode(word);
    const int32_t immediate = VM_Immediate(word);
    // Tested before the operand flag because this opcode carries its value inside the instruction
    // word.
    if (opcode == OP_PUSHI) {
        Append(line, "%d", immediate);
    } else if (word & VM_WORD_OPERAND) {
        switch (VM_Type1(word)) {
            case VM_DOUBLE: Append(line, "%f", Read<double>(data)); break;
            case VM_FLOAT: Append(line, "%f", double(Read<float>(data))); break;
            case VM_INT: {
                const int32_t v = Read<int32_t>(data);
                // A call id from 0 up to the script base names a built-in; other ids print as
                // numbers.
                if (opcode == OP_CALL && v >= 0 && v < kFunctionIdScriptBase)
                    Append(line, "%s", Builtin_NameOf(Builtin_EntryAt(v)));
                else
                    Append(line, "%d", v);
                break;
            }
            case VM_LONG: Append(line, "%" PRId64, Read<int64_t>(data)); break;
            // The boolean is stored as a 32-bit integer, and only exactly 1 prints as true.
            case VM_BOOL: line += Read<int32_t>(data) == 1 ? "true" : "false"; break;
            case VM_VALUE: {
                const uint32_t ref = Read<uint32_t>(data);
                if (ref & VM_REF_TARGET_IN_WORD) {
                    // The instance bit shifts the id by 100000 before the name lookup: masked id 5
                    // with the bit set looks up 100005.
                    const int32_t id = int32_t(ref & VM_REF_ID_MASK) + ((ref & VM_REF_INSTANCE_ID) ? 100000 : 0);
                    const char* name = Variable_NameOf(id);
                    Append(line, "$%s$", name ? name : "");
                } else {
                    line += "$unknown$";
                }
                break;
            }
            case VM_STRING:
            case VM_SECOND_STRING: {
                // Only VM_STRING is looked up; the second string type prints as empty quotes.
                const char* text = VM_Type1(word) == VM_STRING ? VMCode_String(Read<uint32_t>(data)) : nullptr;
                Append(line, "\"%s\"", text ? text : "");
                break;
            }
            case VM_IMMEDIATE: Append(line, "%d", immediate); break;
            default: break;
        }
    } else if (word & VM_WORD_BRANCH) {
        Append(line, "0x%08x", uint32_t(VM_BranchTarget(word, at)));
    }
}

}  // namespace

void Code_ListBytecode(const char*, const VMBuffer* buffer, tagIConsole* console) {
    if (!buffer || !buffer->code || !console) return;
    // Fewer than four bytes left at the end cannot hold an instruction word and are not listed.
    for (int32_t at = 0; at + 4 <= buffer->size;) {
        const uint8_t* p = buffer->code + at;
        const uint32_t word = Read<uint32_t>(p);
        // An operand cut off by the end of the code is not read past it.
        const int32_t size = std::min<int32_t>(int32_t(VM_InstructionSize(word)), buffer->size - at);
        std::string line;
        Append(line, "[%08x] %08x : ", uint32_t(reinterpret_cast<uintptr_t>(p)), uint32_t(at));
        for (int32_t i = 0; i < size; ++i) Append(line, "%02x", p[i]);
        // Pads the byte field to 25 characters: 4 bytes give 8 digits and 17 spaces, 8 bytes give
        // 16 and 9.
        for (int32_t column = 11 + 2 * size; column < 36; ++column) line += ' ';
        const uint32_t opcode = VM_Opcode(word);
        const char* name = VM_OpcodeName(opcode, VM_Immediate(word));
        line += name;
        int32_t width = int32_t(std::strlen(name));
        // Bits 7 and 5 of the opcode decide the suffixes: bit 7 alone gives one, neither gives
        // two, and bit 5 gives none.
        if ((opcode & 0xA0) == 0x80) {
            line += TypeSuffix(VM_Type1(word));
            width += 2;
        } else if ((opcode & 0xA0) == 0) {
            line += TypeSuffix(VM_Type1(word));
            line += TypeSuffix(VM_Type2(word));
            width += 4;
        }
        for (; width < 10; ++width) line += ' ';
        Operand(line, word, p + 4, at);
        line += "\n";
        // The line goes through "%s" because string operands may themselves contain percent signs.
        console->Output("%s", line.c_str());
        at += size;
    }
}
