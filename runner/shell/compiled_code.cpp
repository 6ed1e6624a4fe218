#include "runner/shell/compiled_code.h"

#include "runner/core/stack_trace.h"
#include "runner/core/core_state.h"

namespace {
CompiledCodeProvider g_provider = nullptr;
}  // namespace

void CompiledCode_SetProvider(CompiledCodeProvider provider) { g_provider = provider; }

void CompiledCode_GetDescriptor(CompiledCodeDescriptor* out) {
    *out = CompiledCodeDescriptor{};
    out->traceHead = &Core_State().exec.stackTrace;
    if (g_provider) g_provider(out);
}
