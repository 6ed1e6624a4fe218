/*
 * Checks bytecode before it runs and decodes it into handler tables. Both jobs step through the
 * code by instruction size, and the decoding does no checks of its own, so it relies on whole
 * instructions. Tables belong to the address of the bytes: the first buffer over them builds and
 * caches a set, later ones share it, and a user count decides when it is freed.
 */
#include "runner/core/vm/vm_buffer.h"

#include <cstdio>
#include <vector>

#include "runner/core/containers/chash_map.h"
#include "runner/core/memory_manager.h"
#include "runner/core/vm/vm_instruction.h"
#include "runner/core/vm/vm_opcodes.h"
#include "runner/core/vm/vm_ops.h"

// One shared set of tables; users counts the buffers holding it, and ReleaseDispatch frees it when
// the count reaches zero.
struct VMDispatchTables {
    VMHandler* handlers = nullptr;
    int32_t* offsetMap = nullptr;
    int32_t users = 0;
};

namespace {

// Keyed by the code bytes' address: hash = low 32 bits + 1 (the map clears bit 31).
struct CodeAddressKey {
    static uint32_t Hash(const uint8_t* k) { return uint32_t(reinterpret_cast<uintptr_t>(k)) + 1; }
    static bool Equals(const uint8_t* a, const uint8_t* b) { return a == b; }
};
using DispatchCache = CHashMap<const uint8_t*, VMDispatchTables*, CodeAddressKey>;

DispatchCache& Cache() {
    static DispatchCache cache(8);
    return cache;
}

uint32_t WordAt(const uint8_t* code, uint32_t at) {
    uint32_t w;
    __builtin_memcpy(&w, code + at, 4);
    return w;
}

// Picks the handler once at decoding, so forms with a special handler need no test at run time.
// The operand is read only when the word says it carries one.
VMHandler HandlerFor(uint32_t word, const uint8_t* operand) {
    const uint32_t slot = VM_HandlerSlot(word);
    if (slot == 5 && ((word >> 16) & 0xFF) == 0x55 && (word & 0xFFFF) == 0xFFF9 && (word & VM_WORD_OPERAND))
        return VM_PopLocalValue;
    if (slot == 7 && (word & 0xF00) == 0 && ((word >> 16) & 0xFF) == 0x52) return VM_ConvIntToValue;
    // The constant id decides the call: 99999 goes to VM_CallBuiltinConst, 100000 to
    // VM_CallScriptConst, while negative ids, 499999 and ids above 500000 keep the table's general
    // handler.
    if (slot == 25 && VM_Type1(word) == VM_INT && (word & VM_WORD_OPERAND)) {
        int32_t id;
        __builtin_memcpy(&id, operand, 4);
        if (id >= 0 && id < 100000) return VM_CallBuiltinConst;
        if (id >= 100000 && id <= 500000 && id != 499999) return VM_CallScriptConst;
    }
    return VM_OpcodeTable()[slot];
}

// A popenv that leaves its block early (type byte 0xF0) does not branch: its offset bits hold the
// type byte.
bool Branches(uint32_t word) {
    const VMOpcodeInfo* info = VM_OpcodeInfo(VM_Opcode(word));
    const bool leavesEarly = VM_Opcode(word) == OP_POPENV && ((word >> 16) & 0xFF) == 0xF0;
    return info && info->branches && !leavesEarly;
}

// Returns false so that a check can report and leave in one statement; why may be null.
bool Fail(std::string* why, const char* format, uint32_t a, uint32_t b = 0, uint32_t c = 0) {
    char text[160];
    std::snprintf(text, sizeof text, format, a, b, c);
    if (why) *why = text;
    return false;
}

}  // namespace

