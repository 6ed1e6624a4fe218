#pragma once
// The built-in function table: rows registered by name at start-up, called by index through the
// call gate. Function ids: 0..count-1 built-ins, 100000 + n script n, 500000 + n extension function n.
#include <cstdint>

class QBObjectBase;
struct RValue;

using BuiltinHandler = void (*)(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);

// Defines or declares a handler that uses only some of the gate's arguments.
#define BUILTIN_HANDLER(name)                                                                          \
    void name([[maybe_unused]] RValue* result, [[maybe_unused]] QBObjectBase* self,                  \
              [[maybe_unused]] QBObjectBase* other, [[maybe_unused]] int argc, [[maybe_unused]] RValue* args)

struct BuiltinFunctionEntry {
    const char* name;  // the caller's text, not copied
    BuiltinHandler handler;
    int argCount;  // -1: any number
};

constexpr int kFunctionIdScriptBase = 100000;
constexpr int kFunctionIdExtensionBase = 500000;

// Appends one row (no duplicate check): the step Builtin_RegisterRows takes for each row, and what
// tests use for a handler of their own.
void Builtin_Register(const char* name, BuiltinHandler handler, int argCount);
// Appends rows in table order, the way every area registers its built-ins. A row without a handler
// keeps its name and id (compiled code links by name) and raises "not available" when called.
void Builtin_RegisterRows(const BuiltinFunctionEntry* rows, int count);
template <int N>
void Builtin_RegisterRows(const BuiltinFunctionEntry (&rows)[N]) {
    Builtin_RegisterRows(rows, N);
}
// The first row named exactly name gets handler; nothing when there is none.
void Builtin_ReplaceHandler(const char* name, BuiltinHandler handler);
// Fills the outputs for 0 <= index < count; leaves them untouched otherwise.
void Builtin_GetEntry(int index, const char** name, BuiltinHandler* handler, int* argCount);
int Builtin_Count();
// The row at index, null outside the table (valid until the next registration).
const BuiltinFunctionEntry* Builtin_EntryAt(int index);
// The entry's name, or "Unknown Function" for null.
const char* Builtin_NameOf(const BuiltinFunctionEntry* entry);
// Frees the table; count and capacity become 0.
void Builtin_FreeTable();
// Resolves name to a function id, preferring a script over an extension function over a built-in.
// False (id -1) when nothing has that name.
bool Function_ResolveName(const char* name, int* id);

// Name of the running built-in for messages ("Unknown Function" outside the gate).
const char* Builtin_CurrentName();

// The call gate: copies the argument values (no references taken), releases the result and sets
// it undefined, runs the handler as the current built-in and returns result. An index outside the
// table raises "Unknown built-in function %d" and leaves the result undefined.
RValue* Builtin_CallByIndex(QBObjectBase* self, QBObjectBase* other, RValue* result, int argc, int index, RValue** args);
// Runs entry's handler as the current built-in (every call of a built-in goes through here). A
// handler whose container cannot grow (std::bad_alloc, std::length_error) raises "Memory allocation
// failed: %s() could not get the memory it asked for" instead of ending the process.
void Builtin_RunEntry(const BuiltinFunctionEntry* entry, RValue* result, QBObjectBase* self, QBObjectBase* other,
                      int argc, RValue* args);

// Handler of a row whose subsystem is not in this runner yet: the row keeps its name and id (compiled
// code links by name) and a call raises "%s() is not available in this runner yet".
void Builtin_Unavailable(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);

// Raises "%s() must be called in an instance context" unless self is an instance.
void Builtin_CheckInstanceContext(QBObjectBase* self);
