/*
 * Registers the "Misc.." built-ins group by group, leaving the rows themselves to each group's own
 * register function.
 */
#include "runner/sys/misc_builtins.h"

#include "runner/core/js_builtins.h"
#include "runner/sys/http_builtins.h"
#include "runner/core/json/json_bridge.h"
#include "runner/sys/system_functions.h"

void MiscFunctions_Register() {
    JS_RegisterBuiltins();
    JsonFunctions_Register();
    HttpFunctions_Register();
    SystemFunctions_RegisterMisc();
}
