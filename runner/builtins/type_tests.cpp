// The is_* tests, typeof and the bool, int64, real and ptr conversions.
#include <cmath>

#include "runner/builtins/type_builtins.h"
#include "runner/core/js_convert.h"
#include "runner/core/method_invoke.h"
#include "runner/core/number_text.h"
#include "runner/core/object.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/core_state.h"

namespace {
// Lets handlers look at their first argument without testing argc; it is const because all calls
// share it.
const RValue kUndefinedArg = {{0}, 0, KIND_UNDEFINED};

// The first argument (undefined when none was passed).
const RValue* Arg0(int argc, const RValue* args) { return argc > 0 ? &args[0] : &kUndefinedArg; }

// The whole 32-bit kind word: a value carrying marks in the high bits is none of the plain kinds.
bool KindWordIs(int argc, const RValue* args, uint32_t kind) { return Arg0(argc, args)->kind == kind; }

// Reads v as a real with errors suppressed: a value that cannot convert raises nothing.
double QuietReal(const RValue* v) {
    // Restoring in a destructor puts both flags back even if the conversion throws. The second
    // flag is restored too, so an error during this quiet read is not reported to code outside it.
    struct Saved {
        bool suppressed = Core_State().errors.suppressed;
        bool occurred = Core_State().errors.whileSuppressed;
        ~Saved() {
            Core_State().errors.suppressed = suppressed;
            Core_State().errors.whileSuppressed = occurred;
        }
    } saved;
    // Has to come after saved is built, which records the previous setting.
    Core_State().errors.suppressed = true;
    return RValue_ToReal(v);
}

// Tells whether a conversion raised an error that came back (suppressed, or delivered without a
// throw): the built-in's result then stays undefined. The flags' earlier state is kept.
class RaiseWatch {
public:
    RaiseWatch() : m_occurred(Core_State().errors.occurred), m_whileSuppressed(Core_State().errors.whileSuppressed) {
        // Both flags are cleared so that Raised sees only errors from after this point.
        Core_State().errors.occurred = Core_State().errors.whileSuppressed = false;
    }
    RaiseWatch(const RaiseWatch&) = delete;
    RaiseWatch& operator=(const RaiseWatch&) = delete;
    ~RaiseWatch() {
        // The old state is merged back with "or", so an error noted before the watch is kept and
        // one raised during it stays visible too. If the flag was true before and the conversion
        // succeeds, it goes from false back to true here.
        Core_State().errors.occurred = Core_State().errors.occurred || m_occurred;
        Core_State().errors.whileSuppressed = Core_State().errors.whileSuppressed || m_whileSuppressed;
    }
    bool Raised() const { return Core_State().errors.occurred || Core_State().errors.whileSuppressed; }

private:
    bool m_occurred;
    bool m_whileSuppressed;
};
}  // namespace

void F_IsBool(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) { Builtin_SetBool(result, KindWordIs(argc, args, KIND_BOOL)); }
// Only KIND_NUMBER counts, so an int32, int64 or bool value is not real here although is_numeric
// accepts it.
void F_IsReal(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) { Builtin_SetBool(result, KindWordIs(argc, args, KIND_NUMBER)); }
void F_IsString(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) { Builtin_SetBool(result, KindWordIs(argc, args, KIND_STRING)); }
void F_IsArray(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) { Builtin_SetBool(result, KindWordIs(argc, args, KIND_ARRAY)); }
void F_IsPtr(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) { Builtin_SetBool(result, KindWordIs(argc, args, KIND_PTR)); }
void F_IsUndefined(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) { Builtin_SetBool(result, KindWordIs(argc, args, KIND_UNDEFINED)); }
void F_IsInt32(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) { Builtin_SetBool(result, KindWordIs(argc, args, KIND_INT32)); }
void F_IsInt64(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) { Builtin_SetBool(result, KindWordIs(argc, args, KIND_INT64)); }
// Unlike the tests above, this compares the result of RValue_Kind and not the whole kind word.
void F_IsHandle(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) { Builtin_SetBool(result, RValue_Kind(Arg0(argc, args)) == KIND_REF); }

