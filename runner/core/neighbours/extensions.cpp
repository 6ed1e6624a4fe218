// Null extension loader: loads no library and calls nothing, so it always reports that none loaded.
#include "runner/core/neighbours/extensions.h"

#include "runner/shell/console.h"

bool Extension_LoadFromCandidates(const char* files, const char*, const char*) {
    Console_PrintfDebug("Failed to initialized extension, tried files: %s.\n", files ? files : "");
    return false;
}
