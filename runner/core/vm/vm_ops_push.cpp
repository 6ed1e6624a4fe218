// Pushes: constants by type, push.i, and variables by target (push.v, pushv, push.l, push.g, push.b).
#include <cstring>

#include "runner/core/builtin_variable_table.h"
#include "runner/core/code.h"
#include "runner/core/gc.h"
#include "runner/core/gc_globals.h"
#include "runner/core/instance.h"
#include "runner/core/number_text.h"
#include "runner/core/object.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/script_exception.h"
#include "runner/core/variable_access.h"
#include "runner/core/variable_internal.h"
#include "runner/core/variable_names.h"
#include "runner/core/vm/vm_code_entries.h"
#include "runner/core/vm/vm_instruction.h"
#include "runner/core/vm/vm_ops.h"
#include "runner/core/vm/vm_run.h"
#include "runner/core/vm/vm_stack_slots.h"
#include "runner/core/vm/vm_variable_ref.h"
#include "runner/core/vm_bad_refs.h"
#include "runner/core/vm_frame.h"
#include "runner/core/core_state.h"

// Null text becomes an empty string. The text is duplicated first, so the new string does not
// point into the caller's buffer, and its length stops at the first zero byte.
RValueString* VM_NewString(const char* text) {
    char* copy = String_Duplicate(text ? text : "");
    return RValueString_New(copy, uint32_t(std::strlen(copy)));
}

// Wraps the bare pointer in a temporary string value, because the counted release works on an
// RValue. Null is accepted, since VM_DoPush can leave a null string in a slot.
void VM_ReleaseString(RValueString* s) {
    if (!s) return;
    RValue v;
    v.str = s;
    v.flags = 0;
    v.kind = KIND_STRING;
    RValue_ReleaseCounted(&v);
}

// The anchor for argument ids: the id one above it is the indexed form, and ids from two above it
// are the numbered arguments. Callers test for a negative result before treating it as the start
// of the built-in range.
int32_t VM_ArgumentRelativeId() { return BuiltinVar_FindByName("argument_relative"); }

