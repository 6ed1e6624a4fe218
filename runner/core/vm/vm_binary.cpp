/*
 * Runs the VM's two-operand instructions. VM_RunBinary copies both operands off the stack, checks
 * and converts them, hands them to the operation's compute function and stores the result where
 * the operands lay. The VMBinaryOp supplies the error texts and the rules that differ between
 * operations. Each operand keeps its declared slot type beside the type of its content: slot sizes
 * and releases follow the first, arithmetic the second.
 */
#include "runner/core/vm/vm_binary.h"

#include <cstring>

#include "runner/core/number_text.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/vm/vm_instruction.h"
#include "runner/core/vm/vm_run.h"
#include "runner/core/vm/vm_stack_slots.h"
#include "runner/core/vm_frame.h"

// Meaningful for numeric operands only; a string must have been turned into a double before.
int64_t VMOperand::AsInt64() const {
    switch (type) {
        case VM_DOUBLE: return Real_TruncToInt64(d);
        case VM_LONG: return l;
        default: return i;
    }
}

// A long beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
double VMOperand::AsDouble() const {
    switch (type) {
        case VM_DOUBLE: return d;
        case VM_LONG: return double(l);
        default: return i;
    }
}

bool VM_ParseReal(const char* text, double* out) {
    if (String_ToNumber(text, out)) return true;
    Error_Raise("unable to convert string \"%s\" to float", text);
    *out = 0;
    return false;
}

namespace {

void ReadOperand(const uint8_t* at, uint32_t declared, VMOperand* o) {
    o->declared = declared;
    o->type = declared;
    switch (declared) {
        case VM_DOUBLE: o->d = VM_Read<double>(at); break;
        // Floats are widened at once, so later steps see only VM_DOUBLE.
        case VM_FLOAT:
            o->d = VM_Read<float>(at);
            o->type = VM_DOUBLE;
            break;
        case VM_INT:
        case VM_BOOL: o->i = VM_Read<int32_t>(at); break;
        case VM_LONG: o->l = VM_Read<int64_t>(at); break;
        case VM_STRING: o->s = VM_Read<RValueString*>(at); break;
        case VM_VALUE: {
            // The raw copy is kept after unpacking because Release needs it to give back the
            // payload. Kinds that cannot be operands only set error here; OperandError raises it
            // later, with the operation's wording.
            std::memcpy(&o->raw, at, sizeof o->raw);
            switch (RValue_Kind(&o->raw)) {
                case KIND_NUMBER:
                case KIND_BOOL:
                    o->type = VM_DOUBLE;
                    o->d = o->raw.real;
                    break;
                case KIND_STRING:
                    o->type = VM_STRING;
                    o->s = o->raw.str;
                    break;
                case KIND_INT32:
                    o->type = VM_INT;
                    o->i = o->raw.i32;
                    break;
                case KIND_INT64:
                    o->type = VM_LONG;
                    o->l = o->raw.i64;
                    break;
                case KIND_ARRAY: o->error = "illegal array use"; break;
                case KIND_PTR: o->error = "illegal pointer use"; break;
                case KIND_UNDEFINED: o->error = "undefined value"; break;
                default: o->error = "Malformed variable"; break;
            }
            break;
        }
    }
}

// A consumed operand gives back what it held: a string slot's reference, a value's payload.
void Release(VMOperand& o) {
    // Goes by declared, not type: ParseString may have changed the type to VM_DOUBLE, yet the
    // string still has to be released.
    if (o.declared == VM_VALUE) RValue_Release(&o.raw);
    else if (o.declared == VM_STRING) VM_ReleaseString(o.s);
    o.s = nullptr;
}

// A string operand of an operation that computes with numbers becomes the double it holds.
bool ParseString(VMOperand& o, bool right, VMExecFrame* f, const VMBinaryOp& op) {
    if (o.type != VM_STRING) return true;
    double d = 0;
    if (!VM_ParseReal(RValueString_Text(o.s), &d)) {
        // The special text applies only to a string that came from a value slot on the right, and
        // only if the operation has one; otherwise stringError is used.
        const char* text = right && o.declared == VM_VALUE && op.stringErrorRightValue ? op.stringErrorRightValue : op.stringError;
        VM_Error(f, "%s", text);
        return false;
    }
    o.type = VM_DOUBLE;
    o.d = d;
    return true;
}

bool OperandError(const VMOperand& o, const char* prefix, bool left, VMExecFrame* f, const VMBinaryOp& op) {
    if (!o.error) return false;
    if (op.bareOperandErrors) {
        // The letter M singles out "Malformed variable" among the texts set by ReadOperand. An
        // array on the left is also called malformed, while one on the right keeps "illegal array
        // use".
        const bool malformed = o.error[0] == 'M' || (left && RValue_Kind(&o.raw) == KIND_ARRAY);
        VM_Error(f, "%s", malformed ? "Variable is malformed" : o.error);
    } else {
        VM_Error(f, "%s%s", prefix, o.error);
    }
    return true;
}

// The slot size decides the form: 16 bytes hold a complete value with its kind, while 4 and 8
// bytes hold the bare payload, whose type the following code must know.
void WriteResult(uint8_t* slot, int32_t size, const VMResult& r) {
    if (size == 16) {
        RValue v{};
        switch (r.type) {
            case VM_DOUBLE: v.real = r.d; v.kind = KIND_NUMBER; break;
            case VM_INT: v.i32 = r.i; v.kind = KIND_INT32; break;
            case VM_LONG: v.i64 = r.l; v.kind = KIND_INT64; break;
            case VM_BOOL: v.real = r.i ? 1.0 : 0.0; v.kind = KIND_BOOL; break;
            case VM_STRING: v.str = r.s; v.kind = KIND_STRING; break;
        }
        VM_Write(slot, v);
    } else if (size == 4) {
        VM_Write(slot, r.type == VM_BOOL ? int32_t(r.i != 0) : r.i);
    } else {
        switch (r.type) {
            case VM_DOUBLE: VM_Write(slot, r.d); break;
            case VM_STRING: VM_Write(slot, r.s); break;
            case VM_LONG: VM_Write(slot, r.l); break;
            // Ints and booleans are widened so that all 8 bytes of the slot are defined.
            default: VM_Write(slot, int64_t(r.i)); break;
        }
    }
}

// Uses the declared types, so the size is known before the contents are examined. A value on
// either side gives 16, two ints or two booleans give 4, and a double with an int gives 8. The
// four-byte string case needs the int on the left.
int32_t ResultSize(uint32_t left, uint32_t right, const VMBinaryOp& op) {
    if (left == VM_VALUE || right == VM_VALUE) return 16;
    if ((left == VM_INT && right == VM_INT) || (left == VM_BOOL && right == VM_BOOL)) return 4;
    if (op.intStringInFourBytes && left == VM_INT && right == VM_STRING) return 4;
    return 8;
}

}  // namespace

