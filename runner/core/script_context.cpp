#include "runner/core/script_context.h"

#include <cstring>

#include "runner/core/builtin_table.h"
#include "runner/core/code.h"
#include "runner/core/method.h"
#include "runner/core/standins/instance_world.h"
#include "runner/core/object.h"

namespace {
ScriptContext g_defaultContext;
ScriptContext* g_context = &g_defaultContext;
}  // namespace

int32_t ScriptContext::CurrentInstanceId() {
    QBObjectBase* self = g_CurrentOwner;
    return self && self->kind == OBJECT_KIND_INSTANCE ? InstanceWorld_Get().Id(self) : -1;
}

QBObjectBase* ScriptContext::CurrentStatics() { return g_CurrentCode ? g_CurrentCode->GetStatics() : nullptr; }

bool ScriptContext::BindBuiltinFunction(const char* name, RValue* out) {
    if (!name) return false;
    for (int i = 0; i < Builtin_Count(); ++i) {
        const BuiltinFunctionEntry* e = Builtin_EntryAt(i);
        if (e->name && std::strcmp(e->name, name) == 0) {
            RValue id{};
            id.real = i;
            id.kind = KIND_NUMBER;
            Method_Create(out, &id, nullptr);
            return true;
        }
    }
    return false;
}

ScriptContext& ScriptContext_Get() { return *g_context; }
void ScriptContext_Set(ScriptContext* context) { g_context = context ? context : &g_defaultContext; }