namespace {

// Overwrites without releasing, so it suits slots that hold nothing counted yet.
void SetUndefined(RValue* v) {
    v->i64 = 0;
    v->flags = 0;
    v->kind = KIND_UNDEFINED;
}

// Reads a cell of a Locals or statics object through element access.
bool ReadCell(QBObjectBase* owner, RValue* cell, int32_t index, RValue* out, bool write) {
    if (!cell) return true;  // stays unset
    // A read made for writing needs an array to work on, so a cell of another kind is turned into
    // an empty one first. An existing array is kept.
    if (write && RValue_Kind(cell) != KIND_ARRAY) Variable_MakeEmptyArray(owner, cell);
    return RValue_AccessArrayElement(out, cell, owner, index, write, false);
}

// The argument slot n of the current call, or undefined past the count.
void ReadArgument(int32_t n, RValue* out) {
    // Also covers negative numbers and a call without an argument block. Past the count the result
    // is undefined rather than unset, so PushVariable raises no error for it.
    if (n >= 0 && n < g_Core.exec.currentArgCount && g_Core.exec.currentArgs) RValue_CopyInit(out, &g_Core.exec.currentArgs[n]);
    else SetUndefined(out);
}

// Tells PushVariable which message to give. Reported means the message is already out and must not
// be repeated. None does not promise a value: the result can still be unset, which is an error of
// its own.
enum class ReadFail { None, Range, NoInstance, Other, Reported };

ReadFail ReadByTarget(VMExecFrame* f, const VMVariableRef& r, RValue* out) {
    const int32_t id = r.id;
    const int32_t index = r.index;
    const bool write = r.write;
    // Both flags are set deep inside the access functions and read at the end of this method, so
    // leftovers from an earlier read have to go first.
    g_Core.variables.noInstance = false;
    g_Core.arrays.indexError.failed = false;
    bool ok = true;
    switch (r.target) {
        case TARGET_SELF:
        case TARGET_OTHER: {
            QBObjectBase* o = r.target == TARGET_SELF ? f->self : f->other;
            ok = o && Variable_GetFromObject(o, id, index, out, write, r.grow);
            // No object was there to ask, so the flag is set by hand to get the message about a
            // missing instance.
            if (!o) g_Core.variables.noInstance = true;
            break;
        }
        case TARGET_NOONE:
            g_Core.variables.noInstance = true;
            return ReadFail::NoInstance;
        case TARGET_GLOBAL:
            ok = id < Variable_GlobalCount() ? Variable_GetGlobalSlot(id, index, out, write, r.grow)
                                            : Variable_GetFromObject(Variable_GlobalObject(), id, index, out, write, r.grow);
            break;
        case VM_TARGET_BUILTIN: {
            const int32_t rel = VM_ArgumentRelativeId();
            if (Variable_GetGlobalFlag(id) == 1) ok = Variable_GetGlobalSlot(id, index, out, write, r.grow);
            else if (id < rel || id >= VARIABLE_BUILTIN_ID_LIMIT || rel < 0)
                ok = f->self && Variable_GetFromObject(f->self, id, index, out, write, r.grow);
            else ok = BuiltinVar_Get(f->self, id, index, out);
            break;
        }
        case VM_TARGET_LOCAL:
            // A read for writing creates the local, while a plain read just looks for it. When it
            // is absent, ReadCell succeeds with the result still unset, and PushVariable then
            // reports the variable as not set.
            ok = f->locals && ReadCell(f->locals, write ? f->locals->GetOrAddHashedMember(id) : f->locals->FindHashedMember(id),
                                       index, out, write);
            break;
        case VM_TARGET_LOCAL_OR_SELF:
            // A local hides a member of self with the same id. Ids below the member base skip this
            // lookup and go straight to self.
            if (id >= VARIABLE_MEMBER_ID_BASE && f->locals) {
                if (RValue* cell = f->locals->FindHashedMember(id)) {
                    ok = ReadCell(f->locals, cell, index, out, write);
                    break;
                }
            }
            ok = f->self && Variable_GetFromObject(f->self, id, index, out, write, r.grow);
            break;
        case VM_TARGET_STACK:
        case VM_TARGET_STACK_KEY: {
            const RValue* t = &r.targetValue;
            const uint32_t kind = RValue_Kind(t);
            if (kind == KIND_UNDEFINED || kind == KIND_UNSET) {
                // With bad references ignored, reading through an undefined or unset target gives
                // undefined and counts as a success.
                if (VM_BadRefsIgnored()) {
                    SetUndefined(out);
                    return ReadFail::None;
                }
                char text[512];
                std::snprintf(text, sizeof text, "Variable %s.%s(%d, %d) cannot be resolved.",
                              Variable_TargetClassName(f->self, f->other, r.target), Variable_NameOf(id), id, index);
                // Both kinds share the text but not the route: an undefined target raises an
                // error, an unset one throws a reference error.
                if (kind == KIND_UNDEFINED) Error_RaiseText(text);
                else Exception_ThrowReferenceError(text);
                return ReadFail::Reported;
            }
            if (r.target == VM_TARGET_STACK_KEY) {
                const RValue* key = &r.key;
                if (kind == KIND_ARRAY) {
                    // The reference is const here, so the element reader gets a local copy of the
                    // array value to work with.
                    RValue whole = *t;
                    ok = RValue_ReadArrayElement(out, &whole, f->self, Real_TruncToInt32(key->real));
                } else if (kind == KIND_OBJECT && t->obj) {
                    const char* name = RValue_Kind(key) == KIND_STRING ? RValueString_Text(key->str) : "";
                    // A member that does not exist reads as undefined, so it is no error.
                    if (const RValue* m = t->obj->FindMember(name)) RValue_CopyInit(out, m);
                    else SetUndefined(out);
                } else {
                    ok = Variable_GetFromTarget(t, id, index, out);
                }
                break;
            }
            ok = Variable_GetFromTarget(t, id, index, out, write, r.grow);
            break;
        }
        case VM_TARGET_ARG_SCOPE:
            // Uses the same packing as Store: depth in bits 8-15, argument number in bits 0-7.
            // Unlike a store, a read that finds no cell gives undefined without an error.
            if (((id >> 8) & 0xFF) == 0) {
                ReadArgument(id & 0xFF, out);
            } else if (const RValue* cell = VM_ArgumentScopeCell(f, (id >> 8) & 0xFF, id & 0xFF, false)) {
                RValue_CopyInit(out, cell);
            } else {
                SetUndefined(out);
            }
            break;
        case VM_TARGET_UNSET:
            // Left unset on purpose by this case, which makes PushVariable report the variable as
            // not set.
            RValue_InitUnset(out);
            break;
        case VM_TARGET_ARGUMENT: {
            const int32_t rel = VM_ArgumentRelativeId();
            // The same id mapping as in Store: the indexed form uses index, the numbered ones
            // their distance from rel + 2. A number outside the call's arguments reads as
            // undefined.
            ReadArgument(id == rel + 1 ? index : id - (rel + 2), out);
            break;
        }
        case VM_TARGET_STATICS:
            ok = Variable_GetFromObject(VM_UnitStatics(f->unit), id, index, out, write, r.grow);
            break;
        default:
            ok = Variable_TryGetById(r.target, id, index, out, write, r.grow);
            break;
    }
    if (ok) return ReadFail::None;
    // The index error is checked first, so it wins when both flags are set.
    if (g_Core.arrays.indexError.failed) return ReadFail::Range;
    if (g_Core.variables.noInstance) return ReadFail::NoInstance;
    return ReadFail::Other;
}

// The result goes into a %s format, so it must not be null. Targets outside the object id range
// are not looked up at all.
const char* ObjectNameOf(int32_t target) {
    const char* name = target >= 0 && target < VARIABLE_MEMBER_ID_BASE ? Variable_TargetClassName(nullptr, nullptr, target) : nullptr;
    return name ? name : "<undefined>";
}

uint8_t* PushVariable(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecFrame* f, bool hasOperand) {
    VMVariableRef r;
    // Decoding may consume a target from the stack, so it runs before the result slot is reserved
    // below the sp it returns.
    sp = VM_DecodeVariableRef(word, sp, hasOperand ? VM_Read<uint32_t>(operand) : 0, hasOperand, f, &r);
    sp -= sizeof(RValue);
    RValue* out = VM_ValueAt(sp);
    // The unset kind doubles as the sign that the read wrote nothing, which the checks below
    // depend on.
    RValue_InitUnset(out);
    out->flags = 0;
    GCContextScope context(nullptr);
    const ReadFail fail = ReadByTarget(f, r, out);
    // From here on only the plain numbers target, id and index of the reference are used.
    VM_ReleaseVariableRef(&r);
    // A missing instance or index is named as such; otherwise a read that found nothing set
    // reports the variable.
    if (fail == ReadFail::Range) {
        VM_Error(f, "Push :: Execution Error - Variable Index [%d] out of range [%d] - %d.%s(%d,%d)", r.index,
                 g_Core.arrays.indexError.length, r.target, Variable_NameOf(r.id), r.id, r.index);
    } else if (fail == ReadFail::NoInstance) {
        VM_Error(f, "Unable to find any instance for object index '%d' name '%s'", r.target, ObjectNameOf(r.target));
    } else if (fail != ReadFail::Reported && RValue_Kind(out) == KIND_UNSET) {
        // Reached even when the read claimed success. Reported failures are kept out because they
        // too leave the slot unset and would be announced twice.
        VM_Error(f, "Variable %s.%s(%d, %d) not set before reading it.",
                 Variable_TargetClassName(f->self, f->other, r.target), Variable_NameOf(r.id), r.id, r.index);
    } else if (fail == ReadFail::Other) {
        // For self the message shows the instance's own id, when there is one, instead of the
        // TARGET_SELF constant.
        const int32_t target = r.target == TARGET_SELF && Instance_From(f->self) ? Instance_From(f->self)->id : r.target;
        VM_Error(f, "Push :: Execution Error - Variable Get %d.%s(%d, %d)", target, Variable_NameOf(r.id), r.id, r.index);
    }
    // The slot stays pushed after a failure too, so the stack depth is the same on every path.
    return sp;
}

}  // namespace