uint8_t* VM_RunBinary(uint32_t word, uint8_t* sp, VMExecFrame* f, const VMBinaryOp& op) {
    const uint32_t rightType = VM_Type1(word);
    const uint32_t leftType = VM_Type2(word);
    const int32_t rightSize = VM_SlotSize(rightType);
    const int32_t leftSize = VM_SlotSize(leftType);
    if (!rightSize || !leftSize) {
        // Without both sizes the operands cannot be located or popped, so the stack pointer is
        // returned unchanged.
        VM_Error(f, "%s", op.pairError);
        return sp;
    }
    // The stack grows downward from stackStart, so operands reaching past it were never pushed.
    // This is checked before anything is read.
    if (sp + rightSize + leftSize > f->stackStart) {
        VM_StackUnderflow(f);
        return sp;
    }
    VMOperand right, left;
    ReadOperand(sp, rightType, &right);
    // The right operand was pushed last and lies at sp, with the left one above it.
    ReadOperand(sp + rightSize, leftType, &left);
    const int32_t size = ResultSize(leftType, rightType, op);
    // The result ends where the left operand ended. Two 16-byte values give sp + 16 + 16 - 16,
    // that is sp + 16, which pops one slot. It overlaps the operands, so they must already be
    // copied.
    uint8_t* slot = sp + rightSize + leftSize - size;
    VMResult result;
    // The chain stops at the first failure, so one instruction raises one operand error, with the
    // right side checked first. An operation without stringError receives its strings unparsed.
    bool ok = !OperandError(right, op.rightPrefix, false, f, op) && !OperandError(left, op.leftPrefix, true, f, op);
    if (ok && op.stringError) ok = ParseString(right, true, f, op) && ParseString(left, false, f, op);
    if (ok && !op.compute(word, left, right, &result, f)) {
        VM_Error(f, "%s", op.pairError);
        ok = false;
    }
    // Both operands are released on failure as well. A string result must hold its own reference,
    // because this happens before it is stored.
    Release(right);
    Release(left);
    if (ok) WriteResult(slot, size, result);
    else if (size == 16) VM_Write(slot, RValue{{0}, 0, KIND_UNDEFINED});  // the run ends; nothing to release
    return slot;
}
