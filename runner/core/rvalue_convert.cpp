/*
 * Turns a script value into a native bool, integer, double or pointer, with one switch on the
 * value's kind per target type. Numbers and bools are read from the real payload and strings are
 * parsed, while structs yield their primitive number for numeric targets but are tested or passed
 * as plain pointers for bool and pointer targets. Kinds that make no sense for a target raise an
 * error naming that target. The converters share small payload readers and leave the value they
 * read unchanged.
 */
#include "runner/core/rvalue_convert.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "runner/core/object.h"
#include "runner/core/js_convert.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/number_text.h"
#include "runner/core/rvalue_string.h"

namespace {
// Compared with Object_Kind in RValue_KindName, so that messages call such an object "method"
// rather than "struct".
constexpr int kMethodObjectKind = 3;

// The text of a string value, or null for a null record or text (which convert silently to 0).
const char* TextOf(const RValue* v) { return v->str ? v->str->text : nullptr; }

int32_t Low32(const RValue* v) { return static_cast<int32_t>(v->i64); }

// A struct converts through its primitive number; a null object has none.
double PrimitiveOf(const RValue* v) { return v->obj ? Object_PrimitiveNumber(v->obj) : 0.0; }

// NaN gives 0; a value beyond the 64-bit range (infinities included) saturates toward its sign.
int64_t RealToInt64(double d) {
    // 2^63 is exact as a double, while the largest int64 is not and would round up to it. Hence >=
    // at the top, where 2^63 itself no longer fits, and < at the bottom, where -2^63 still does.
    constexpr double kTwo63 = 9223372036854775808.0;
    if (std::isnan(d)) return 0;
    if (d >= kTwo63) return std::numeric_limits<int64_t>::max();
    if (d < -kTwo63) return std::numeric_limits<int64_t>::min();
    return Real_TruncToInt64(d);
}
}  // namespace

bool RValue_ToBool(const RValue* v) {
    switch (RValue_Kind(v)) {
    case KIND_NUMBER:
    case KIND_BOOL:
        // The threshold is strict: 0.5, negative values and NaN are all false.
        return v->real > 0.5;
    case KIND_STRING: {
        const char* text = TextOf(v);
        if (!text) return false;
        bool b = false;
        if (!String_ToBool(text, &b)) Error_Raise("unable to convert string \"%s\" to bool", text);
        return b;
    }
    case KIND_INT32:
    case KIND_REF:
        return Low32(v) > 0;
    case KIND_INT64:
        return v->i64 > 0;
    case KIND_PTR:
    case KIND_OBJECT:
        // Presence alone decides; a struct's primitive number is not consulted, so one whose
        // number is 0 is still true.
        return v->ptr != nullptr;
    case KIND_UNDEFINED:
        // Undefined is quietly false here, whereas the numeric and pointer converters raise for
        // it.
        return false;
    case KIND_ARRAY:
        Error_Raise("bool argument is array");
        return false;
    case KIND_UNSET:
        Error_Raise("bool argument is unset");
        return false;
    default:
        Error_Raise("bool argument incorrect type %d", RValue_Kind(v));
        return false;
    }
}

int32_t RValue_ToInt32(const RValue* v) {
    switch (RValue_Kind(v)) {
    case KIND_NUMBER:
    case KIND_BOOL:
        return Real_TruncToInt32(v->real);
    case KIND_STRING: {
        const char* text = TextOf(v);
        int32_t n = 0;
        // Testing text first lets a null string skip both the parser and the error, leaving n at
        // its initial 0.
        if (text && !String_ToInt32(text, &n)) Error_Raise("unable to convert string \"%s\" to integer", text);
        return n;
    }
    case KIND_INT32:
    case KIND_REF:
    case KIND_INT64:
    case KIND_PTR:
        // Wide payloads are cut to their low 32 bits rather than clamped: an int64 of 4294967301
        // gives 5.
        return Low32(v);
    case KIND_OBJECT:
        return Real_TruncToInt32(PrimitiveOf(v));
    case KIND_UNDEFINED:
        Error_Raise("I32 argument is undefined");
        return 0;
    case KIND_ARRAY:
        Error_Raise("I32 argument is array");
        return 0;
    case KIND_UNSET:
        Error_Raise("I32 argument is unset");
        return 0;
    default:
        Error_Raise("I32 argument incorrect type %d", RValue_Kind(v));
        return 0;
    }
}

