/*
 * Converts script values to primitives, numbers and text, largely along JavaScript's lines.
 * JS_ToNumber and JS_ToString handle simple kinds directly and send objects through
 * F_JS_ToPrimitive, which may run the object's valueOf or toString, before converting the
 * primitive that comes back. A status of 0 means success, 1 that no primitive was found and 2 that
 * an exception is unwinding. Callers must test it before they use the output, because script code
 * can run in between.
 */
#include "runner/core/js_convert.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <utf8proc.h>

#include "runner/core/js_property.h"
#include "runner/core/method.h"
#include "runner/core/standins/instance_world.h"
#include "runner/core/number_text.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/unwinding.h"

namespace {
// KIND_UNSET and KIND_ARRAY are not in this list, so F_JS_ToPrimitive raises an error for them.
bool IsPrimitiveKind(uint32_t k) {
    return k == KIND_NUMBER || k == KIND_STRING || k == KIND_UNDEFINED || k == KIND_INT32 || k == KIND_INT64 ||
           k == KIND_NULL || k == KIND_BOOL || k == KIND_REF;
}

// Copies a fixed bit pattern so that each NaN made here has the same bits.
double NaNBits() {
    uint64_t bits = 0x7FFFFFFFFFFFFFFFull;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// Skips white space (decoded as UTF-8) from p.
const char* SkipSpace(const char* p) {
    while (*p) {
        utf8proc_int32_t cp = 0;
        // The length of -1 makes utf8proc rely on the terminating zero. An invalid sequence gives
        // a negative n and ends the skipping.
        utf8proc_ssize_t n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(p), -1, &cp);
        if (n <= 0 || !Char_IsWhiteSpace(uint32_t(cp))) break;
        p += n;
    }
    return p;
}

// Looks name up (own, else the chain); an accessor gives its getter's value.
void LookupForPrimitive(QBObjectBase* object, const char* name, RValue* out) {
    JS_GetOwnProperty(object, out, name);
    if (RValue_Kind(out) == KIND_UNSET) JS_GetProperty(object, out, name);
    if (RValue_Kind(out) == KIND_OBJECT && out->obj && out->obj->kind == OBJECT_KIND_ACCESSOR) {
        // Copied aside first, because out is reset to receive the getter's value.
        RValue accessor = *out;
        RValue_InitUnset(out);
        JS_CallGetter(object, out, &accessor);
    }
}

// 0: out holds a primitive; 1: no primitive; 2: unwinding.
int TryMember(QBObjectBase* object, const char* name, RValue* out) {
    RValue member;
    LookupForPrimitive(object, name, &member);
    // A missing or uncallable member is no error here; 1 lets the caller try another member.
    if (!(RValue_Kind(&member) == KIND_OBJECT && member.obj && member.obj->kind == OBJECT_KIND_METHOD)) return 1;
    LocalValue result;
    JS_CallFunction(object, object, result.get(), member.obj, 0, nullptr);
    // Tested before the result is looked at, since a call that threw has no usable result.
    if (Exception_IsUnwinding()) return 2;
    if (!IsPrimitiveKind(RValue_Kind(result.get()))) return 1;
    RValue_Assign(out, result.get());
    return 0;
}
}  // namespace

// Method objects are callable, other objects and simple values are not. Kinds without a case, such
// as arrays, raise an error.
bool JS_IsCallable(const RValue* v) {
    uint32_t k = RValue_Kind(v);
    switch (k) {
    case KIND_NUMBER:
    case KIND_STRING:
    case KIND_UNDEFINED:
    case KIND_INT32:
    case KIND_INT64:
    case KIND_NULL:
    case KIND_BOOL:
    case KIND_REF:
    case KIND_UNSET:
        return false;
    case KIND_OBJECT:
        return v->obj && v->obj->kind == OBJECT_KIND_METHOD;
    default:
        Error_Raise("unhandled type for JS_IsCallable %d", int(k));
        return false;
    }
}

// The kinds must match before the contents count, so 1 as KIND_NUMBER differs from 1 as
// KIND_INT32. Strings compare by text and objects by identity.
bool JS_SameValue(const RValue* a, const RValue* b) {
    uint32_t k = RValue_Kind(a);
    if (k != RValue_Kind(b)) return false;
    switch (k) {
    case KIND_NUMBER:
    case KIND_INT32:
    case KIND_INT64:
    case KIND_REF: {
        double x, y;
        std::memcpy(&x, &a->i64, sizeof x);
        std::memcpy(&y, &b->i64, sizeof y);
        return x == y;
    }
    case KIND_STRING:
        return std::strcmp(a->str ? RValueString_Text(a->str) : "", b->str ? RValueString_Text(b->str) : "") == 0;
    case KIND_UNDEFINED:
    case KIND_NULL:
        return true;
    case KIND_OBJECT:
        return a->obj == b->obj;
    default:
        return false;
    }
}

