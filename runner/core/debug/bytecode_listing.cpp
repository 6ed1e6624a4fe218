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

namespace {

const char* TypeSuffix(uint32_t type) {
    static constexpr const char* kSuffix[16] = {".d", ".f", ".i", ".l", ".b", ".v", ".s", ".ds",
                                                ".~", ".u", "",   "",   "",   "",   "",   ".e"};
    return kSuffix[type & 15];
}

const char* OpcodeName(uint32_t opcode, int32_t immediate) {
    switch (opcode) {
        case 5: return "popv";
        case 7: return "conv";
        case 8: return "mul";
        case 9: return "div";
        case 10: return "rem";
        case 11: return "mod";
        case 12: return "add";
        case 13: return "sub";
        case 14: return "and";
        case 15: return "or";
        case 16: return "xor";
        case 17: return "neg";
        case 18: return "not";
        case 19: return "shl";
        case 20: return "shr";
        case 21: return "set";
        case 69: return "pop";
        case 128: return "pushv";
        case 132: return "push.i";
        case 134: return "dup";
        case 153: return "call";
        case 156: return "ret";
        case 157: return "exit";
        case 158: return "popz";
        case 182: return "b";
        case 183: return "bt";
        case 184: return "bf";
        case 186: return "pushenv";
        case 187: return "popenv";
        case 192: return "push";
        case 193: return "push.l";
        case 194: return "push.g";
        case 195: return "push.b";
        case 217: return "call";
        case 255: {
            static constexpr const char* kSub[] = {"pushref", "isnullish",  "restorearef", "savearef",
                                                   "setstatic", "isstaticok", "setowner", "pushac",
                                                   "popaf",   "pushaf",    "chkindex"};
            return immediate >= -11 && immediate <= -1 ? kSub[immediate + 11] : "break";
        }
        default: return "unknown";
    }
}

void Append(std::string& line, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Append(std::string& line, const char* format, ...) {
    char piece[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(piece, sizeof piece, format, args);
    va_end(args);
    line += piece;
}

template <typename T>
T Read(const uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

void Operand(std::string& line, uint32_t word, const uint8_t* data, int32_t at) {
    const uint32_t opcode = VM_Opcode(word);
    const int32_t immediate = VM_Immediate(word);
    if (opcode == OP_PUSHI) {
        Append(line, "%d", immediate);
    } else if (word & VM_WORD_OPERAND) {
        switch (VM_Type1(word)) {
            case VM_DOUBLE: Append(line, "%f", Read<double>(data)); break;
            case VM_FLOAT: Append(line, "%f", double(Read<float>(data))); break;
            case VM_INT: {
                const int32_t v = Read<int32_t>(data);
                if (opcode == OP_CALL && v >= 0 && v < kFunctionIdScriptBase)
                    Append(line, "%s", Builtin_NameOf(Builtin_EntryAt(v)));
                else
                    Append(line, "%d", v);
                break;
            }
            case VM_LONG: Append(line, "%" PRId64, Read<int64_t>(data)); break;
            case VM_BOOL: line += Read<int32_t>(data) == 1 ? "true" : "false"; break;
            case VM_VALUE: {
                const uint32_t ref = Read<uint32_t>(data);
                if (ref & VM_REF_TARGET_IN_WORD) {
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
    for (int32_t at = 0; at + 4 <= buffer->size;) {
        const uint8_t* p = buffer->code + at;
        const uint32_t word = Read<uint32_t>(p);
        // An operand cut off by the end of the code is not read past it.
        const int32_t size = std::min<int32_t>(int32_t(VM_InstructionSize(word)), buffer->size - at);
        std::string line;
        Append(line, "[%08x] %08x : ", uint32_t(reinterpret_cast<uintptr_t>(p)), uint32_t(at));
        for (int32_t i = 0; i < size; ++i) Append(line, "%02x", p[i]);
        for (int32_t column = 11 + 2 * size; column < 36; ++column) line += ' ';
        const uint32_t opcode = VM_Opcode(word);
        line += OpcodeName(opcode, VM_Immediate(word));
        int32_t width = int32_t(std::strlen(OpcodeName(opcode, VM_Immediate(word))));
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
        console->Output("%s", line.c_str());
        at += size;
    }
}
