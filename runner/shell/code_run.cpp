#include "runner/shell/code_run.h"

#include "runner/core/code.h"
#include "runner/core/gc_globals.h"
#include "runner/core/rvalue.h"

namespace {
CodeRunHook g_codeHook = nullptr;
}  // namespace

void Event_SetCodeRunHook(CodeRunHook hook) { g_codeHook = hook; }

void Event_RunCodeIndex(int32_t codeIndex) {
    if (g_codeHook) {
        g_codeHook(codeIndex);
        return;
    }
    CCode* code = Code_GetByIndex(codeIndex);
    if (!code) return;
    RValue result{};
    Code_Execute(Variable_GlobalObject(), Variable_GlobalObject(), code, &result);
    RValue_Release(&result);
}
