// One event on an instance through the runner's dispatch, or through a hook tests set.
#include "runner/shell/event_perform.h"

#include "runner/core/code.h"
#include "runner/core/gc_globals.h"
#include "runner/core/instance.h"
#include "runner/core/rvalue.h"
#include "runner/shell/event_dispatch.h"
#include "runner/core/object_table.h"

namespace {
EventPerformHook g_hook = nullptr;
CodeRunHook g_codeHook = nullptr;
}  // namespace

void Event_SetPerformHook(EventPerformHook hook) { g_hook = hook; }
void Event_SetCodeRunHook(CodeRunHook hook) { g_codeHook = hook; }

void Event_Perform(CInstance* self, CInstance* other, int32_t type, int32_t number) {
    if (!self || !self->object) return;
    // The found event only gates the call: PerformEvent and the hook receive the type and number,
    // not this pointer. other is passed on unchecked, so it may be null there.
    CEvent* e = self->object->FindEvent(type, number);
    if (!e) return;
    if (g_hook) {
        g_hook(self, other, type, number);
        return;
    }
    PerformEvent(self, other, type, number);
}

// With a hook set, the index is handed over before any lookup, so it need not name loaded code.
void Event_RunCodeIndex(int32_t codeIndex) {
    if (g_codeHook) {
        g_codeHook(codeIndex);
        return;
    }
    CCode* code = Code_GetByIndex(codeIndex);
    if (!code) return;
    RValue result{};
    // The unit runs with the global object as both self and other. Its return value is not used,
    // but it must still be released or whatever it holds would leak.
    Code_Execute(Variable_GlobalObject(), Variable_GlobalObject(), code, &result);
    RValue_Release(&result);
}
