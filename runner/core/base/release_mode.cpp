/*
 * Keeps a list of built-in names with two handlers each, filled by declarations and walked on
 * every switch. Declaring only records the pair; the built-in table changes at the next
 * Runner_SetReleaseMode.
 */
#include "runner/core/base/release_mode.h"

#include <string>
#include <vector>

#include "runner/core/core_state.h"
#include "runner/core/core_state.h"

namespace {
struct HandlerPair {
    std::string name;
    BuiltinHandler checked;
    BuiltinHandler unchecked;
};

std::vector<HandlerPair>& Pairs() {
    // Built on first use, so a declaration made during static initialization still finds a live
    // list.
    static std::vector<HandlerPair> pairs;
    return pairs;
}
}  // namespace

void ReleaseMode_DeclareHandlers(const char* name, BuiltinHandler checked, BuiltinHandler unchecked) {
    for (HandlerPair& pair : Pairs()) {
        // A repeated name overwrites its pair, keeping one entry per name.
        if (pair.name == name) {
            pair.checked = checked;
            pair.unchecked = unchecked;
            return;
        }
    }
    Pairs().push_back({name, checked, unchecked});
}

// True selects the checked handlers, false the unchecked ones.
void Runner_SetReleaseMode(bool checks) {
    Core_State().runner.indexChecks = checks;
    Core_State().runner.debugChecks = checks;
    for (const HandlerPair& pair : Pairs())
        Builtin_ReplaceHandler(pair.name.c_str(), checks ? pair.checked : pair.unchecked);
}

bool Runner_IndexChecks() { return Core_State().runner.indexChecks; }