// Variables go to PushVariable, which sets up its own GC context. Constants are read from the
// operand by width, except the immediate, which sits inside the word.
uint8_t* VM_DoPush(uint32_t word, uint8_t* sp, const uint8_t* operand, VMExecFrame* f) {
    const uint32_t type = VM_Type1(word);
    if (type == VM_VALUE) return PushVariable(word, sp, operand, f, (word & VM_WORD_OPERAND) != 0);
    GCContextScope context(nullptr);
    switch (type) {
        case VM_DOUBLE:
        case VM_LONG:
            // Both types are 8 raw bytes, so one copy serves them without conversion. The 4-byte
            // types below are handled the same way.
            return VM_Push(sp, VM_Read<uint64_t>(operand));
        case VM_FLOAT:
        case VM_INT:
        case VM_BOOL:
            return VM_Push(sp, VM_Read<uint32_t>(operand));
        case VM_STRING:
            // The operand is an index into the string table. Each push makes a new string that the
            // slot owns, so popping it leaves the table alone.
            return VM_Push(sp, VM_NewString(VMCode_String(VM_Read<uint32_t>(operand))));
        case VM_SECOND_STRING: {
            // Only a debugger's expression has a second table.
            const char* text = VMCode_EvaluationString(VM_Read<uint32_t>(operand));
            // A null pointer still fills the slot, which keeps the stack layout right when there
            // is no text; VM_ReleaseString accepts it.
            return VM_Push(sp, text ? VM_NewString(text) : static_cast<RValueString*>(nullptr));
        }
        case VM_IMMEDIATE:
            return VM_Push(sp, int32_t(VM_Immediate(word)));
        default:
            return sp;
    }
}

