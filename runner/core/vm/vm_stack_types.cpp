#include "runner/core/vm/vm_stack_types.h"

#include <cstdio>
#include <unordered_map>
#include <vector>

#include "runner/core/variable_access.h"
#include "runner/core/vm/vm_instruction.h"
#include "runner/core/vm/vm_opcodes.h"

namespace {

// What a 4-byte cell of the stack holds: bits of a number (or of slots that met holding
// different things), the zeros a swap uncovers (which read as any type), or a part of a string
// reference or of a value, in the order of their bytes from the top.
enum StackCell : uint8_t { kBits, kZeros, kString0, kString1, kValue0, kValue1, kValue2, kValue3 };

using Cells = std::vector<uint8_t>;  // the top last

constexpr size_t kMaxStackCells = 4096;       // 16 KiB of stack
constexpr size_t kMaxStoredCells = 1u << 22;  // the states kept at branch targets
constexpr size_t kMaxSteps = 1u << 22;        // instructions followed, counting each way again

// What an instruction leaves: its successor runs, the run finishes (ret, exit: the top of the
// stack becomes its result), nothing follows on this way (a branch went elsewhere, or an error the
// interpreter raises ended the run: the caller drops what such a run leaves), or the code is
// refused.
enum class Flow { Next, Finishes, Ends, Refused };

size_t CellsOf(uint32_t type) { return size_t(VM_SlotSize(type)) / 4; }

uint8_t Top(const Cells& s, size_t k) { return s[s.size() - 1 - k]; }

// The item of the type k cells below the top may be read as one: a string or a value only where
// one was pushed.
bool Holds(const Cells& s, size_t k, uint32_t type) {
    static constexpr uint8_t kString[] = {kString0, kString1};
    static constexpr uint8_t kValue[] = {kValue0, kValue1, kValue2, kValue3};
    const uint8_t* want = type == VM_STRING ? kString : type == VM_VALUE ? kValue : nullptr;
    if (!want) return true;
    bool zeros = true, exact = true;
    for (size_t i = 0; i < CellsOf(type); ++i) {
        zeros &= Top(s, k + i) == kZeros;
        exact &= Top(s, k + i) == want[i];
    }
    return zeros || exact;
}

void Push(Cells& s, uint32_t type) {
    if (type == VM_STRING || type == VM_SECOND_STRING) {
        s.insert(s.end(), {kString1, kString0});
    } else if (type == VM_VALUE) {
        s.insert(s.end(), {kValue3, kValue2, kValue1, kValue0});
    } else {
        s.insert(s.end(), type == VM_IMMEDIATE ? 1 : CellsOf(type), kBits);
    }
}

// A string or value that a boundary k cells below the top runs through becomes plain bits: its
// parts, moved apart or left alone, could otherwise line up with parts of another in the order of
// one (one value's kind over another's payload).
void Cut(Cells& s, size_t k) {
    if (k == 0 || k >= s.size()) return;
    const size_t above = s.size() - k;  // the lowest cell above the boundary
    size_t below;                       // cells of its item below the boundary
    switch (s[above]) {
        case kString0:
        case kValue2: below = 1; break;
        case kValue1: below = 2; break;
        case kValue0: below = 3; break;
        default: return;  // bits, zeros, or the first cell of an item
    }
    const size_t first = above >= below ? above - below : 0;
    const size_t cells = s[above] == kString0 ? 2 : 4;
    for (size_t i = first; i < first + cells && i < s.size(); ++i) s[i] = kBits;
}

void Pop(Cells& s, size_t n) {
    Cut(s, n);
    s.resize(s.size() - n);
}

// The top n + m cells after the top n went below the next m (the swap forms of pop and dup).
void MoveBelow(Cells& s, size_t n, size_t m) {
    Cut(s, n);
    Cut(s, n + m);
    Cells top(n + m);
    for (size_t j = 0; j < m; ++j) top[j] = Top(s, n + j);
    for (size_t j = 0; j < n; ++j) top[m + j] = Top(s, j);
    for (size_t j = 0; j < n + m; ++j) s[s.size() - 1 - j] = top[j];
}

class StackTypeCheck {
public:
    StackTypeCheck(const uint8_t* code, uint32_t size, std::string* why) : code_(code), size_(size), why_(why) {}

