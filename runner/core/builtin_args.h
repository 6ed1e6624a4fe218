#pragma once
// Argument readers of built-in handlers. Each takes the handler's contiguous arguments, their count
// and a 0-based argument number; an argument past the count reads as undefined. Misuse is reported
// with the running built-in's name: "incorrect type" messages count arguments from 1, the "::"
// messages from 0. After a report each gives the value its comment names.
#include <cstdint>

class QBObjectBase;
struct RValue;
struct RValueArray;

double Arg_GetReal(const RValue* args, int argc, int i);      // 0
float Arg_GetFloat(const RValue* args, int argc, int i);      // 0; also "-<digit>..." texts
int32_t Arg_GetInt32(const RValue* args, int argc, int i);    // 0
uint32_t Arg_GetUInt32(const RValue* args, int argc, int i);  // 0
int64_t Arg_GetInt64(const RValue* args, int argc, int i);    // 0
bool Arg_GetBool(const RValue* args, int argc, int i);        // false
// A string's text, or another value's text form copied into nursery memory (valid until the
// nursery is cleared); "" after a report.
const char* Arg_GetString(const RValue* args, int argc, int i);
QBObjectBase* Arg_GetStruct(const RValue* args, int argc, int i);  // null
RValueArray* Arg_GetArray(const RValue* args, int argc, int i, bool mustBeMutable);  // null
// A callable value; a function id (number, int32, int64, bool, script ref) becomes a new method
// value in nursery memory. Null after a report.
const RValue* Arg_GetCallable(const RValue* args, int argc, int i, QBObjectBase* self, QBObjectBase* other);
void* Arg_GetPointer(const RValue* args, int argc, int i);  // null
intptr_t Arg_GetNumberOrPointer(const RValue* args, int argc, int i);  // -1
// The whole ref value of refType (callers use its low 32 bits); -1 after a report (none when quiet).
int64_t Arg_GetRefRaw(const RValue* args, int argc, int i, uint32_t refType, bool quiet);
// How the two calls below take a reference argument. All off: the reference's type and its index
// are checked, with a report for either fault.
struct RefArgCheck {
    bool allowInvalid = false;  // the index comes back unchecked (the ref type still is)
    bool quiet = false;         // no reports: a wrong type gives -1, an invalid index comes back as it is
};
// Arg_GetRefRaw's index, checked against 0..max-1 and, with a table, a non-null entry.
int32_t Arg_GetRefIndex(const RValue* args, int argc, int i, uint32_t refType, int32_t max, void* const* table,
                        RefArgCheck check = {});
// Arg_GetRefRaw's index, checked by validator unless none is given.
int32_t Arg_GetRefValidated(const RValue* args, int argc, int i, uint32_t refType, bool (*validator)(int32_t index),
                            RefArgCheck check = {});

// The argument-count check of built-ins: unless ok, raises "<name>() - wrong number of arguments"
// with the running built-in's name and gives false. Built-ins whose texts name something else (an
// alias's shared handler, a quoted name) raise their own.
bool Arg_CountOk(bool ok);
inline bool Arg_CountIs(int argc, int expected) { return Arg_CountOk(argc == expected); }