// Pushes the signed immediate as 4 bytes, like the VM_IMMEDIATE case of VM_DoPush but without
// looking at the type bits.
uint8_t* VM_DoPushI(uint32_t word, uint8_t* sp, const uint8_t*, VMExecFrame*) {
    return VM_Push(sp, int32_t(VM_Immediate(word)));
}

uint8_t* VM_DoPushLocal(uint32_t, uint8_t* sp, const uint8_t* operand, VMExecFrame* f) {
    // The low 27 bits are the variable id; the upper five are dropped, so 0xA0000010 gives id 16.
    // Reading goes straight to the locals, with no target decoding and no array index.
    const int32_t id = int32_t(VM_Read<uint32_t>(operand) & 0x7FFFFFF);
    const RValue* cell = f->locals ? f->locals->FindHashedMember(id) : nullptr;
    sp -= sizeof(RValue);
    RValue* out = VM_ValueAt(sp);
    // An absent cell and an unset one get the same error. An unset value is pushed either way, so
    // the stack stays balanced.
    if (!cell || RValue_Kind(cell) == KIND_UNSET) {
        RValue_InitUnset(out);
        VM_Error(f, "local variable %s(%d) not set before reading it.", Variable_NameOf(id), id);
        return sp;
    }
    RValue_CopyInit(out, cell);
    return sp;
}

uint8_t* VM_DoPushGlobal(uint32_t, uint8_t* sp, const uint8_t* operand, VMExecFrame* f) {
    const int32_t id = int32_t(VM_Read<uint32_t>(operand) & 0x7FFFFFF);
    QBObjectBase* global = Variable_GlobalObject();
    // Looks for a hashed member of the global object and does not consult the numbered slots that
    // ReadByTarget uses for ids below the global count.
    const RValue* cell = global ? global->FindHashedMember(id) : nullptr;
    sp -= sizeof(RValue);
    RValue* out = VM_ValueAt(sp);
    if (!cell || RValue_Kind(cell) == KIND_UNSET) {
        RValue_InitUnset(out);
        VM_Error(f, "global variable name '%s' index (%d) not set before reading it.", Variable_NameOf(id), id);
        return sp;
    }
    RValue_CopyInit(out, cell);
    return sp;
}

uint8_t* VM_DoPushBuiltin(uint32_t, uint8_t* sp, const uint8_t* operand, VMExecFrame* f) {
    const int32_t id = int32_t(VM_Read<uint32_t>(operand) & 0x7FFFFFF);
    sp -= sizeof(RValue);
    RValue* out = VM_ValueAt(sp);
    RValue_InitUnset(out);
    out->flags = 0;
    // The id indexes the built-in table, so it is checked before the getter sees it. The slot
    // already holds an unset value, which is what remains on the stack.
    if (id >= BuiltinVar_Count()) {
        VM_Error(f, "DoPushBuiltin :: variable index is out of range %d max is %d", id, BuiltinVar_Count());
        return sp;
    }
    // This form carries neither an instance nor an index, so the getter gets null for self and the
    // whole-variable index.
    BuiltinVar_Get(nullptr, id, ARRAY_INDEX_WHOLE, out);
    return sp;
}
