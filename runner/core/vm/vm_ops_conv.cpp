// conv: the top item from the first type to the second.
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "runner/core/builtin_args.h"
#include "runner/core/number_text.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/rvalue_text.h"
#include "runner/core/vm/vm_instruction.h"
#include "runner/core/vm/vm_ops.h"
#include "runner/core/vm/vm_run.h"
#include "runner/core/vm/vm_stack_slots.h"
#include "runner/core/vm_frame.h"

namespace {

// The source item, read off the stack.
struct Source {
    // Must stay the first member: VM_DoConv builds the struct as Source s{from}, and the other
    // fields rely on their defaults. Only the field that fits the type is filled.
    uint32_t type;
    double d = 0;
    float fl = 0;
    int32_t i = 0;
    int64_t l = 0;
    // This and v are plain bit copies of the stack slot, so they take over its reference. Each
    // conversion has to release it or pass it on, exactly once.
    RValueString* s = nullptr;
    RValue v{};
};

// The 0 after the error gives the caller a number to push if Error_Raise returns.
double ParseReal(const char* text) {
    double d = 0;
    if (!String_ToNumber(text, &d)) {
        Error_Raise("unable to convert string \"%s\" to float", text);
        return 0;
    }
    return d;
}

// Parses straight to an integer instead of going through ParseReal, because a double holds whole
// numbers exactly only up to 2^53.
int64_t ParseInt64(const char* text) {
    int64_t l = 0;
    if (!String_ToInt64(text, &l)) {
        Error_Raise("unable to convert string \"%s\" to int64", text);
        return 0;
    }
    return l;
}

bool ParseBool(const char* text) {
    double d = 0;
    // Numbers are tried first, with the same 0.5 threshold as a double source: "1" is true, "0.5"
    // and "-1" are false. Only text that isn't a number is compared with the two words, in either
    // case.
    if (String_ToNumber(text, &d)) return d > 0.5;
    if (strcasecmp(text, "true") == 0) return true;
    if (strcasecmp(text, "false") == 0) return false;
    Error_Raise("unable to convert string \"%s\" to bool", text);
    return false;
}

// Declared apart from its definition because GCC doesn't accept the format attribute on a
// definition.
RValueString* Text(const char* format, ...) __attribute__((format(printf, 1, 2)));
RValueString* Text(const char* format, ...) {
    // Enough for the formats used below: the longest int64 takes 20 characters and %g fewer than
    // that. Anything longer would be cut off, not overrun.
    char buffer[64];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return VM_NewString(buffer);
}

// A value source is checked first; false after an error (the item is then left as it was).
bool CheckValue(VMExecFrame* f, const RValue* v, uint32_t target) {
    switch (RValue_Kind(v)) {
        case KIND_UNSET:
            VM_Error(f, "DoConv :1: Could not find variable");
            return false;
        case KIND_ARRAY:
            VM_Error(f, "DoConv :1: illegal array use");
            return false;
        case KIND_UNDEFINED:
        case KIND_NULL:
            // Undefined and null have a meaning only as a bool, where they become false.
            if (target == VM_BOOL) return true;
            VM_Error(f, "DoConv :1: illegal undefined/null use");
            return false;
        default:
            return true;
    }
}

}  // namespace

