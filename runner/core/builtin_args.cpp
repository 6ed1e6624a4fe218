/*
 * Turns the raw values a handler receives into C++ types, raising a script error when a value does
 * not fit. Every reader gets its value through At, directly or by way of another reader, and then
 * chooses by the value's kind. The numeric readers pass digit-led text and structs to the general
 * RValue conversions. The reference readers are layered: Arg_GetRefRaw checks the reference's
 * type, and Arg_GetRefIndex and Arg_GetRefValidated check the index it gives them. Text and
 * methods made on the way live in nursery memory, so a caller must not keep those pointers.
 */
#include "runner/core/builtin_args.h"

#include <cctype>
#include <cstring>

#include "runner/core/builtin_table.h"
#include "runner/core/method.h"
#include "runner/core/object.h"
#include "runner/core/method_invoke.h"
#include "runner/core/script.h"
#include "runner/core/number_text.h"
#include "runner/core/nursery.h"
#include "runner/core/ref_types.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/rvalue_text.h"
#include "runner/core/runtime_errors.h"

namespace {
// The Object_Kind of room instances, which Arg_GetStruct refuses although they share KIND_OBJECT
// with structs.
constexpr int kInstanceKind = 1;
const RValue kUndefined = {{0}, 0, KIND_UNDEFINED};

// Never gives null, so the readers can look at the kind straight away. A missing argument, a
// negative i and a null args all become the shared undefined value and take the same branch as an
// undefined that was really passed.
const RValue* At(const RValue* args, int argc, int i) { return args && i >= 0 && i < argc ? &args[i] : &kUndefined; }

// For a reference the low half of i64 is the index and the high half the type: 0x0000000200000007
// has index 7 and type 2. An int64 simply loses its high half, so 0x100000005 gives 5.
int32_t Low32(const RValue* v) { return static_cast<int32_t>(v->i64); }
uint32_t RefTypeOf(const RValue* v) { return static_cast<uint32_t>(static_cast<uint64_t>(v->i64) >> 32); }

void TypeError(int i, const RValue* v, const char* expecting) {
    Error_Raise("%s argument %d incorrect type (%s) expecting a %s", Builtin_CurrentName(), i + 1, RValue_KindName(v), expecting);
}

// A string whose text begins with a digit, or a struct: read through the primitive conversion.
bool NeedsConversion(const RValue* v) {
    // Only the first character of a text counts: "12abc" goes on to the conversion, while "-5",
    // ".5", " 5" and "" do not and end as a type error in most numeric readers.
    uint32_t kind = RValue_Kind(v);
    if (kind == KIND_OBJECT) return true;
    if (kind != KIND_STRING) return false;
    const char* text = RValueString_Text(v->str);
    // isdigit is undefined for negative values other than EOF, and a byte above 0x7F is negative
    // where char is signed, hence the cast.
    return std::isdigit(static_cast<unsigned char>(text[0])) != 0;
}

bool IsNegativeDigitText(const RValue* v) {
    if (RValue_Kind(v) != KIND_STRING) return false;
    const char* text = RValueString_Text(v->str);
    // text[1] is read only after a '-', so it is at worst the terminator; "-" alone and "" give
    // false.
    return text[0] == '-' && std::isdigit(static_cast<unsigned char>(text[1]));
}

// Wraps a converted double so that the 32-bit readers can call themselves again on a plain number.
RValue Number(double d) {
    RValue n = {};
    n.real = d;
    n.kind = KIND_NUMBER;
    return n;
}

int64_t TruncToInt64(double d) { return Real_TruncToInt64(d); }
}  // namespace

double Arg_GetReal(const RValue* args, int argc, int i) {
    const RValue* v = At(args, argc, i);
    switch (RValue_Kind(v)) {
    case KIND_NUMBER:
    case KIND_BOOL:
        // Bools keep their value in the same field as numbers.
        return v->real;
    case KIND_INT32:
    case KIND_REF:
        return Low32(v);
    case KIND_INT64:
        // A double is exact for whole numbers only up to 2^53, so 9007199254740993 comes back as
        // 9007199254740992.
        return static_cast<double>(v->i64);
    default:
        if (NeedsConversion(v)) return RValue_ToReal(v);
        TypeError(i, v, "Number (QBGR)");
        return 0;
    }
}