int64_t RValue_ToInt64(const RValue* v) {
    switch (RValue_Kind(v)) {
    case KIND_NUMBER:
    case KIND_BOOL:
        // Out-of-range reals are clamped here, so 1e30 gives the largest int64.
        return RealToInt64(v->real);
    case KIND_STRING: {
        const char* text = TextOf(v);
        int64_t n = 0;
        if (text && !String_ToInt64(text, &n)) Error_Raise("unable to convert string \"%s\" to int64", text);
        return n;
    }
    case KIND_INT32:
    case KIND_REF:
        // The low half is sign-extended, so 0xFFFFFFFF becomes -1 and not 4294967295.
        return Low32(v);
    case KIND_INT64:
    case KIND_PTR:
        return v->i64;
    case KIND_OBJECT:
        return RealToInt64(PrimitiveOf(v));
    case KIND_UNDEFINED:
        Error_Raise("I64 argument is undefined");
        return 0;
    case KIND_ARRAY:
        Error_Raise("INT64 argument is array");
        return 0;
    case KIND_UNSET:
        Error_Raise("I64 argument is unset");
        return 0;
    default:
        Error_Raise("I64 argument incorrect type %d", RValue_Kind(v));
        return 0;
    }
}

double RValue_ToReal(const RValue* v) {
    switch (RValue_Kind(v)) {
    case KIND_NUMBER:
    case KIND_BOOL:
        return v->real;
    case KIND_STRING: {
        const char* text = TextOf(v);
        double d = 0;
        if (text && !String_ToNumber(text, &d)) Error_Raise("unable to convert string \"%s\" to number", text);
        return d;
    }
    case KIND_INT32:
    case KIND_REF:
        return Low32(v);
    case KIND_INT64:
        return static_cast<double>(v->i64);
    case KIND_OBJECT:
        return PrimitiveOf(v);
    case KIND_UNSET:
        Error_Raise("REAL argument is unset");
        return 0;
    // Undefined, arrays and pointers have no case of their own and are reported by kind name.
    // Pointers are thus refused here although the integer converters accept them.
    default:
        Error_Raise("REAL argument incorrect type %s", RValue_KindName(v));
        return 0;
    }
}

void* RValue_ToPointer(const RValue* v) {
    switch (RValue_Kind(v)) {
    case KIND_NUMBER:
    case KIND_BOOL:
        return reinterpret_cast<void*>(static_cast<intptr_t>(Real_TruncToInt64(v->real)));
    case KIND_STRING: {
        const char* text = TextOf(v);
        // Text is read as hexadecimal, so "1F" gives address 31. strtoll stops at the first
        // character that does not fit and gives 0 when there are no digits, so malformed text
        // yields a partial address or null without an error.
        return text ? reinterpret_cast<void*>(static_cast<intptr_t>(std::strtoll(text, nullptr, 16))) : nullptr;
    }
    case KIND_INT32:
    case KIND_REF:
        return reinterpret_cast<void*>(static_cast<intptr_t>(Low32(v)));
    case KIND_INT64:
    case KIND_PTR:
    case KIND_OBJECT:
    case KIND_ARRAY:
        // The payload is passed on as it stands; for an array that is the record, not its
        // elements.
        return v->ptr;
    case KIND_UNDEFINED:
        Error_Raise("PTR argument is undefined");
        return nullptr;
    case KIND_UNSET:
        Error_Raise("PTR argument is unset");
        return nullptr;
    default:
        Error_Raise("PTR argument incorrect type %d", RValue_Kind(v));
        return nullptr;
    }
}

const char* RValue_KindName(const RValue* v) {
    // Indexed by the kind's number, so the order must follow the kind constants, and the bound of
    // 16 below must match the number of entries.
    static const char* const names[] = {"number", "string", "array", "ptr",   "vec3", "undefined", "struct",   "int32",
                                        "vec4",   "vec44",  "int64", "accessor", "null", "bool",    "iterator", "ref"};
    uint32_t kind = RValue_Kind(v);
    // Must come before the table lookup, which would answer "struct" for a method object.
    if (kind == KIND_OBJECT && v->obj && Object_Kind(v->obj) == kMethodObjectKind) return "method";
    return kind < 16 ? names[kind] : "unknown";
}
