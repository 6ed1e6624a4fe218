#pragma once
// Values to native scalars for compiled code and built-ins. Each reports misuse through the error
// raiser and, when the report returns, answers 0, false or null (a failed string parse answers
// what the parser left).
#include <cstdint>

#include "runner/core/rvalue.h"

bool RValue_ToBool(const RValue* v);
int32_t RValue_ToInt32(const RValue* v);
int64_t RValue_ToInt64(const RValue* v);
double RValue_ToReal(const RValue* v);
void* RValue_ToPointer(const RValue* v);

// The payload when v is a number, else RValue_ToReal.
inline double RValue_AsReal(const RValue* v) { return RValue_Kind(v) == KIND_NUMBER ? v->real : RValue_ToReal(v); }
inline double RValue_AsRealAlt(const RValue* v) { return RValue_AsReal(v); }
inline int64_t RValue_AsInt64(const RValue* v) { return RValue_ToInt64(v); }

// "number", "string", ... for messages; "method" for a method object; "unknown" otherwise.
const char* RValue_KindName(const RValue* v);

// Keyed containers' 64-bit hash: CRC-32 of a string's text, 1 for undefined, an int32's value,
// else the raw payload ("HASH argument is unset" for unset).
uint64_t RValue_Hash(const RValue* v);
// The extension binder's 32-bit hash.
uint32_t RValue_HashAlt(const RValue* v);
