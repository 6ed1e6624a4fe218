/*
 * Turns a callable method value back into a numeric function id. Method_GetIndex asks in a fixed
 * order which source the method carries: a script, a compiled function, a built-in routine, or
 * only a bare id, and the first one set decides the answer. Scripts and built-ins are found by
 * scanning their tables, so the cost grows with the table size.
 */
#include "runner/builtins/method_index.h"

#include "runner/core/builtin_table.h"
#include "runner/core/method.h"
#include "runner/core/script.h"

namespace {
int32_t ScriptIndexWhere(bool (*match)(const CScript*, const CScriptRef*), const CScriptRef* m) {
    for (int i = Script_GetCount() - 1; i >= 0; --i)
        if (const CScript* s = Script_GetByIndex(i); s && match(s, m)) return kScriptIdBase + i;
    return -1;
}

int32_t BuiltinIndexOf(BuiltinHandler handler) {
    // Without this, a null handler would match a table entry that has no handler.
    if (!handler) return -1;
    for (int i = Builtin_Count() - 1; i >= 0; --i)
        if (const BuiltinFunctionEntry* e = Builtin_EntryAt(i); e && e->handler == handler) return i;
    return -1;
}
}  // namespace

int32_t Method_GetIndex(const RValue* value) {
    if (!Method_IsCallable(value)) return -1;
    const auto* m = static_cast<const CScriptRef*>(value->obj);
    if (m->script)
        return ScriptIndexWhere([](const CScript* s, const CScriptRef* f) { return s == f->script; }, m);
    // Only scripts without code can match here, by comparing function addresses.
    if (m->compiled)
        return ScriptIndexWhere([](const CScript* s, const CScriptRef* f) {
            return !s->code && s->compiled && s->compiled->function == reinterpret_cast<const void*>(f->compiled);
        }, m);
    if (m->routine) return BuiltinIndexOf(m->routine);
    // A method made from a bare function id.
    if (m->functionId >= kScriptIdBase) return Script_Exists(m->functionId) ? m->functionId : -1;
    // The bare id is not returned as it stands. If ids 5 and 9 share a handler, both answer 9.
    if (const BuiltinFunctionEntry* e = Builtin_EntryAt(m->functionId)) return BuiltinIndexOf(e->handler);
    return -1;
}