    bool Run(uint32_t start) {
        targets_.assign(size_ / 4 + 1, false);
        for (uint32_t at = 0; at < size_; at += VM_InstructionSize(Word(at))) {
            const uint32_t word = Word(at);
            const VMOpcodeInfo* info = VM_OpcodeInfo(VM_Opcode(word));
            const int64_t target = info && info->branches ? VM_BranchTarget(word, int32_t(at)) : -1;
            // (a popenv that leaves its block early holds no offset: it is refused when reached)
            if (target >= 0 && target <= int64_t(size_) && target % 4 == 0) targets_[size_t(target) / 4] = true;
        }
        Reach(0, start, Cells());
        while (!work_.empty() && !refused_) {
            uint32_t at = work_.back();
            work_.pop_back();
            Cells s = states_[at];
            while (!refused_) {
                if (++steps_ > kMaxSteps) {
                    Refuse(at, "takes longer to follow than an expression may");
                    break;
                }
                const uint32_t word = Word(at);
                const Flow flow = Step(at, word, s);
                if (flow == Flow::Finishes) Finish(at, s);
                if (flow != Flow::Next) break;
                const uint32_t next = at + VM_InstructionSize(word);
                if (next >= size_) {
                    Finish(at, s);  // off the end
                    break;
                }
                if (IsTarget(next)) {
                    Reach(at, next, s);
                    break;
                }
                at = next;
            }
        }
        return !refused_;
    }

private:
    uint32_t Word(uint32_t at) const {
        uint32_t w;
        __builtin_memcpy(&w, code_ + at, 4);
        return w;
    }
    bool IsTarget(uint32_t at) const { return at < size_ && targets_[at / 4]; }

    Flow Refuse(uint32_t at, const char* what) {
        if (!refused_ && why_) {
            char text[160];
            std::snprintf(text, sizeof text, "instruction at offset %u %s", at, what);
            *why_ = text;
        }
        refused_ = true;
        return Flow::Refused;
    }

    // The stack s goes on at target (the end of the unit ends the run): kept there, or met with the
    // one kept, a cell holding different things on the two ways becoming plain bits.
    void Reach(uint32_t from, uint32_t target, const Cells& s) {
        if (target >= size_) {
            Finish(from, s);
            return;
        }
        auto it = states_.find(target);
        if (it == states_.end()) {
            stored_ += s.size();
            if (stored_ > kMaxStoredCells) {
                Refuse(from, "leaves more stack to follow than an expression may");
                return;
            }
            states_.emplace(target, s);
            work_.push_back(target);
            return;
        }
        Cells& kept = it->second;
        if (kept.size() != s.size()) {
            Refuse(from, "meets another way to the same instruction with another stack depth");
            return;
        }
        bool changed = false;
        for (size_t i = 0; i < s.size(); ++i)
            if (kept[i] != s[i] && kept[i] != kBits) kept[i] = kBits, changed = true;
        if (changed) work_.push_back(target);
    }

    // The run's result is the 16 bytes on top of the stack, when it holds as many.
    void Finish(uint32_t at, const Cells& s) {
        if (s.size() >= 4 && !Holds(s, 0, VM_VALUE)) Refuse(at, "finishes with no value on top for its result");
    }

    Flow Grown(uint32_t at, const Cells& s) {
        return s.size() > kMaxStackCells ? Refuse(at, "grows the stack past what an expression may") : Flow::Next;
    }

