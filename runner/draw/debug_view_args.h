#pragma once
// Argument reading shared by the debug-view handlers.
#include <cstdint>
#include <functional>

#include "runner/core/rvalue.h"

// Argument i counts as given when the call has it and it is not undefined.
bool DbgArg_Given(const RValue* args, int argc, int i);
bool DbgArg_IsRef(const RValue* v, uint32_t type);
uint32_t DbgArg_RefType(const RValue* v);
// Each debug reference of argument i (one, or every element of an array, in order); a reference the
// reader reports while errors are suppressed is skipped.
void DbgArg_ForEachRef(const RValue* args, int argc, int i, const std::function<void(int32_t)>& fn);
