// Null implementation: no sandbox yet, so every name is allowed and used unchanged (no redirection
// into the save folder, no allow-lists).
#include "runner/core/neighbours/save_area_path.h"

bool SaveArea_ResolveWritePath(const char* name, std::string* path) {
    if (!name || !*name) return false;
    *path = name;
    return true;
}