    // A pushed item; a value starts on an 8-byte boundary (the stack's base is on one), as the
    // interpreter's value accesses need.
    Flow Put(uint32_t at, Cells& s, uint32_t type) {
        if (type == VM_VALUE && s.size() % 2) return Refuse(at, "pushes a value off the stack's 8-byte steps");
        Push(s, type);
        return Grown(at, s);
    }

    // The interpreter reads past the bottom of the stack from the zeroed guard and reports an
    // underflow only when its stack pointer ends up past the bottom, which an instruction that
    // pushes more than it pops does not: the run would go on from a stack this check did not follow.
    Flow Below(uint32_t at) { return Refuse(at, "reads past the bottom of the stack"); }

    Flow Reads(uint32_t at, const Cells& s, size_t k, uint32_t type) {
        // An item that begins above the bottom and ends past it would mix the stack and the guard.
        if (k + CellsOf(type) > s.size()) {
            if (k >= s.size() || (type != VM_STRING && type != VM_VALUE)) return Below(at);
            return Refuse(at, type == VM_STRING ? "reads a string that runs past the bottom of the stack"
                                                : "reads a value that runs past the bottom of the stack");
        }
        if (!Holds(s, k, type))
            return Refuse(at, type == VM_STRING ? "reads a string where the code pushed none"
                                                : "reads a value where the code pushed none");
        if (type == VM_VALUE && (s.size() - k) % 2) return Refuse(at, "reads a value off the stack's 8-byte steps");
        return Flow::Next;
    }

    // The stack operands of a variable reference k cells below the top: an index, and the value
    // (and key) of a target that is one. Their cell count goes to cells.
    Flow Reference(uint32_t at, uint32_t word, const Cells& s, size_t k, size_t* cells) {
        *cells = 0;
        if (!(word & VM_WORD_OPERAND)) return Flow::Next;  // the target is in the word, alone
        uint32_t ref;
        __builtin_memcpy(&ref, code_ + at + 4, 4);
        if (!(ref & VM_REF_TARGET_IN_WORD)) return Refuse(at, "takes its target from the stack");
        size_t n = (!(ref & VM_REF_NO_INDEX) || (ref & VM_REF_WRITE)) ? 1 : 0;
        const int32_t target = VM_Immediate(word) + ((ref & VM_REF_INSTANCE_ID) ? TARGET_FIRST_INSTANCE_ID : 0);
        const int values = target == VM_TARGET_STACK_KEY ? 2 : target == VM_TARGET_STACK ? 1 : 0;
        for (int v = 0; v < values; ++v, n += 4)
            if (const Flow f = Reads(at, s, k + n, VM_VALUE); f != Flow::Next) return f;
        if (k + n > s.size()) return Below(at);
        *cells = n;
        return Flow::Next;
    }

    Flow StepPop(uint32_t at, uint32_t word, Cells& s) {
        const uint32_t form = VM_Type1(word), type = VM_Type2(word);
        if (form == VM_IMMEDIATE) {
            const size_t d = CellsOf(type);
            const int32_t e = int8_t(word & 0xFF), move = int8_t((word >> 8) & 0xFF);
            if (e < 0) return Flow::Ends;
            if (d + size_t(e) > s.size()) return Below(at);
            MoveBelow(s, d, size_t(e));
            if (move > 0 && size_t(move) > s.size()) return Below(at);
            if (move > 0) Pop(s, size_t(move));
            else s.insert(s.end(), size_t(-move), kZeros);
            return Grown(at, s);
        }
        if (form != VM_INT && form != VM_VALUE) return Flow::Ends;
        if (type == VM_DELETE) return Refuse(at, "deletes, which an expression may not");
        const size_t value = CellsOf(type);
        size_t ref = 0;
        if (const Flow f = Reference(at, word, s, form == VM_INT ? value : 0, &ref); f != Flow::Next) return f;
        const size_t valueAt = form == VM_INT ? 0 : ref;
        if (type != VM_UNSET && type > VM_STRING) return Flow::Ends;  // "Pop :: Execution Engine"
        if (type == VM_FLOAT) return Flow::Ends;
        if (const Flow f = Reads(at, s, valueAt, type); f != Flow::Next) return f;
        Pop(s, value + ref);
        return Flow::Next;
    }