uint8_t* VM_DoConv(uint32_t word, uint8_t* sp, const uint8_t*, VMExecFrame* f) {
    const uint32_t from = VM_Type1(word);
    const uint32_t to = VM_Type2(word);
    const int32_t size = VM_SlotSize(from);
    // A slot size of 0 marks a type the stack doesn't hold. Value to value is refused, while any
    // other same-type pair passes to the next test.
    if (!size || !VM_SlotSize(to) || (from == to && (from == VM_VALUE))) {
        VM_Error(f, "DoConv :: Execution Error");
        return sp;
    }
    if (from == to) {  // same type: unchanged, a bool made 0 or 1
        // An int 2 in a bool slot becomes 1.
        if (from == VM_BOOL) VM_Write(sp, int32_t(VM_Read<int32_t>(sp) != 0));
        return sp;
    }
    Source s{from};
    switch (from) {
        case VM_DOUBLE: s.d = VM_Read<double>(sp); break;
        case VM_FLOAT: s.fl = VM_Read<float>(sp); break;
        case VM_INT:
        case VM_BOOL: s.i = VM_Read<int32_t>(sp); break;
        case VM_LONG: s.l = VM_Read<int64_t>(sp); break;
        case VM_STRING: s.s = VM_Read<RValueString*>(sp); break;
        case VM_VALUE:
            // Copied without touching the reference count. If the check fails, sp is returned
            // unmoved and the slot still owns the value.
            std::memcpy(&s.v, sp, sizeof s.v);
            if (!CheckValue(f, &s.v, to)) return sp;
            break;
    }
    // From here the item lives only in s, since the push at the end writes over its old slot.
    sp += size;
    const char* text = from == VM_STRING ? RValueString_Text(s.s) : "";
    RValue* value = &s.v;
    switch (to) {
        case VM_DOUBLE: {
            // A long beyond 2^53 is rounded to the nearest double: 2^53 + 1 becomes 2^53.
            double d = 0;
            if (from == VM_FLOAT) d = double(Real_TruncToInt64(s.fl));  // truncated on the way, as the runtime does
            else if (from == VM_INT) d = s.i;
            else if (from == VM_LONG) d = double(s.l);
            else if (from == VM_BOOL) d = s.i ? 1.0 : 0.0;
            else if (from == VM_VALUE) d = Arg_GetReal(value, 1, 0);
            else d = ParseReal(text);
            // Released only after the parse, because text points into this string. The other
            // source types hold no reference.
            if (from == VM_STRING) VM_ReleaseString(s.s);
            if (from == VM_VALUE) RValue_Release(value);
            return VM_Push(sp, d);
        }
        case VM_FLOAT: {
            // A string is parsed as a double and then narrowed, so it shares ParseReal's rules and
            // error.
            float x = 0;
            if (from == VM_DOUBLE) x = float(s.d);
            else if (from == VM_INT) x = float(s.i);
            else if (from == VM_LONG) x = float(s.l);
            else if (from == VM_BOOL) x = s.i ? 1.0f : 0.0f;
            else if (from == VM_VALUE) x = Arg_GetFloat(value, 1, 0);
            else x = float(ParseReal(text));
            if (from == VM_STRING) VM_ReleaseString(s.s);
            if (from == VM_VALUE) RValue_Release(value);
            return VM_Push(sp, x);
        }
        case VM_INT: {
            // A long keeps its low 32 bits, so 4294967297 becomes 1. A numeric string goes through
            // int64 and wraps the same way, while doubles and floats go through Real_TruncToInt32.
            int32_t x = 0;
            if (from == VM_DOUBLE) x = Real_TruncToInt32(s.d);
            else if (from == VM_FLOAT) x = Real_TruncToInt32(s.fl);
            else if (from == VM_LONG) x = int32_t(uint32_t(uint64_t(s.l)));
            else if (from == VM_BOOL) x = s.i ? 1 : 0;
            else if (from == VM_VALUE) x = Arg_GetInt32(value, 1, 0);
            else x = int32_t(uint32_t(uint64_t(ParseInt64(text))));
            if (from == VM_STRING) VM_ReleaseString(s.s);
            if (from == VM_VALUE) RValue_Release(value);
            return VM_Push(sp, x);
        }
        case VM_LONG: {
            // An int is sign extended, so -1 stays -1.
            int64_t x = 0;
            if (from == VM_DOUBLE) x = Real_TruncToInt64(s.d);
            else if (from == VM_FLOAT) x = Real_TruncToInt64(s.fl);
            else if (from == VM_INT) x = s.i;
            else if (from == VM_BOOL) x = s.i ? 1 : 0;
            else if (from == VM_VALUE) x = Arg_GetInt64(value, 1, 0);
            else x = ParseInt64(text);
            if (from == VM_STRING) VM_ReleaseString(s.s);
            if (from == VM_VALUE) RValue_Release(value);
            return VM_Push(sp, x);
        }
        case VM_BOOL: {
            // True means above 0.5 for doubles and floats and above 0 for integers, so -3 becomes
            // false here, although a branch on the raw int -3 would count it as true.
            bool x = false;
            if (from == VM_DOUBLE) x = s.d > 0.5;
            else if (from == VM_FLOAT) x = s.fl > 0.5f;
            else if (from == VM_INT) x = s.i > 0;
            else if (from == VM_LONG) x = s.l > 0;
            else if (from == VM_VALUE) {
                // Undefined and null get this far because CheckValue allows them for a bool
                // target; they leave x false.
                const uint32_t kind = RValue_Kind(value);
                if (kind == KIND_STRING) x = std::strcmp(RValueString_Text(value->str), "true") == 0;
                else if (kind != KIND_UNDEFINED && kind != KIND_NULL) x = Arg_GetBool(value, 1, 0);
                // Must follow the comparison, which reads the text the value holds.
                RValue_Release(value);
            } else {
                x = ParseBool(text);
                VM_ReleaseString(s.s);
            }
            return VM_Push(sp, int32_t(x ? 1 : 0));
        }
        case VM_VALUE: {
            // Ints become doubles, which hold every int32 exactly. A long keeps its own kind, as a
            // double would lose digits above 2^53.
            RValue v{};
            v.kind = KIND_NUMBER;
            if (from == VM_DOUBLE) v.real = s.d;
            else if (from == VM_FLOAT) v.real = s.fl;
            else if (from == VM_INT) v.real = s.i;
            else if (from == VM_LONG) {
                v.i64 = s.l;
                v.kind = KIND_INT64;
            } else if (from == VM_BOOL) {
                v.real = s.i ? 1.0 : 0.0;
                v.kind = KIND_BOOL;
            } else {
                v.str = s.s;  // the reference moves into the value
                v.kind = KIND_STRING;
            }
            return VM_Push(sp, v);
        }
        case VM_STRING: {
            // %g gives six significant digits: 1234567.0 becomes "1.23457e+06" and 0.5 becomes
            // "0.5".
            RValueString* x = nullptr;
            if (from == VM_DOUBLE) x = Text("%g", s.d);
            else if (from == VM_FLOAT) x = Text("%g", double(s.fl));
            else if (from == VM_INT) x = Text("%d", s.i);
            else if (from == VM_LONG) x = Text("%" PRId64, s.l);
            else if (from == VM_BOOL) x = VM_NewString(s.i ? "true" : "false");
            else if (RValue_Kind(value) == KIND_STRING) x = value->str;  // its reference passes on
            else {
                // Any other kind is written out as text and then released. The string case above
                // must not release, because its reference is now in x.
                ValueText t;
                t.Append(value);
                x = VM_NewString(t.Text());
                RValue_Release(value);
            }
            return VM_Push(sp, x);
        }
        default:
            VM_Error(f, "DoConv :: Execution Error");
            // Nothing was pushed, so stepping back by size uncovers the item, still intact with
            // its reference.
            return sp - size;
    }
}

// Gives the same result as VM_DoConv for int to value, without decoding the types. A 4-byte item
// is replaced by a 16-byte one, so sp ends 12 bytes lower.
uint8_t* VM_ConvIntToValue(uint32_t, uint8_t* sp, const uint8_t*, VMExecFrame*) {
    RValue v{};
    v.real = VM_Read<int32_t>(sp);
    v.kind = KIND_NUMBER;
    return VM_Push(sp + 4, v);
}
