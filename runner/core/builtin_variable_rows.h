#pragma once
// Conventions shared by the rows of the built-in variable table.
#include <cmath>
#include <cstdint>

#include "runner/core/ref_types.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_convert.h"

// Numbers overwrite kind and payload without releasing (destinations hold no counted reference).
inline bool BuiltinVar_OutNumber(RValue* out, double value) {
    out->real = value;
    out->kind = KIND_NUMBER;
    return true;
}
inline bool BuiltinVar_OutFlag(RValue* out, bool on) { return BuiltinVar_OutNumber(out, on ? 1.0 : 0.0); }
inline bool BuiltinVar_OutRef(RValue* out, uint32_t refType, int32_t index) {
    out->i64 = static_cast<int64_t>((uint64_t(refType) << 32) | uint32_t(index));
    out->kind = KIND_REF;
    return true;
}
// Texts and the other released kinds drop what out held first.
inline bool BuiltinVar_OutUndefined(RValue* out) {
    RValue_Release(out);
    out->i64 = 0;
    out->kind = KIND_UNDEFINED;
    return true;
}

// The value read as a real number and rounded to the nearest integer, ties to even.
// Stores value in dst sharing its string record, or, for a value that is not a text, its text.
void BuiltinVar_AssignAsText(RValue* dst, const RValue* value);
inline double BuiltinVar_Rounded(const RValue* value) { return std::nearbyint(RValue_ToReal(value)); }
// Rounded, then compared with 0.5.
inline bool BuiltinVar_AsFlag(const RValue* value) { return BuiltinVar_Rounded(value) > 0.5; }