    Flow StepDup(uint32_t at, uint32_t word, Cells& s) {
        const uint32_t type = VM_Type1(word);
        if (word & 0x8000) {
            if (type == VM_DOUBLE || type == VM_FLOAT || type == VM_LONG || type == VM_BOOL || type == VM_STRING)
                return Flow::Next;  // reported; the stack stays as it was
            const size_t unit = type == VM_INT ? 1 : type == VM_VALUE ? 4 : 0;
            const size_t n = (word & 0x7FF) * unit, m = ((word >> 11) & 0xF) * unit;
            if (n + m > s.size()) return Below(at);
            if (n && m) MoveBelow(s, n, m);
            return Flow::Next;
        }
        const size_t size = CellsOf(type);
        if (!size) return Flow::Next;
        const size_t count = (word & 0x7FFF) + 1;
        if (count * size > s.size()) return Below(at);
        for (size_t i = 0; i < count; ++i)
            if (const Flow f = Reads(at, s, i * size, type); f != Flow::Next) return f;
        if (s.size() + count * size > kMaxStackCells) return Refuse(at, "grows the stack past what an expression may");
        // Strings and values are copied as such; numbers as their bits.
        if (type == VM_STRING || type == VM_VALUE)
            for (size_t i = 0; i < count; ++i) {
                if (const Flow f = Put(at, s, type); f != Flow::Next) return f;
            }
        else
            s.insert(s.end(), count * size, kBits);
        return Flow::Next;
    }

    Flow StepArithmetic(uint32_t at, uint32_t word, Cells& s, bool compare) {
        const uint32_t right = VM_Type1(word), left = VM_Type2(word);
        const size_t r = CellsOf(right), l = CellsOf(left);
        if (!r || !l) return Flow::Ends;
        if (!compare && (right == VM_STRING || left == VM_STRING))
            return Refuse(at, "computes with a string reference, which an expression may not");
        if (r + l > s.size()) return Below(at);
        if (const Flow f = Reads(at, s, 0, right); f != Flow::Next) return f;
        if (const Flow f = Reads(at, s, r, left); f != Flow::Next) return f;
        Pop(s, r + l);
        if (compare) return Put(at, s, VM_BOOL);
        if (right == VM_VALUE || left == VM_VALUE) return Put(at, s, VM_VALUE);
        return Put(at, s, (right == VM_INT && left == VM_INT) || (right == VM_BOOL && left == VM_BOOL) ? VM_INT : VM_DOUBLE);
    }

    Flow StepUnary(uint32_t at, uint32_t word, Cells& s) {
        const uint32_t type = VM_Type1(word);
        const size_t n = CellsOf(type);
        if (!n) return Flow::Ends;
        if (const Flow f = Reads(at, s, 0, type); f != Flow::Next) return f;
        Pop(s, n);
        return Put(at, s, type == VM_STRING ? VM_VALUE : type);  // a string becomes the number it holds, as a value
    }

    Flow StepBreak(uint32_t at, uint32_t word, Cells& s) {
        switch (VM_Immediate(word)) {
            case 0: return Flow::Next;  // a breakpoint the code holds itself
            case -1: return s.empty() ? Below(at) : Flow::Next;
            case -2:
            case -3:
            case -4: return Refuse(at, "uses an array reference, which an expression may not");
            case -5:
                if (s.empty()) return Below(at);
                Pop(s, 1);
                return Flow::Next;
            case -6: return Put(at, s, VM_BOOL);
            case -7:
            case -8:
            case -9: return Flow::Next;
            case -10: {  // whether the top value is nullish: its kind is read through a value's type
                const Flow f = Reads(at, s, 0, VM_VALUE);
                return f == Flow::Next ? Put(at, s, VM_BOOL) : f;
            }
            case VM_BREAK_PUSHREF: return Put(at, s, VM_VALUE);
            default: return Flow::Ends;
        }
    }