// Works in two passes: the first marks instruction starts and collects branches, the second checks
// their targets, because a forward branch leads to an instruction not yet marked when it is met.
bool VMBuffer_Check(const uint8_t* code, uint32_t size, uint32_t start, uint32_t stringCount, std::string* why) {
    if (size % 4 != 0) return Fail(why, "code length %u is not a whole number of words", size);
    if (size && !code) return Fail(why, "no code bytes for length %u", size);
    // One entry more than there are words, for the end: 12 bytes give four entries, and index 3 is
    // the end.
    std::vector<uint8_t> starts(size / 4 + 1, 0);
    std::vector<uint32_t> branches;
    uint32_t at = 0;
    while (at < size) {
        const uint32_t word = WordAt(code, at);
        const uint32_t op = VM_Opcode(word);
        const VMOpcodeInfo* info = VM_OpcodeInfo(op);
        if (!info) return Fail(why, "unknown opcode 0x%02x at offset %u", op, at);
        const uint32_t length = VM_InstructionSize(word);
        // With 8 bytes of code, an 8-byte instruction at offset 4 would end at 12 and is refused.
        if (at + length > size) return Fail(why, "instruction at offset %u runs past the end (%u bytes)", at, size);
        // The loop steps over what the word carries; an operation reading anything else would take
        // the next instruction, or bytes past the unit, as its operand.
        const uint32_t read = VM_OperandRead(word);
        // An operation that reads no operand may still carry one; the walk steps over it.
        if (read != 0 && read != length - 4)
            return Fail(why, "instruction at offset %u carries %u operand bytes where its operation reads %u", at,
                        length - 4, read);
        if (op == OP_PUSH && VM_Type1(word) == VM_STRING) {
            const uint32_t index = WordAt(code, at + 4);
            if (index >= stringCount) return Fail(why, "string index %u at offset %u is outside the string table", index, at);
        }
        if (Branches(word)) branches.push_back(at);
        starts[at / 4] = 1;
        at += length;
    }
    starts[size / 4] = 1;  // the end: a branch there ends the unit
    for (uint32_t b : branches) {
        const int64_t target = VM_BranchTarget(WordAt(code, b), int32_t(b));
        // The range tests come first, so a target outside the unit never indexes starts.
        if (target < 0 || target > int64_t(size) || !starts[size_t(target / 4)])
            return Fail(why, "branch at offset %u leads outside the instructions (to %d)", b, uint32_t(target));
    }
    // The end counts as a start, so an empty unit with start 0 passes.
    if (start > size || start % 4 != 0 || !starts[start / 4])
        return Fail(why, "start offset %u is not an instruction of the unit", start);
    return true;
}

bool VMBuffer_BranchesOnlyForward(const uint8_t* code, uint32_t size, std::string* why) {
    for (uint32_t at = 0; at + 4 <= size; at += VM_InstructionSize(WordAt(code, at))) {
        const uint32_t word = WordAt(code, at);
        // A branch to itself counts as leading back: at offset 8, target 8 is refused and 12
        // passes.
        if (Branches(word) && VM_BranchTarget(word, int32_t(at)) <= int32_t(at))
            return Fail(why, "branch at offset %u leads back (to %d)", at, uint32_t(VM_BranchTarget(word, int32_t(at))));
    }
    return true;
}

VMBuffer::VMBuffer(const uint8_t* code_, int32_t size_, int32_t localsCount_, int32_t argumentWord_, bool ownsCode)
    : size(size_), localsCount(localsCount_), argumentWord(argumentWord_), code(code_), m_ownsCode(ownsCode) {}

// The tables go before the bytes: a cache entry left behind would hand these handlers to a later
// buffer whose code landed at the same address.
VMBuffer::~VMBuffer() {
    ReleaseDispatch();
    if (m_ownsCode) VH_FREE(const_cast<uint8_t*>(code));
}

void VMBuffer::BuildDispatch() {
    if (handlers) return;
    DispatchCache& cache = Cache();
    // Only the address is compared, so buffers over the same bytes must agree on their size.
    if (DispatchCache::Element* e = cache.Find(code)) {
        m_tables = e->value;
        ++m_tables->users;
        handlers = m_tables->handlers;
        offsetMap = m_tables->offsetMap;
        return;
    }
    const uint32_t length = uint32_t(size > 0 ? size : 0);
    uint32_t count = 0;
    for (uint32_t at = 0; at + 4 <= length; at += VM_InstructionSize(WordAt(code, at))) ++count;
    auto* t = new VMDispatchTables;
    t->users = 1;
    // The extra entry gives the instruction number of the end a place too.
    t->handlers = static_cast<VMHandler*>(VH_ALLOC(sizeof(VMHandler) * (uint64_t(count) + 1)));
    t->offsetMap = static_cast<int32_t*>(VH_ALLOC_NOCLEAR(sizeof(int32_t) * (uint64_t(length / 4) + 1)));
    // Starts overwrite the -1 below: an 8-byte instruction followed by a 4-byte one gives 0, -1, 1
    // and 2 for the end.
    for (uint32_t i = 0; i < length / 4; ++i) t->offsetMap[i] = -1;
    t->offsetMap[length / 4] = int32_t(count);  // the end of the code
    uint32_t n = 0;
    for (uint32_t at = 0; at + 4 <= length; ++n) {
        const uint32_t word = WordAt(code, at);
        t->offsetMap[at / 4] = int32_t(n);
        t->handlers[n] = HandlerFor(word, code + at + 4);
        at += VM_InstructionSize(word);
    }
    cache.Insert(code, t);
    m_tables = t;
    handlers = t->handlers;
    offsetMap = t->offsetMap;
}

void VMBuffer::ReleaseDispatch() {
    // The members are cleared first, so a second release finds no tables and does not lower the
    // count again.
    VMDispatchTables* t = m_tables;
    m_tables = nullptr;
    handlers = nullptr;
    offsetMap = nullptr;
    if (!t || --t->users > 0) return;
    DispatchCache& cache = Cache();
    if (DispatchCache::Element* e = cache.Find(code); e && e->value == t) cache.Delete(code);
    VH_FREE(t->handlers);
    VH_FREE(t->offsetMap);
    delete t;
}

int VMBuffer_CachedCount() { return Cache().Count(); }
