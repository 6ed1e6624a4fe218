#pragma once
// The arguments of the current script call, until the interpreter's call frames land. The
// stand-in is one array a caller installs (none: no arguments); its size is the larger of the
// passed and declared counts.
#include <cstdint>

struct RValue;

struct ScriptArguments {
    RValue* values = nullptr;
    int32_t count = 0;     // arguments passed
    int32_t capacity = 0;  // slots of values
};

// Null when no script call is running.
ScriptArguments* ScriptArguments_Current();
void ScriptArguments_SetCurrent(ScriptArguments* arguments);
