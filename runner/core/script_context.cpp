/*
 * Answers three questions about the running code from the core state: which instance runs, which
 * statics it uses, and which built-in a name means, with g_Core holding the context that is asked.
 */
#include "runner/core/script_context.h"

#include <cstring>

#include "runner/core/builtin_table.h"
#include "runner/core/code.h"
#include "runner/core/core_state.h"
#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"
#include "runner/core/method.h"
#include "runner/core/object.h"
#include "runner/core/rvalue_array.h"

int32_t ScriptContext::CurrentInstanceId() {
    // The running self is the owner token; it is compared, never followed, since array_set_owner
    // may have set a token that names no object.
    struct Search {
        uint64_t token;
        int32_t id;
    } search{Core_State().arrays.owner, -1};
    if (!search.token) return -1;
    Instance_ForEachMapped(
        [](CInstance* i, void* context) {
            auto* s = static_cast<Search*>(context);
            // The test on id keeps the first match, since the walk goes on over the remaining
            // instances.
            if (s->id < 0 && Array_OwnerToken(i) == s->token) s->id = i->id;
        },
        &search);
    return search.id;
}

QBObjectBase* ScriptContext::CurrentStatics() { return Core_State().exec.currentCode ? Core_State().exec.currentCode->GetStatics() : nullptr; }

bool ScriptContext::BindBuiltinFunction(const char* name, RValue* out) {
    if (!name) return false;
    for (int i = 0; i < Builtin_Count(); ++i) {
        const BuiltinFunctionEntry* e = Builtin_EntryAt(i);
        if (e->name && std::strcmp(e->name, name) == 0) {
            RValue id{};
            // The table index is the function id, below the script range, so Script_CallById sends
            // it to the built-in table.
            id.real = i;
            id.kind = KIND_NUMBER;
            Method_Create(out, &id, nullptr);
            return true;
        }
    }
    return false;
}

ScriptContext& ScriptContext_Get() { return *g_Core.context; }
// The pointer is kept as given, so an installed context must stay alive until it is replaced.
void ScriptContext_Set(ScriptContext* context) { g_Core.context = context ? context : &g_Core.defaultContext; }