float Arg_GetFloat(const RValue* args, int argc, int i) {
    const RValue* v = At(args, argc, i);
    // Must come before the switch: a string lands in the default branch, where NeedsConversion
    // turns down a leading '-'. "-3.5" is therefore read here, while Arg_GetReal reports it.
    if (IsNegativeDigitText(v)) return static_cast<float>(RValue_ToReal(v));
    switch (RValue_Kind(v)) {
    case KIND_NUMBER:
    case KIND_BOOL:
        return static_cast<float>(v->real);
    case KIND_INT32:
    case KIND_REF:
        // Whole numbers above 2^24 may round: 16777217 becomes 16777216.
        return static_cast<float>(Low32(v));
    case KIND_INT64:
        return static_cast<float>(v->i64);
    default:
        if (NeedsConversion(v)) return static_cast<float>(RValue_ToReal(v));
        TypeError(i, v, "Number (QBGF)");
        return 0;
    }
}

int32_t Arg_GetInt32(const RValue* args, int argc, int i) {
    const RValue* v = At(args, argc, i);
    switch (RValue_Kind(v)) {
    case KIND_NUMBER:
    case KIND_BOOL:
        // Goes through 64 bits and keeps the low 32, so a number past the int32 range wraps:
        // 4294967295.0 gives -1.
        return static_cast<int32_t>(TruncToInt64(v->real));
    case KIND_INT32:
    case KIND_INT64:
    case KIND_REF:
        return Low32(v);
    default:
        if (NeedsConversion(v)) {
            // The second call sees a KIND_NUMBER as its only argument, so it goes no deeper, and
            // converted text is cut to 32 bits exactly as a number is.
            RValue n = Number(RValue_ToReal(v));
            return Arg_GetInt32(&n, 1, 0);
        }
        TypeError(i, v, "Number (QBGI32)");
        return 0;
    }
}

uint32_t Arg_GetUInt32(const RValue* args, int argc, int i) {
    const RValue* v = At(args, argc, i);
    switch (RValue_Kind(v)) {
    case KIND_NUMBER:
    case KIND_BOOL:
        // A negative number takes the 32-bit route and then wraps, so -1.0 gives 4294967295. The
        // others take the 64-bit route, which keeps values above the int32 range, such as
        // 3000000000.0, intact.
        if (v->real < 0) return static_cast<uint32_t>(Real_TruncToInt32(v->real));
        return static_cast<uint32_t>(TruncToInt64(v->real));
    case KIND_INT32:
    case KIND_INT64:
    case KIND_REF:
        return static_cast<uint32_t>(Low32(v));
    default:
        if (NeedsConversion(v)) {
            RValue n = Number(RValue_ToReal(v));
            return Arg_GetUInt32(&n, 1, 0);
        }
        TypeError(i, v, "Number (QBGU32)");
        return 0;
    }
}

int64_t Arg_GetInt64(const RValue* args, int argc, int i) {
    const RValue* v = At(args, argc, i);
    switch (RValue_Kind(v)) {
    case KIND_NUMBER:
    case KIND_BOOL:
        return TruncToInt64(v->real);
    case KIND_INT32:
    case KIND_REF:
        return Low32(v);
    case KIND_INT64:
        return v->i64;
    default:
        // Unlike the 32-bit readers, this takes the integer conversion directly, with no double in
        // between.
        if (NeedsConversion(v)) return RValue_ToInt64(v);
        TypeError(i, v, "Number");
        return 0;
    }
}

