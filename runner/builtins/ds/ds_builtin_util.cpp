/*
 * Turns container text into script strings and gives the ds_* handlers shared rules for missing
 * and legacy arguments.
 */
#include "runner/builtins/ds/ds_builtin_util.h"

#include "runner/core/builtin_args.h"
#include "runner/core/memory_manager.h"

void Ds_ResultText(RValue* result, char* text) {
    RValue_InitString(result, text ? text : "");
    // Freed last, because the string result is made from it.
    if (text) VH_FREE(text);
}

bool Ds_LegacyFlag(const RValue* args, int argc) { return argc == 3 && Arg_GetInt32(args, argc, 2) > 0; }

const RValue* Ds_Val(const RValue* args, int argc, int i) {
    // Static, so the returned pointer outlives the call.
    static const RValue kUndefined = {{0}, 0, KIND_UNDEFINED};
    return args && i >= 0 && i < argc ? &args[i] : &kUndefined;
}
