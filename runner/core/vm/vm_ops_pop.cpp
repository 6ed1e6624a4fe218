// Variable stores (pop with an operand word, popv without) and the swap form of pop.
#include <cstdio>
#include <cstring>

#include "runner/core/builtin_variable_table.h"
#include "runner/core/code.h"
#include "runner/core/gc.h"
#include "runner/core/gc_globals.h"
#include "runner/core/number_text.h"
#include "runner/core/object.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/script_exception.h"
#include "runner/core/variable_access.h"
#include "runner/core/variable_names.h"
#include "runner/core/vm/vm_instruction.h"
#include "runner/core/vm/vm_ops.h"
#include "runner/core/vm/vm_run.h"
#include "runner/core/vm/vm_stack_slots.h"
#include "runner/core/vm/vm_variable_ref.h"
#include "runner/core/vm_bad_refs.h"
#include "runner/core/vm_frame.h"
#include "runner/core/core_state.h"

namespace {

// Exchanges the top item with the e bytes below it and leaves sp to the caller. The low byte of
// the word is a signed count of 4-byte units: a 16-byte top and a count of 2 turn [16][8] into
// [8][16].
void Swap(uint32_t word, uint8_t* sp, VMExecFrame* f) {
    const int32_t d = VM_SlotSize(VM_Type2(word));
    const int32_t e = int8_t(word & 0xFF) * 4;
    // A negative count has to stop here, because the size_t conversions below would turn it into a
    // huge length.
    if (e < 0) {
        VM_Error(f, "Pop :: Execution Error - Instruction malformed");
        return;
    }
    if (sp + d + e > f->stackStart) {
        VM_StackUnderflow(f);
        return;
    }
    uint8_t top[16];
    std::memcpy(top, sp, size_t(d));
    std::memmove(sp, sp + d, size_t(e));
    std::memcpy(sp + e, top, size_t(d));
}

// Kinds that Store hands to Variable_SetOnTarget when they are the target taken from the stack.
// KIND_REF counts as one of them.
bool IsNumberLike(uint32_t kind) {
    return kind == KIND_NUMBER || kind == KIND_INT32 || kind == KIND_INT64 || kind == KIND_BOOL || kind == KIND_REF;
}

// Type 8 (delete): what the targets that answer it do; true when nothing is left to store.
bool Delete(VMExecFrame* f, const VMVariableRef& r, uint8_t** sp) {
    switch (r.target) {
        case VM_TARGET_STACK:
        case VM_TARGET_STACK_KEY:
            // An unset target means the lookup found no variable, so this throws instead of
            // quietly doing nothing.
            if (RValue_Kind(&r.targetValue) == KIND_UNSET) {
                Exception_ThrowReferenceError("Cannot find variable to delete");
                return true;
            }
            if (r.target == VM_TARGET_STACK_KEY && RValue_Kind(&r.targetValue) == KIND_OBJECT && r.targetValue.obj &&
                r.targetValue.obj->deleteProperty) {
                // The hook needs somewhere to put a result. Starting it as unset keeps the release
                // below valid even if the hook writes nothing.
                RValue ignored;
                RValue_InitUnset(&ignored);
                r.targetValue.obj->deleteProperty(r.targetValue.obj, &ignored,
                                                  RValue_Kind(&r.key) == KIND_STRING ? RValueString_Text(r.key.str) : "", false);
                RValue_Release(&ignored);
            }
            return true;
        case VM_TARGET_LOCAL: {
            // Looks the local up without creating it. The bool pushed is 1 when a locals object
            // exists and the cell is absent or undefined; a cell holding a value, or no locals
            // object, gives 0.
            const RValue* cell = f->locals ? f->locals->FindHashedMember(r.id) : nullptr;
            RValue b{};
            b.real = f->locals && (!cell || RValue_Kind(cell) == KIND_UNDEFINED) ? 1.0 : 0.0;
            b.kind = KIND_BOOL;
            *sp = VM_Push(*sp, b);
            return true;
        }
        case VM_TARGET_ARG_SCOPE: {
            // Arguments are left as they are and the zeroed value is pushed as false, so the
            // script still finds a result on the stack.
            RValue b{};
            b.kind = KIND_BOOL;
            *sp = VM_Push(*sp, b);
            return true;
        }
        default:
            return true;
    }
}

// Makes the object that holds the cell the GC context for the duration of the element store.
// Locals, statics and outer argument scopes go through here.
void StoreCell(QBObjectBase* owner, RValue* cell, const RValue* v, int32_t index) {
    GCContextScope context(owner);
    RValue_SetArrayElement(cell, v, owner, index);
}

// The store by target; false when it failed (the caller reports).
bool Store(VMExecFrame* f, VMVariableRef& r, const RValue* v) {
    const int32_t id = r.id;
    const int32_t index = r.index;
    // Cleared first because VM_DoPop reads this flag after a failed store to choose its message; a
    // flag left by an earlier instruction would give the wrong one.
    g_Core.arrays.indexError.failed = false;
    switch (r.target) {
        case TARGET_SELF:
        case TARGET_OTHER: {
            QBObjectBase* o = r.target == TARGET_SELF ? f->self : f->other;
            return o && Variable_SetOnObject(o, id, index, v);
        }
        case TARGET_GLOBAL:
            // Ids below the global count are numbered slots; higher ids are stored as members of
            // the global object.
            if (id < Variable_GlobalCount()) {
                Variable_SetGlobalSlot(id, index, v);
                return true;
            }
            return Variable_SetOnObject(Variable_GlobalObject(), id, index, v);
        case VM_TARGET_BUILTIN: {
            const int32_t rel = VM_ArgumentRelativeId();
            if (Variable_GetGlobalFlag(id) == 1) {
                Variable_SetGlobalSlot(id, index, v);
                return true;
            }
            // Ids outside the range from rel up to the built-in limit belong to self. The test for
            // a negative rel is separate because an id of 0 or more would pass id < rel unnoticed
            // when the name lookup fails.
            if (id < rel || id >= VARIABLE_BUILTIN_ID_LIMIT || rel < 0) return f->self && Variable_SetOnObject(f->self, id, index, v);
            if (!BuiltinVar_CanSet(id)) {
                // Returns true although nothing was stored: the error is already reported, and
                // false would make VM_DoPop report it again. The other branches that call VM_Error
                // themselves follow the same rule.
                VM_Error(f, "unable to set built in variable %s\n", Variable_NameOf(id));
                return true;
            }
            return BuiltinVar_Set(f->self, id, index, v);
        }
        case VM_TARGET_LOCAL:
            // The cell is created on first store. Without a locals object the value is dropped and
            // the store still counts as done.
            if (f->locals) StoreCell(f->locals, f->locals->GetOrAddHashedMember(id), v, index);
            return true;
        case VM_TARGET_LOCAL_OR_SELF:
            if (Variable_GetGlobalFlag(id) == 1) {
                Variable_SetGlobalSlot(id, index, v);
                return true;
            }
            return f->self && Variable_SetOnObject(f->self, id, index, v);
        case VM_TARGET_STACK: {
            const RValue* t = &r.targetValue;
            const uint32_t kind = RValue_Kind(t);
            if (kind == KIND_PTR || kind == KIND_OBJECT) return Variable_SetOnTarget(t, id, index, v);
            if (IsNumberLike(kind)) return Variable_SetOnTarget(t, id, index, v);
            // When bad references are ignored, the store is dropped without a message.
            if (VM_BadRefsIgnored()) return true;
            VM_Error(f, "Variable %s.%s(%d, %d) cannot be resolved.", Variable_TargetClassName(f->self, f->other, r.target),
                     Variable_NameOf(id), id, index);
            return true;
        }
        case VM_TARGET_STACK_KEY: {
            RValue* t = &r.targetValue;
            const uint32_t kind = RValue_Kind(t);
            if (kind == KIND_ARRAY) {
                RValue_SetArrayElement(t, v, f->self, Real_TruncToInt32(r.key.real));
                return true;
            }
            if (kind == KIND_OBJECT && t->obj) {
                if (RValue_Kind(&r.key) != KIND_STRING) {
                    VM_Error(f, "could not convert array-style access key to a string");
                    return true;
                }
                GCContextScope context(t->obj);
                // The member is created if the object lacks it. The GC context is the object
                // receiving the value, not self.
                RValue_Assign(t->obj->GetOrAddMember(RValueString_Text(r.key.str)), v);
                return true;
            }
            if (VM_BadRefsIgnored()) return true;
            VM_Error(f, "Variable %s[%s](%d, %d) cannot be resolved.", Variable_TargetClassName(f->self, f->other, r.target),
                     Variable_NameOf(id), id, index);
            return true;
        }
        case VM_TARGET_ARG_SCOPE:
            // The id packs two numbers: scope depth in bits 8-15 and argument number in bits 0-7,
            // so 0x0203 is argument 3 at depth 2. Depth 0 is the current call and falls through to
            // the plain argument case.
            if (const int32_t depth = (id >> 8) & 0xFF) {
                // Filled in by the lookup with the object that owns the cell, which StoreCell
                // needs as its GC context.
                QBObjectBase* holder = nullptr;
                RValue* cell = VM_ArgumentScopeCell(f, depth, id & 0xFF, true, &holder);
                if (!cell) {
                    VM_Error(f, "Unable to find any instance for argument scope '%d / %d'", depth, id & 0xFF);
                    return true;
                }
                StoreCell(holder, cell, v, index);
                return true;
            }
            [[fallthrough]];
        case VM_TARGET_ARGUMENT: {
            const int32_t rel = VM_ArgumentRelativeId();
            // Three ways to reach an argument number. With rel at 100, id 101 is the indexed form
            // and takes the number from index, while id 102 is argument 0 and id 104 is argument
            // 2. A scope id uses its low byte.
            const int32_t n = r.target == VM_TARGET_ARG_SCOPE ? id & 0xFF : id == rel + 1 ? index : id - (rel + 2);
            if (n < 0 || n >= g_Core.exec.currentArgCount || !g_Core.exec.currentArgs) {
                if (r.target == VM_TARGET_ARG_SCOPE)
                    VM_Error(f, "Unable to find any instance for argument scope '%d / %d'", (id >> 8) & 0xFF, id & 0xFF);
                // The scope form has just reported its error, so it returns true; the plain form
                // returns false and leaves the message to VM_DoPop.
                return r.target == VM_TARGET_ARG_SCOPE;
            }
            RValue_Assign(&g_Core.exec.currentArgs[n], v);
            return true;
        }
        case VM_TARGET_STATICS: {
            // Statics belong to the code unit of the frame, so the store does not depend on self.
            QBObjectBase* statics = VM_UnitStatics(f->unit);
            StoreCell(statics, statics->GetOrAddHashedMember(id), v, index);
            return true;
        }
        default:
            // A target of 0 or more is resolved by id. Negative targets that no case above handles
            // are reported as invalid.
            if (r.target >= 0) return Variable_SetById(r.target, id, index, v);
            VM_Error(f, "Pop :: Execution Error - Variable references invalid object (%d).%s", r.target, Variable_NameOf(id));
            return true;
    }
}

}  // namespace