// A primitive is passed on unchanged whatever the hint is; the hint matters for objects alone.
int F_JS_ToPrimitive(RValue* out, const RValue* value, int hint) {
    uint32_t k = RValue_Kind(value);
    if (IsPrimitiveKind(k)) {
        RValue_Assign(out, value);
        return 0;
    }
    if (k == KIND_OBJECT) return JS_OrdinaryToPrimitive(value->obj, out, hint);
    Error_Raise("unhandled type for F_JS_ToPrimitive (%d)", int(k));
    return 1;
}

// With the number hint just valueOf is tried, and NaN with status 0 stands in when it gives no
// primitive. With another hint toString is tried before valueOf, and 1 is returned if both fail. A
// null object gives NaN in either case.
int JS_OrdinaryToPrimitive(QBObjectBase* object, RValue* out, int hint) {
    if (!object) {
        RValue_AssignReal(out, NaNBits());
        return 0;
    }
    if (hint == JS_HINT_NUMBER) {
        RValue member;
        LookupForPrimitive(object, "valueOf", &member);
        uint32_t k = RValue_Kind(&member);
        if (k == KIND_OBJECT && member.obj && member.obj->kind == OBJECT_KIND_METHOD) {
            int r = TryMember(object, "valueOf", out);
            if (r != 1) return r;
        } else if (k != KIND_OBJECT && k != KIND_UNSET && !IsPrimitiveKind(k)) {
            Error_Raise("unhandled type for JS_IsCallable %d", int(k));
        }
        RValue_AssignReal(out, NaNBits());
        return 0;
    }
    int r = TryMember(object, "toString", out);
    // Only 1 moves on to valueOf; 2 is returned at once so that no more script runs while an
    // exception unwinds.
    if (r != 1) return r;
    return TryMember(object, "valueOf", out);
}

// Accepts one number with white space around it: " 12 " gives 12, "12px" gives NaN and blank text
// gives 0.
double JS_TextToNumber(const char* text, bool keepInt64, bool* isInt64, int64_t* asInt64) {
    *isInt64 = false;
    const char* p = SkipSpace(text ? text : "");
    if (!*p) return 0;
    double value;
    const char* end = nullptr;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        // strtoull would itself accept a space or a sign, so the first digit is checked here:
        // "0x-1" is NaN.
        if (!Char_IsDigitOfBase(uint8_t(p[2]), 16)) return NaNBits();
        char* stop = nullptr;
        uint64_t u = std::strtoull(p + 2, &stop, 16);
        end = stop;
        // Hexadecimal values too large for a signed 32-bit integer come back as int64:
        // "0x80000000" does, while "0x7FFFFFFF" does so only with keepInt64.
        if (u >= 0x80000000ull || keepInt64) {
            *isInt64 = true;
            *asInt64 = int64_t(u);
        }
        value = double(u);
    } else if (std::strncmp(p, "+Infinity", 9) == 0 || std::strncmp(p, "Infinity", 8) == 0) {
        value = std::numeric_limits<double>::infinity();
        end = p + (*p == '+' ? 9 : 8);
    } else if (std::strncmp(p, "-Infinity", 9) == 0) {
        value = -std::numeric_limits<double>::infinity();
        end = p + 9;
    } else if ((*p >= '0' && *p <= '9') || *p == '.' || *p == '+' || *p == '-') {
        char* stop = nullptr;
        value = std::strtod(p, &stop);
        // A lone sign or point makes strtod read nothing.
        if (stop == p) return NaNBits();
        // strtod also reads "inf", "nan" and hexadecimal after a sign; only plain numbers count.
        for (const char* q = p; q < stop; ++q)
            if ((*q | 0x20) == 'i' || (*q | 0x20) == 'n' || (*q | 0x20) == 'x') return NaNBits();
        end = stop;
    } else {
        return NaNBits();
    }
    // Text left after the number makes it NaN. The flag must be cleared too, since the hexadecimal
    // branch may have set it, as for "0xFFFFFFFFz".
    if (*SkipSpace(end)) {
        *isInt64 = false;
        return NaNBits();
    }
    return value;
}