void F_IsNumeric(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    const uint32_t k = RValue_Kind(Arg0(argc, args));
    // Bools and references count as numeric, while pointers and strings holding digits do not.
    Builtin_SetBool(result, k == KIND_NUMBER || k == KIND_INT32 || k == KIND_INT64 || k == KIND_BOOL || k == KIND_REF);
}

void F_IsStruct(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    const RValue* v = Arg0(argc, args);
    // Instances share KIND_OBJECT with structs and are excluded by their object kind. Methods,
    // accessors and weak references therefore count as structs. The null test must come before the
    // object's kind is read.
    Builtin_SetBool(result, v->kind == KIND_OBJECT && v->obj && v->obj->kind != OBJECT_KIND_INSTANCE);
}

void F_IsMethod(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    const RValue* v = Arg0(argc, args);
    // The kind test comes first, so a function given as a plain number is not a method;
    // is_callable leaves the whole decision to RValue_IsCallable.
    Builtin_SetBool(result, v->kind == KIND_OBJECT && JS_IsCallable(v));
}

void F_IsCallable(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    Builtin_SetBool(result, RValue_IsCallable(Arg0(argc, args)));
}

// Answers whether the value fails to be a number, which is wider than a floating-point NaN test:
// text that does not parse, arrays, structs and undefined are all true.
void F_IsNaN(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    const RValue* v = Arg0(argc, args);
    switch (v->kind) {
    case KIND_STRING: {
        const char* text = v->str ? RValueString_Text(v->str) : nullptr;
        double ignored = 0;
        // Only the success of the parse matters, so "12" gives false and "abc" gives true. Null
        // and empty text are settled before the parser is called.
        Builtin_SetBool(result, !text || !*text || !String_ToNumber(text, &ignored));
        return;
    }
    // These kinds are answered from the kind alone, with no conversion attempted.
    case KIND_ARRAY:
    case KIND_UNDEFINED:
    case KIND_OBJECT:
        Builtin_SetBool(result, true);
        return;
    default:
        Builtin_SetBool(result, std::isnan(QuietReal(v)));
    }
}

void F_IsInfinity(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    // Every kind goes through the quiet conversion here, so strings get no separate parse as they
    // do in is_nan.
    Builtin_SetBool(result, std::isinf(QuietReal(Arg0(argc, args))));
}

void F_ValueTypeOf(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    const RValue* v = Arg0(argc, args);
    if (RValue_Kind(v) == KIND_UNSET) {
        // When the raise returns, result is left untouched and no type name is assigned.
        Error_Raise("typeof : argument is unset");
        return;
    }
    RValue_AssignString(result, RValue_KindName(v));
}

void F_Real(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    const RValue* v = Arg0(argc, args);
    // A number keeps its exact bits (NaN payloads included).
    RaiseWatch watch;
    // The watch must exist before this conversion, or an error raised by it could not be told from
    // an earlier one.
    const double d = RValue_Kind(v) == KIND_NUMBER ? v->real : RValue_ToReal(v);
    if (!watch.Raised()) RValue_AssignReal(result, d);
}

void F_Bool(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RaiseWatch watch;
    const bool b = RValue_ToBool(Arg0(argc, args));
    // On an error b has no meaning, so result is left as it was instead of becoming false.
    if (!watch.Raised()) Builtin_SetBool(result, b);
}

void F_Int64(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RaiseWatch watch;
    const int64_t n = RValue_ToInt64(Arg0(argc, args));
    // The value is stored only after this test, so a failed conversion cannot appear as a valid
    // integer.
    if (watch.Raised()) return;
    result->i64 = n;
    result->flags = 0;
    result->kind = KIND_INT64;
}

void F_Ptr(RValue* result, QBObjectBase*, QBObjectBase*, int argc, RValue* args) {
    RaiseWatch watch;
    void* p = RValue_ToPointer(Arg0(argc, args));
    if (watch.Raised()) return;
    // The payload, flags and kind are written together, because the kind decides how later readers
    // interpret the payload.
    result->ptr = p;
    result->flags = 0;
    result->kind = KIND_PTR;
}