// The first type field selects the form. VM_IMMEDIATE is the swap, VM_INT has the value on top
// with the target's stack items below it, and VM_VALUE has the target's items on top with the
// value below. Either store form ends with sp past everything consumed.
uint8_t* VM_DoPop(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecFrame* f) {
    const uint32_t form = VM_Type1(word);
    const uint32_t type = VM_Type2(word);
    if (form == VM_IMMEDIATE) {
        Swap(word, sp, f);
        // Moving the top down uncovers bytes no instruction of this run wrote (slots an earlier
        // item or run left, a released string or value among them): they read as zeros, as the
        // guard above the stack does. The loop's margin keeps them inside the stack memory.
        const int32_t move = int8_t((word >> 8) & 0xFF) * 4;
        if (move < 0) std::memset(sp + move, 0, size_t(-move));
        return sp + move;
    }
    if (form != VM_INT && form != VM_VALUE) {
        VM_Error(f, "Pop :: Execution Error - Instruction malformed");
        return sp;
    }
    const bool hasOperand = (word & VM_WORD_OPERAND) != 0;
    const uint32_t ref = hasOperand ? VM_Read<uint32_t>(operand) : 0;
    const int32_t size = VM_SlotSize(type);
    VMVariableRef r;
    uint8_t* valueAt;
    if (form == VM_INT) {
        // The value is on top, so decoding starts just past it. The value's bytes stay where they
        // are and are read later through valueAt.
        valueAt = sp;
        sp = VM_DecodeVariableRef(word, sp + size, ref, hasOperand, f, &r);
    } else {
        // Here decoding has to come first: the value's position is known once the target's items
        // have been consumed.
        sp = VM_DecodeVariableRef(word, sp, ref, hasOperand, f, &r);
        valueAt = sp;
        sp += size;
    }
    // A value the damaged code never pushed is not read (the guard may hold a stale one).
    if (type != VM_DELETE && valueAt + size > f->stackStart) {
        VM_StackUnderflow(f);
        // The decoded reference may hold values taken from the stack, so every exit after decoding
        // releases it.
        VM_ReleaseVariableRef(&r);
        // Returning the stack base leaves the stack empty, since sp would otherwise lie beyond it.
        return f->stackStart;
    }
    // Starts as the number 0, so cases that yield a plain number fill in just the payload; the
    // others also set the kind.
    RValue v;
    v.i64 = 0;
    v.flags = 0;
    v.kind = KIND_NUMBER;
    switch (type) {
        case VM_DOUBLE: v.real = VM_Read<double>(valueAt); break;
        case VM_INT: v.real = VM_Read<int32_t>(valueAt); break;
        case VM_LONG:
            // The VM_INT form stores a 64-bit integer as a double, which is exact up to 2^53. The
            // VM_VALUE form keeps it as an int64.
            if (form == VM_INT) {
                v.real = double(VM_Read<int64_t>(valueAt));
            } else {
                v.i64 = VM_Read<int64_t>(valueAt);
                v.kind = KIND_INT64;
            }
            break;
        case VM_BOOL:
            v.real = VM_Read<int32_t>(valueAt) ? 1.0 : 0.0;
            v.kind = KIND_BOOL;
            break;
        case VM_STRING:
            // Takes over the stack slot's string without copying it. The slot is already popped,
            // so the release at the end drops that reference.
            v.str = VM_Read<RValueString*>(valueAt);
            v.kind = KIND_STRING;
            break;
        // A plain byte copy moves ownership from the slot to v; no reference is added.
        case VM_VALUE: std::memcpy(&v, valueAt, sizeof v); break;
        case VM_UNSET: RValue_InitUnset(&v); break;
        case VM_DELETE: {
            // Delete works on its own copy of sp because it may push a bool, and that adjusted
            // pointer is what gets returned. No value was read for this type, so there is no v to
            // release.
            uint8_t* top = sp;
            Delete(f, r, &top);
            VM_ReleaseVariableRef(&r);
            return top;
        }
        default:
            VM_Error(f, "Pop :: Execution Engine");
            VM_ReleaseVariableRef(&r);
            return sp;
    }
    // Clears bit 1 of the flags before the store and keeps the rest: flags of 3 become 1.
    if (ref & VM_REF_WRITE) v.flags &= ~2u;
    if (!Store(f, r, &v)) {
        // Store returned false without reporting. The index error flag separates a bad array index
        // from a variable that could not be set.
        if (g_Core.arrays.indexError.failed)
            VM_Error(f, "Pop :: Execution Error - Variable Index [%d] out of range [%d] - %d.%s(%d,%d)", r.index,
                     g_Core.arrays.indexError.length, r.target, Variable_NameOf(r.id), r.id, r.index);
        else
            VM_Error(f, "Pop :: Execution Error - Variable set failed %s - read only variable?", Variable_NameOf(r.id));
    }
    // Store takes the value as const, so the reference that came from the stack is still held here
    // and is dropped whether or not the store succeeded.
    RValue_Release(&v);
    VM_ReleaseVariableRef(&r);
    return sp;
}

// Needs no handling of its own, since VM_DecodeVariableRef works out the target from the same word
// and operand.
uint8_t* VM_PopLocalValue(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecFrame* f) {
    return VM_DoPop(word, sp, operand, f);
}
