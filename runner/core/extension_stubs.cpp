/*
 * Two built-ins that ignore their arguments and assign a fixed result sit in a constant table,
 * which one register call hands to the builtin table.
 */
#include "runner/core/extension_stubs.h"

#include "runner/core/builtin_table.h"
#include "runner/core/rvalue.h"

namespace {
// The unused parameters stay because the signature must fit the table's function pointer.
void F_StubReal(RValue* result, QBObjectBase*, QBObjectBase*, int, RValue*) { RValue_AssignReal(result, 0); }
void F_StubString(RValue* result, QBObjectBase*, QBObjectBase*, int, RValue*) { RValue_AssignString(result, ""); }
}  // namespace

constexpr BuiltinFunctionEntry kExtensionStubs[] = {
    {"extension_stubfunc_real", F_StubReal, -1},
    {"extension_stubfunc_string", F_StubString, -1},
};

void ExtensionStubFunctions_Register() {
    Builtin_RegisterRows(kExtensionStubs);
}
