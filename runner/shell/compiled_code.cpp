#include "runner/shell/compiled_code.h"

#include "runner/core/stack_trace.h"

namespace {
CompiledCodeProvider g_provider = nullptr;
}  // namespace

void CompiledCode_SetProvider(CompiledCodeProvider provider) { g_provider = provider; }

void CompiledCode_GetDescriptor(CompiledCodeDescriptor* out) {
    *out = CompiledCodeDescriptor{};
    out->traceHead = &g_StackTraceHead;
    if (g_provider) g_provider(out);
}
