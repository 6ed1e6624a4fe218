#pragma once
// Values, comparisons and variable access for game code, all through the runtime: comparisons use
// its epsilon and its rules for values that cannot be compared, variables its access by id.
#include <cstdint>

#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/vhl.h"

namespace game {

LocalValue Num(double d);
LocalValue Text(const char* text);

// ==, !=, <, <=, >, >= as game code means them (equal within the epsilon; an ordering of values that
// cannot be ordered is false; unset operands raise "Cannot compare unset variables").
bool Eq(const RValue& a, const RValue& b);
bool Lt(const RValue& a, const RValue& b);
bool Le(const RValue& a, const RValue& b);
inline bool Ne(const RValue& a, const RValue& b) { return !Eq(a, b); }
inline bool Gt(const RValue& a, const RValue& b) { return Lt(b, a); }
inline bool Ge(const RValue& a, const RValue& b) { return Le(b, a); }
bool Eq(double a, double b);
bool Lt(double a, double b);
inline bool Le(double a, double b) { return !Lt(b, a); }
inline bool Gt(double a, double b) { return Lt(b, a); }
inline bool Ge(double a, double b) { return !Lt(a, b); }

// self.<id>, built-in variables included; Real as a number.
LocalValue Value(QBObjectBase* self, int32_t id);
double Real(QBObjectBase* self, int32_t id);

// global.<id>
LocalValue G(int32_t id);
double GReal(int32_t id);
void SetG(int32_t id, const RValue& value);
void SetG(int32_t id, double value);

// <object>.<id>: read from the object's first live instance ("Unable to find any instance for object
// index ..." when it has none); write to every live instance, strict (the same error when none) or
// quiet (nothing when none).
LocalValue ObjRead(int32_t object, int32_t id);
void ObjSet(int32_t object, int32_t id, const RValue& value, int32_t index = ARRAY_INDEX_WHOLE);
void ObjSetQuiet(int32_t object, int32_t id, const RValue& value, int32_t index = ARRAY_INDEX_WHOLE);
inline double ObjReal(int32_t object, int32_t id) {
    LocalValue v = ObjRead(object, id);
    return RValue_ToReal(v.get());
}

// alarm[n] of an instance.
double Alarm(QBObjectBase* self, int n);
void SetAlarm(QBObjectBase* self, int n, double steps);

}  // namespace game
