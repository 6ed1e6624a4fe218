#include "runner/sys/misc_builtins.h"

#include "runner/core/js_builtins.h"
#include "runner/sys/http_builtins.h"
#include "runner/sys/json_bridge.h"

void MiscFunctions_Register() {
    JS_RegisterBuiltins();
    JsonFunctions_Register();
    HttpFunctions_Register();
}