bool Arg_GetBool(const RValue* args, int argc, int i) {
    const RValue* v = At(args, argc, i);
    switch (RValue_Kind(v)) {
    case KIND_NUMBER:
        // The threshold is strict: 0.5 and every negative number are false, 0.51 is true, and NaN
        // compares false.
        return v->real > 0.5;
    case KIND_BOOL:
        return v->real != 0;  // NaN is true
    case KIND_PTR:
    case KIND_OBJECT:
        return v->ptr != nullptr;
    case KIND_INT32:
    case KIND_REF:
        // Only a positive value is true, so a reference with index 0 reads as false.
        return Low32(v) > 0;
    case KIND_INT64:
        return v->i64 > 0;
    // A missing argument therefore reads as false with no report, unlike in the numeric readers.
    case KIND_UNDEFINED:
        return false;
    default:
        // Strings end here, digits or not, since this reader has no text conversion.
        TypeError(i, v, "Boolean (QBGB)");
        return false;
    }
}

const char* Arg_GetString(const RValue* args, int argc, int i) {
    const RValue* v = At(args, argc, i);
    switch (RValue_Kind(v)) {
    case KIND_STRING:
        // No copy is made for a string; its own text is handed back, so it is good only as long as
        // that string is.
        return RValueString_Text(v->str);
    case KIND_NUMBER:
    case KIND_ARRAY:
    case KIND_PTR:
    case KIND_UNDEFINED:
    case KIND_OBJECT:
    case KIND_INT32:
    case KIND_INT64:
    case KIND_BOOL:
    case KIND_REF: {
        ValueText text;
        text.Append(v);
        size_t n = text.Length();
        // The local ValueText is destroyed on return, so its text is moved to memory that outlives
        // the call, with one byte more for the terminator.
        char* copy = static_cast<char*>(Nursery_Alloc(static_cast<int>(n + 1)));
        // A failed allocation gives "" without a report.
        if (!copy) return "";
        std::memcpy(copy, text.Text(), n + 1);
        return copy;
    }
    default:
        TypeError(i, v, "String (QBGS)");
        return "";
    }
}

QBObjectBase* Arg_GetStruct(const RValue* args, int argc, int i) {
    const RValue* v = At(args, argc, i);
    // The null test comes before Object_Kind, which would otherwise be asked about no object.
    if (v->kind == KIND_OBJECT && v->obj && Object_Kind(v->obj) != kInstanceKind) return v->obj;
    Error_Raise("%s argument %d incorrect type (%s) needs to be a struct", Builtin_CurrentName(), i + 1, RValue_KindName(v));
    return nullptr;
}

RValueArray* Arg_GetArray(const RValue* args, int argc, int i, bool mustBeMutable) {
    const RValue* v = At(args, argc, i);
    if (RValue_Kind(v) != KIND_ARRAY) {
        Error_Raise("%s :: argument %d is not an array", Builtin_CurrentName(), i);
        return nullptr;
    }
    // An array value with a null pointer passes this test and comes back as null without a report,
    // so callers must expect null even then.
    if (mustBeMutable && v->arr && (v->arr->flags & ARRAY_FLAG_IMMUTABLE)) {
        Error_Raise("%s :: argument %d cannot be an immutable array", Builtin_CurrentName(), i);
        return nullptr;
    }
    return v->arr;
}

const RValue* Arg_GetCallable(const RValue* args, int argc, int i, QBObjectBase*, QBObjectBase*) {
    const RValue* v = At(args, argc, i);
    uint32_t kind = v->kind;
    // A bool counts as an id like the numeric kinds. References of a type other than script are
    // left to RValue_IsCallable below.
    bool isId = kind == KIND_NUMBER || kind == KIND_INT32 || kind == KIND_INT64 || kind == KIND_BOOL ||
                (RValue_Kind(v) == KIND_REF && RefTypeOf(v) == kRefTypeScript);
    if (isId) {
        // The method value is returned by pointer, so it cannot be a local; a failed allocation
        // gives null without a report.
        RValue* method = static_cast<RValue*>(Nursery_Alloc(sizeof(RValue)));
        if (!method) return nullptr;
        RValue id = Number(RValue_ToReal(v));
        Method_Create(method, &id, nullptr);
        return method;
    }
    if (RValue_IsCallable(v)) return v;
    Error_Raise("%s :: argument %d is neither a method or a function", Builtin_CurrentName(), i);
    return nullptr;
}

