// Dispatch tables of bytecode buffers: sharing over the same bytes, instruction sizes, and the load
// checks that refuse damaged bytecode, operands its operations would read otherwise among it.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/core/code.h"
#include "runner/core/gc_globals.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/vm/vm_buffer.h"
#include "runner/core/vm/vm_instruction.h"
#include "runner/core/vm/vm_opcodes.h"
#include "runner/core/vm/vm_ops.h"
#include "runner/core/vm/vm_run.h"

namespace VH_UNITY_ID {

namespace {

std::vector<uint8_t> Words(std::initializer_list<uint32_t> words) {
    std::vector<uint8_t> bytes(words.size() * 4);
    std::memcpy(bytes.data(), words.begin(), bytes.size());
    return bytes;
}

TEST(VMBufferDispatch, TwoBuffersOverTheSameBytesShareOneTable) {
    const std::vector<uint8_t> code = Words({0x840F0005, 0x07520000});  // push.i 5, conv.i.v
    const int before = VMBuffer_CachedCount();
    auto* first = new VMBuffer(code.data(), int32_t(code.size()), 0, 0);
    auto* second = new VMBuffer(code.data(), int32_t(code.size()), 0, 0);
    first->BuildDispatch();
    second->BuildDispatch();
    EXPECT_EQ(second->handlers, first->handlers);
    EXPECT_EQ(second->offsetMap, first->offsetMap);
    EXPECT_EQ(VMBuffer_CachedCount(), before + 1);
    EXPECT_EQ(first->handlers[1], &VM_ConvIntToValue) << "conv.i.v takes its pre-decoded form";
    // The builder goes first: the other keeps working tables, and the last one out drops the entry.
    delete first;
    EXPECT_EQ(second->offsetMap[1], 1);
    delete second;
    EXPECT_EQ(VMBuffer_CachedCount(), before);
    VMBuffer third(code.data(), int32_t(code.size()), 0, 0);
    third.BuildDispatch();
    EXPECT_EQ(third.offsetMap[0], 0);
    EXPECT_EQ(VMBuffer_CachedCount(), before + 1);
}

TEST(VMBufferDispatch, OperandTypesEightToFifteenCarryNoOperand) {
    // push.~ with bit 30 set is one word; push.d is three.
    const std::vector<uint8_t> code = Words({0xC0080000, 0xC0000000, 0, 0x3FF00000, 0x840F0001});
    VMBuffer b(code.data(), int32_t(code.size()), 0, 0);
    b.BuildDispatch();
    EXPECT_EQ(std::vector<int32_t>(b.offsetMap, b.offsetMap + 6), (std::vector<int32_t>{0, 1, -1, -1, 2, 3}));
}

// call.i with a constant id takes the built-in or script form; 499999 (script from argument 0)
// and extension ids keep the generic call.
TEST(VMBufferDispatch, CallsWithAConstantIdArePreDecoded) {
    const std::vector<uint8_t> code = Words({0xD9020000, 7, 0xD9020001, 100003, 0xD9020003, 499999, 0xD9020000, 500001});
    VMBuffer b(code.data(), int32_t(code.size()), 0, 0);
    b.BuildDispatch();
    EXPECT_EQ(b.handlers[0], &VM_CallBuiltinConst);
    EXPECT_EQ(b.handlers[1], &VM_CallScriptConst);
    EXPECT_EQ(b.handlers[2], &VM_DoCall);
    EXPECT_EQ(b.handlers[3], &VM_DoCall);
}

TEST(VMBufferCheck, DamagedBytecodeIsRefusedWithItsReason) {
    const struct {
        std::vector<uint8_t> code;
        uint32_t start;
        const char* why;
    } cases[] = {
        {Words({0x840F0001}), 0, ""},
        {Words({0xBBF00000}), 0, ""},  // popenv leaving its block early: the type byte is no offset
        {Words({0x7F000000}), 0, "unknown opcode 0x7f at offset 0"},
        {Words({0xC0000000, 0}), 0, "instruction at offset 0 runs past the end (8 bytes)"},
        {Words({0xC0060000, 3}), 0, "string index 3 at offset 0 is outside the string table"},
        {Words({0xB6000005}), 0, "branch at offset 0 leads outside the instructions (to 20)"},
        {Words({0xC0000000, 0, 0, 0xB6000000 | 0x7FFFFE}), 0, "branch at offset 12 leads outside the instructions (to 4)"},
        {Words({0xC0000000, 0, 0}), 4, "start offset 4 is not an instruction of the unit"},
        {{1, 2, 3}, 0, "code length 3 is not a whole number of words"},
        // Operands: what the word carries must be what its operation reads.
        {Words({0x8005FFFF}), 0, ""},                          // pushv.v self: the target in the word
        {Words({0xC005FFFF, 0xA0000001}), 0, ""},              // push.v with its reference word
        {Words({0x99050002}), 0, ""},                          // call.v: the callable on the stack
        {Words({0xFF02FFF5, 0x01000003}), 0, ""},              // pushref.i with its word
        {Words({0x450F0000}), 0, ""},                          // pop.e swap
        {Words({0x80000000}), 0, "instruction at offset 0 carries 0 operand bytes where its operation reads 8"},
        {Words({0x80020000, 0x840F0001}), 0, "instruction at offset 0 carries 0 operand bytes where its operation reads 4"},
        {Words({0x80060000}), 0, "instruction at offset 0 carries 0 operand bytes where its operation reads 4"},
        {Words({0x99020001}), 0, "instruction at offset 0 carries 0 operand bytes where its operation reads 4"},
        {Words({0xFF0FFFF5}), 0, "instruction at offset 0 carries 0 operand bytes where its operation reads 4"},
        {Words({0xFF03FFF5, 0, 0}), 0, "instruction at offset 0 carries 8 operand bytes where its operation reads 4"},
        {Words({0xC1000000, 0, 0}), 0, "instruction at offset 0 carries 8 operand bytes where its operation reads 4"},
        {Words({0xC1080000}), 0, "instruction at offset 0 carries 0 operand bytes where its operation reads 4"},
    };
    for (const auto& c : cases) {
        std::string why;
        const bool ok = VMBuffer_Check(c.code.data(), uint32_t(c.code.size()), c.start, 2, &why);
        EXPECT_EQ(ok, *c.why == 0) << why;
        EXPECT_EQ(why, c.why);
    }
}

// Every instruction the check lets through is run by the interpreter from the end of a page the
// process may not read: an operation that read an operand its word does not carry would fault. Each
// opcode byte is tried with every first type (every break sub-operation; branches to the unit's end).
TEST(VMBufferCheck, EveryInstructionItAcceptsRunsWithinItsBytes) {
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    auto* pages = static_cast<uint8_t*>(mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(pages, MAP_FAILED);
    ASSERT_EQ(mprotect(pages + page, page, PROT_NONE), 0);
    GC_InitGlobals();
    std::vector<uint32_t> words;
    for (uint32_t op = 0; op < 256; ++op) {
        const VMOpcodeInfo* info = VM_OpcodeInfo(op);
        if (!info) continue;
        if (info->branches) {
            words.push_back(op << 24 | 1);
            continue;
        }
        for (uint32_t type = 0; type < 16; ++type)
            for (int32_t low = op == OP_BREAK ? -12 : 0; low <= (op == OP_BREAK ? 1 : 0); ++low)
                words.push_back(op << 24 | type << 16 | type << 20 | (uint32_t(low) & 0xFFFF));
    }
    int accepted = 0;
    for (uint32_t word : words) {
        const uint32_t size = VM_InstructionSize(word);
        uint8_t* code = pages + page - size;
        std::memset(code, 0, size);
        std::memcpy(code, &word, 4);
        std::string why;
        if (!VMBuffer_Check(code, size, 0, 0, &why)) {
            EXPECT_EQ(why.find("runs past"), std::string::npos) << std::hex << word << ": " << why;
            continue;
        }
        ++accepted;
        ErrorQuietScope quiet;
        CCode unit(-1, CODE_KIND_SCRIPT - 1);
        unit.buffer = new VMBuffer(code, int32_t(size), 0, 0);
        RValue result;
        RValue_InitUnset(&result);
        try {
            VM_RunCode(&unit, nullptr, nullptr, &result, nullptr, 0, nullptr);
        } catch (...) {
        }
        RValue_Destroy(&result);
        unit.buffer->ReleaseDispatch();
    }
    EXPECT_GT(accepted, 300);
    munmap(pages, 2 * page);
}

}  // namespace
}  // namespace VH_UNITY_ID
