/*
 * Keeps the game's provider in the shell state and runs it again for each descriptor request.
 */
#include "runner/shell/compiled_code.h"

#include "runner/core/stack_trace.h"
#include "runner/shell/shell_state.h"
#include "runner/core/core_state.h"

void CompiledCode_SetProvider(CompiledCodeProvider provider) { Shell_State().hooks.compiledCode = provider; }

void CompiledCode_GetDescriptor(CompiledCodeDescriptor* out) {
    *out = CompiledCodeDescriptor{};
    // Set before the provider runs, which may leave this default or put its own chain head there.
    out->traceHead = &Core_State().exec.stackTrace;
    if (const CompiledCodeProvider provider = Shell_State().hooks.compiledCode) provider(out);
}