// Null and undefined both become 0. The result is a real except for text that JS_TextToNumber
// reports as int64, which keeps its integer form.
int JS_ToNumber(RValue* out, const RValue* value, bool keepInt64) {
    switch (RValue_Kind(value)) {
    case KIND_NUMBER:
    case KIND_BOOL:
        RValue_AssignReal(out, value->real);
        return 0;
    case KIND_INT32:
    case KIND_REF:
        RValue_AssignReal(out, value->i32);
        return 0;
    case KIND_INT64:
        RValue_AssignReal(out, double(value->i64));
        return 0;
    case KIND_NULL:
    case KIND_UNDEFINED:
        RValue_AssignReal(out, 0);
        return 0;
    case KIND_STRING: {
        bool isInt64 = false;
        int64_t i64 = 0;
        double d = JS_TextToNumber(value->str ? RValueString_Text(value->str) : "", keepInt64, &isInt64, &i64);
        if (isInt64) {
            RValue_Destroy(out);
            out->i64 = i64;
            out->kind = KIND_INT64;
        } else {
            RValue_AssignReal(out, d);
        }
        return 0;
    }
    case KIND_OBJECT: {
        // An instance stands for its id, and its valueOf is not consulted.
        if (value->obj && value->obj->kind == OBJECT_KIND_INSTANCE) {
            RValue_AssignReal(out, InstanceWorld_Get().Id(value->obj));
            return 0;
        }
        LocalValue primitive;
        int r = F_JS_ToPrimitive(primitive.get(), value, JS_HINT_NUMBER);
        if (r != 0) return r;
        // The primitive is no object, so this recursion goes one level deep: a valueOf that
        // returns "12" gives 12.
        return JS_ToNumber(out, primitive.get(), keepInt64);
    }
    default:
        return 0;
    }
}

// out is cleared before value is read, so the two must be different cells. When an object cannot
// be converted, out stays unset and the status is non-zero.
int JS_ToString(RValue* out, const RValue* value) {
    RValue_Destroy(out);
    RValue_InitUnset(out);
    char text[64];
    switch (RValue_Kind(value)) {
    case KIND_NUMBER:
    case KIND_INT32:
    case KIND_INT64:
    case KIND_REF: {
        // Integers are formatted by way of a double, so an int64 beyond 2^53 can lose its last
        // digits. Zero has its own branch below, which makes -0 print as "0".
        double d = RValue_Kind(value) == KIND_NUMBER  ? value->real
                   : RValue_Kind(value) == KIND_INT64 ? double(value->i64)
                                                      : double(value->i32);
        if (std::isnan(d)) RValue_InitString(out, "NaN");
        else if (std::isinf(d)) RValue_InitString(out, d > 0 ? "Infinity" : "-Infinity");
        else if (d == 0) RValue_InitString(out, "0");
        else {
            Number_ToText(text, d, 0, sizeof text);
            RValue_InitString(out, text);
        }
        return 0;
    }
    case KIND_STRING:
        RValue_CopyInit(out, value);
        return 0;
    case KIND_UNDEFINED:
        RValue_InitString(out, "undefined");
        return 0;
    case KIND_NULL:
        RValue_InitString(out, "null");
        return 0;
    case KIND_BOOL:
        RValue_InitString(out, value->real != 0 ? "true" : "false");
        return 0;
    case KIND_OBJECT: {
        LocalValue primitive;
        int r = F_JS_ToPrimitive(primitive.get(), value, JS_HINT_STRING);
        if (r != 0) return r;
        return JS_ToString(out, primitive.get());
    }
    default:
        RValue_InitString(out, "[[unknown]]");
        return 0;
    }
}

// True means that toString was called, not that it gave a string; result holds whatever it
// returned.
bool Object_CallToString(QBObjectBase* object, RValue* result) {
    if (!object) return false;
    LocalValue member;
    JS_GetValue(object, member.get(), "toString");
    if (!(RValue_Kind(member.get()) == KIND_OBJECT && member->obj && member->obj->kind == OBJECT_KIND_METHOD)) return false;
    JS_CallFunction(object, object, result, member->obj, 0, nullptr);
    return true;
}

// A null object or a failed conversion counts as 0. The int64 case is read separately because
// JS_ToNumber can return that kind for hexadecimal text.
double Object_PrimitiveNumber(QBObjectBase* object) {
    if (!object) return 0;
    RValue v{};
    RValue_InitObject(&v, object);
    LocalValue number;
    if (JS_ToNumber(number.get(), &v) != 0) return 0;
    return RValue_Kind(number.get()) == KIND_INT64 ? double(number->i64) : number->real;
}
