#pragma once
// Script-level try/catch/finally: try records on the interpreter's call headers, the pending
// exception value, and the search that unwinds calls to the nearest handler. A value no handler
// takes becomes a runtime error (or, for an engine exception value, the engine exception again).
#include <cstdint>

#include "runner/core/rvalue.h"

class QBObjectBase;
struct VMExecFrame;

// The pending exception and where it resumes are Core_State().exceptions (runner/core/core_values.h).
void Exception_ClearUnwinding();

// Searches the running frames for a try record and sets the unwinding state; without one, throws
// or raises (see the header comment).
void Exception_FindHandler();
// Pending exception = a copy of value, then the search.
void Exception_ThrowValue(const RValue* value);
// Throws a new "ReferenceError" object with message.
void Exception_ThrowReferenceError(const char* message);
// A new Error object in out: class "Error", members "message" (argument 0's text), "name",
// "callstack" ("") and slot 0 holding a {constructor} object.
void Error_Create(const char* name, QBObjectBase* prototype, RValue* out, int argc, RValue* args);

// The internal built-ins of try blocks.
void F_TryHook(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void F_TryUnhook(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void F_Throw(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void F_FinishCatch(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
void F_FinishFinally(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
