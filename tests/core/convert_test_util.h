#pragma once
// Value makers and error capture for the conversion, text, operator and comparison tests.
#include <string>

#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/rvalue_text.h"
#include "runner/core/core_state.h"

namespace valtest {

inline RValue Make(uint32_t kind, int64_t payload = 0) {
    RValue v{};
    v.i64 = payload;
    v.kind = kind;
    return v;
}
inline RValue Num(double d) {
    RValue v{};
    v.real = d;
    v.kind = KIND_NUMBER;
    return v;
}
inline RValue Bool(double d) {
    RValue v = Num(d);
    v.kind = KIND_BOOL;
    return v;
}
inline RValue I32(int32_t n) {
    RValue v{};
    v.i32 = n;
    v.kind = KIND_INT32;
    return v;
}
inline RValue I64(int64_t n) { return Make(KIND_INT64, n); }
inline RValue Undefined() { return Make(KIND_UNDEFINED); }
inline RValue Unset() { return Make(KIND_UNSET); }
inline RValue Ref(uint32_t type, int32_t index) {
    return Make(KIND_REF, static_cast<int64_t>((uint64_t(type) << 32) | uint32_t(index)));
}
// A string value holding a copy of text; released with the LocalValue.
inline LocalValue Str(const char* text) {
    RValue t;
    RValue_InitString(&t, text);
    LocalValue v(t);
    RValue_Destroy(&t);
    return v;
}

inline std::string TextOf(const RValue& v) {
    ValueText t;
    t.Append(&v);
    return t.Text();
}

// Runs f and gives the error text it raised ("" when it raised none). A raiser that throws is
// caught so the same tests serve once raising throws the engine exception.
template <typename F>
std::string RaisedBy(F&& f) {
    Core_State().errors.occurred = false;
    try {
        f();
    } catch (...) {
    }
    return Core_State().errors.occurred ? Error_LastText() : "";
}

}  // namespace valtest
