/*
 * Keeps one process-wide table in which a row's index identifies a function. Rows are only
 * appended, so an index stays valid until the whole table is cleared.
 */
#include "runner/core/compiled_functions.h"

#include <cstring>
#include <vector>

namespace {
std::vector<CompiledFunctionEntry>& Table() {
    // Built on the first call, so registration also works from static initialisers.
    static std::vector<CompiledFunctionEntry> table;
    return table;
}
}  // namespace

int CompiledFunctions_Add(const char* name, void* function, int32_t* idSlot) {
    Table().push_back({name ? name : "", function, idSlot});
    return int(Table().size()) - 1;
}

int CompiledFunctions_Find(const char* name) {
    if (!name) return -1;
    auto& t = Table();
    // Searches backwards, so the latest of several equal names wins; the search by function
    // returns the first match.
    for (int i = int(t.size()) - 1; i >= 0; --i)
        if (std::strcmp(t[size_t(i)].name, name) == 0) return i;
    return -1;
}

const CompiledFunctionEntry* CompiledFunctions_Get(int index) {
    auto& t = Table();
    // The pointer goes stale once a later Add makes the vector reallocate.
    return index >= 0 && size_t(index) < t.size() ? &t[size_t(index)] : nullptr;
}

int CompiledFunctions_FindByFunction(const void* function) {
    if (!function) return -1;
    auto& t = Table();
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i].function == function) return int(i);
    return -1;
}

int CompiledFunctions_Count() { return int(Table().size()); }
void CompiledFunctions_Clear() { Table().clear(); }

bool CompiledFunctions_IsScriptName(const char* name) {
    return name && (std::strncmp(name, "vhl_Script", 10) == 0 || std::strncmp(name, "vhl_GlobalScript", 16) == 0);
}
