/*
 * Runs one code unit outside events, either through the installed hook or directly on the global
 * object; an index without code does nothing.
 */
#include "runner/shell/code_run.h"

#include "runner/core/code.h"
#include "runner/core/gc_globals.h"
#include "runner/core/rvalue.h"
#include "runner/shell/shell_state.h"

void Event_SetCodeRunHook(CodeRunHook hook) { Shell_State().hooks.codeRun = hook; }

void Event_RunCodeIndex(int32_t codeIndex) {
    if (const CodeRunHook hook = Shell_State().hooks.codeRun) {
        hook(codeIndex);
        return;
    }
    CCode* code = Code_GetByIndex(codeIndex);
    if (!code) return;
    RValue result{};
    Code_Execute(Variable_GlobalObject(), Variable_GlobalObject(), code, &result);
    // Nobody reads the result, but whatever value the code returned must still be released.
    RValue_Release(&result);
}
