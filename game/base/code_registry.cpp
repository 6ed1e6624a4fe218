/*
 * Collects the rows that game files register and merges them on demand into one function table
 * sorted by name and two lists of link slots. GameCode_Register stores the rows and drops the
 * merged tables; Build makes them again at the next lookup or when the runner calls Provide.
 * Pointers, references and row numbers taken from the tables hold only until the next
 * registration.
 */
#include "game/base/code_registry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runner/shell/compiled_code.h"

namespace {

struct Registry {
    std::vector<GameCodeRows> files;
    std::vector<VhlFunction> functions;
    std::vector<VhlVariableLink> variables;
    std::vector<VhlVariableLink> builtins;
    bool built = false;
};

// A function-local static exists from its first use, so registrars in other files can run during
// static initialization in whatever order.
Registry& R() {
    static Registry r;
    return r;
}

void Build() {
    Registry& r = R();
    if (r.built) return;
    r.built = true;
    for (const GameCodeRows& f : r.files) {
        r.functions.insert(r.functions.end(), f.functions, f.functions + f.functionCount);
        r.variables.insert(r.variables.end(), f.variables, f.variables + f.variableCount);
        r.builtins.insert(r.builtins.end(), f.builtins, f.builtins + f.builtinCount);
    }
    std::sort(r.functions.begin(), r.functions.end(),
              [](const VhlFunction& a, const VhlFunction& b) { return std::strcmp(a.name, b.name) < 0; });
    // Sorting has put equal names side by side, so comparing neighbours finds every duplicate.
    for (size_t i = 1; i < r.functions.size(); ++i)
        if (std::strcmp(r.functions[i - 1].name, r.functions[i].name) == 0) {
            // Two files defining one function is a build mistake: the table would be ambiguous.
            std::fprintf(stderr, "game code: function %s is registered twice\n", r.functions[i].name);
            std::abort();
        }
}

// Every link slot starts unresolved: a restart resolves them again against the new tables.
void Provide(CompiledCodeDescriptor* out) {
    Build();
    Registry& r = R();
    for (const VhlVariableLink& l : r.variables) *l.id = -1;
    for (const VhlVariableLink& l : r.builtins) *l.id = -1;
    out->variables = r.variables.data();
    out->variableCount = int32_t(r.variables.size());
    out->functionLinks = r.builtins.data();
    out->functionLinkCount = int32_t(r.builtins.size());
    out->functions = r.functions.data();
    out->functionCount = int32_t(r.functions.size());
    out->codeRowsMatchFunctions = true;
}

const bool g_installed = (CompiledCode_SetProvider(Provide), true);

}  // namespace

void GameCode_Register(const GameCodeRows& rows) {
    (void)g_installed;
    // Copies pointers and counts only, so the arrays behind them must outlive the registry.
    R().files.push_back(rows);
    R().built = false;
    R().functions.clear();
    R().variables.clear();
    R().builtins.clear();
}

const std::vector<VhlFunction>& GameCode_Functions() {
    Build();
    return R().functions;
}

int GameCode_FindFunction(const std::string& name) {
    const std::vector<VhlFunction>& f = GameCode_Functions();
    auto it = std::lower_bound(f.begin(), f.end(), name,
                               [](const VhlFunction& a, const std::string& n) { return a.name < n; });
    // lower_bound stops at the first name not less than the wanted one: with rows a and c, looking
    // for b lands on c, which differs, so the result is -1.
    return it != f.end() && it->name == name ? int(it - f.begin()) : -1;
}