    Flow StepCall(uint32_t at, uint32_t word, Cells& s) {
        const uint32_t type = VM_Type1(word);
        if (type != VM_INT && type != VM_VALUE) return Flow::Ends;
        // Every argument is a value; a callv has the callee and self above them.
        const size_t values = (word & 0xFFFF) + (type == VM_VALUE ? 2 : 0);
        for (size_t v = 0; v < values; ++v)
            if (const Flow f = Reads(at, s, 4 * v, VM_VALUE); f != Flow::Next) return f;
        Pop(s, 4 * values);
        return Put(at, s, VM_VALUE);
    }

    Flow Step(uint32_t at, uint32_t word, Cells& s) {
        const uint32_t op = VM_Opcode(word), type = VM_Type1(word);
        switch (op) {
            case OP_PUSH:
            case OP_PUSHV:
                if (type == VM_VALUE) {
                    size_t ref = 0;
                    if (const Flow f = Reference(at, word, s, 0, &ref); f != Flow::Next) return f;
                    Pop(s, ref);
                    return Put(at, s, VM_VALUE);
                }
                return type < 8 || type == VM_IMMEDIATE ? Put(at, s, type) : Flow::Next;
            case OP_PUSHLOC:
            case OP_PUSHGLB:
            case OP_PUSHBLTN: return Put(at, s, VM_VALUE);
            case OP_PUSHI: return Put(at, s, VM_INT);
            case OP_POP:
            case OP_POPV: return StepPop(at, word, s);
            case OP_DUP: return StepDup(at, word, s);
            case OP_POPZ:
                if (const Flow f = Reads(at, s, 0, type); f != Flow::Next) return f;
                Pop(s, CellsOf(type));
                return Flow::Next;
            case OP_CONV: {
                const uint32_t to = VM_Type2(word);
                if (!CellsOf(type) || !CellsOf(to)) return Flow::Ends;
                if (const Flow f = Reads(at, s, 0, type); f != Flow::Next) return f;
                Pop(s, CellsOf(type));
                return Put(at, s, to);
            }
            case 0x11:
            case 0x12: return StepUnary(at, word, s);
            case 0x15: return StepArithmetic(at, word, s, true);
            case OP_CALL:
            case OP_CALLV: return StepCall(at, word, s);
            case OP_RET: {
                const Flow f = Reads(at, s, 0, type);
                return f == Flow::Next ? Flow::Finishes : f;
            }
            case OP_EXIT: return Flow::Finishes;
            case OP_B: Reach(at, uint32_t(VM_BranchTarget(word, int32_t(at))), s); return Flow::Ends;
            case OP_BT:
            case OP_BF:
                if (s.empty()) return Below(at);
                Pop(s, 1);
                Reach(at, uint32_t(VM_BranchTarget(word, int32_t(at))), s);
                return refused_ ? Flow::Refused : Flow::Next;
            case OP_PUSHENV:
            case OP_POPENV: return Refuse(at, "runs a with-block, which an expression may not");
            case OP_BREAK: return StepBreak(at, word, s);
            default:
                if (op >= 0x08 && op <= 0x14) return StepArithmetic(at, word, s, false);
                return Refuse(at, "is no instruction this check knows");
        }
    }

    const uint8_t* code_;
    uint32_t size_;
    std::string* why_;
    bool refused_ = false;
    std::vector<bool> targets_;  // by word: an instruction some branch leads to
    std::unordered_map<uint32_t, Cells> states_;
    std::vector<uint32_t> work_;
    size_t stored_ = 0;
    size_t steps_ = 0;
};

}  // namespace

bool VMBuffer_CheckStackTypes(const uint8_t* code, uint32_t size, uint32_t start, std::string* why) {
    return StackTypeCheck(code, size, why).Run(start);
}
