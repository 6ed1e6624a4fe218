/*
 * Hands out the installed context, or a static null one, so callers need no null check.
 */
#include "runner/core/neighbours/script_context.h"

namespace {
ScriptContext g_nullContext;
ScriptContext* g_context = &g_nullContext;
}  // namespace

ScriptContext& ScriptContext_Get() { return *g_context; }
void ScriptContext_Set(ScriptContext* context) { g_context = context ? context : &g_nullContext; }
