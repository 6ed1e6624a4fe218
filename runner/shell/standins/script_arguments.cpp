// Stand-in: the arguments a caller installed.
#include "runner/shell/standins/script_arguments.h"

namespace {
ScriptArguments* g_current = nullptr;
}

ScriptArguments* ScriptArguments_Current() { return g_current; }
void ScriptArguments_SetCurrent(ScriptArguments* arguments) { g_current = arguments; }