void* Arg_GetPointer(const RValue* args, int argc, int i) {
    const RValue* v = At(args, argc, i);
    // A null result is ambiguous: it may be the argument's own null pointer or follow a report.
    if (RValue_Kind(v) == KIND_PTR) return v->ptr;
    TypeError(i, v, "Pointer");
    return nullptr;
}

intptr_t Arg_GetNumberOrPointer(const RValue* args, int argc, int i) {
    const RValue* v = At(args, argc, i);
    switch (RValue_Kind(v)) {
    case KIND_NUMBER:
        // Bools and digit-led texts have no case here, so unlike in Arg_GetInt64 they are
        // reported.
        return static_cast<intptr_t>(TruncToInt64(v->real));
    case KIND_PTR:
    case KIND_INT64:
        return static_cast<intptr_t>(v->i64);
    case KIND_INT32:
    case KIND_REF:
        return Low32(v);
    default:
        TypeError(i, v, "Number or Pointer");
        return -1;
    }
}

int64_t Arg_GetRefRaw(const RValue* args, int argc, int i, uint32_t refType, bool quiet) {
    const RValue* v = At(args, argc, i);
    switch (RValue_Kind(v)) {
    case KIND_REF:
        // The type stays in the high half; the index readers below drop it by casting to int32.
        if (RefTypeOf(v) == refType) return v->i64;
        if (!quiet)
            Error_Raise("%s argument %d incorrect type (%s) expecting a %s", Builtin_CurrentName(), i + 1,
                        RefType_GetName(RefTypeOf(v)), RefType_GetName(refType));
        // Cut to 32 bits this is still -1, which the range check in Arg_GetRefIndex rejects.
        return -1;
    // Caught here so that the message names the wanted reference type, and so that a struct is not
    // converted to a number by Arg_GetInt32.
    case KIND_UNDEFINED:
    case KIND_OBJECT:
        if (!quiet) TypeError(i, v, RefType_GetName(refType));
        return -1;
    default:
        // A bare number carries no type and passes as an index of whatever type was asked for: 7
        // is taken as index 7.
        return Arg_GetInt32(args, argc, i);
    }
}

int32_t Arg_GetRefIndex(const RValue* args, int argc, int i, uint32_t refType, int32_t max, void* const* table,
                        RefArgCheck check) {
    int32_t index = static_cast<int32_t>(Arg_GetRefRaw(args, argc, i, refType, check.quiet));
    // Skips only the index check; a wrong type has already been dealt with in Arg_GetRefRaw.
    if (check.allowInvalid) return index;
    // The bounds must be tested before the table is read. With max 3 the indexes 0 to 2 reach
    // table[index], and 3 or -1 stops short of it.
    bool valid = index >= 0 && index < max && (!table || table[index]);
    if (!valid && !check.quiet)
        Error_Raise("%s argument %d invalid reference to (%s) - requested %d max is %d", Builtin_CurrentName(), i + 1,
                    RefType_GetName(refType), index, max);
    return index;
}

int32_t Arg_GetRefValidated(const RValue* args, int argc, int i, uint32_t refType, bool (*validator)(int32_t index),
                            RefArgCheck check) {
    int32_t index = static_cast<int32_t>(Arg_GetRefRaw(args, argc, i, refType, check.quiet));
    if (check.allowInvalid || !validator) return index;
    // No range check comes first, so the validator must cope with any index, -1 included.
    if (!validator(index) && !check.quiet)
        Error_Raise("%s argument %d invalid reference to (%s) - requested %d", Builtin_CurrentName(), i + 1,
                    RefType_GetName(refType), index);
    return index;
}
