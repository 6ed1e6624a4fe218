// Null scripts, extensions and callables: names only, nothing is ever called or rooted.
#include "runner/core/neighbours/script_calls.h"

#include <string>
#include <vector>

#include "runner/core/rvalue.h"
#include "runner/shell/console.h"

namespace {
std::vector<std::string> g_scripts;
std::vector<std::string> g_extensions;
MethodInvokeStandIn g_invoke = nullptr;

int LastIndexOf(const std::vector<std::string>& names, const char* name) {
    // Searches from the end so the latest duplicate wins: with a, b, a the name a gives 2.
    for (int i = int(names.size()) - 1; i >= 0; --i)
        if (names[size_t(i)] == name) return i;
    return -1;
}
}  // namespace

int Script_IndexByName(const char* name) { return name ? LastIndexOf(g_scripts, name) : -1; }
bool Script_Exists(int index) { return index >= 0 && size_t(index) < g_scripts.size(); }
int Extension_FindFunction(const char* name) {
    if (!name) return -1;
    // Searches from the front, so here the earliest duplicate wins: a, b, a gives 0.
    for (size_t i = 0; i < g_extensions.size(); ++i)
        if (g_extensions[i] == name) return int(i);
    return -1;
}
// A null name still takes a slot, which keeps later indexes in step with the order of the calls.
void ScriptNames_Add(const char* name) { g_scripts.emplace_back(name ? name : ""); }
void ExtensionNames_Add(const char* name) { g_extensions.emplace_back(name ? name : ""); }
void ScriptCallNames_Clear() {
    g_scripts.clear();
    g_extensions.clear();
}

// The kind is tested first because obj is read only for an object value.
bool RValue_IsCallable(const RValue* v) { return RValue_Kind(v) == KIND_OBJECT && v->obj != nullptr; }
void Method_SetInvokeStandIn(MethodInvokeStandIn standIn) { g_invoke = standIn; }
void Method_Invoke(RValue* result, QBObjectBase*, QBObjectBase*, const RValue* method, int argc, RValue* args) {
    if (g_invoke) g_invoke(result, method, argc, args);
    else Console_PrintfDebug("scripts not built: method not called\n");
}
