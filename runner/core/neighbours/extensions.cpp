// Null extension loader: loads no library and calls nothing, so it always reports that none loaded.
#include "runner/core/neighbours/extensions.h"

#include <string>
#include <vector>

#include "runner/shell/console.h"

bool Extension_LoadFromCandidates(const char* files, const char*, const char*) {
    Console_PrintfDebug("Failed to initialized extension, tried files: %s.\n", files ? files : "");
    return false;
}

namespace {
std::vector<std::string>& ExtensionNames() {
    static std::vector<std::string> names;
    return names;
}
}  // namespace

int Extension_FindFunction(const char* name) {
    if (!name) return -1;
    auto& names = ExtensionNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return int(i);
    return -1;
}
void ExtensionNames_Add(const char* name) { ExtensionNames().emplace_back(name ? name : ""); }
void ExtensionNames_Clear() { ExtensionNames().clear(); }
