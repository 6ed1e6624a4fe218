// Null start-up state: values are only what callers set; no game file is read to find them.
#include "runner/core/standins/game_header.h"

#include <string>

#include "runner/core/core_state.h"

namespace {
RunnerFacts& HeaderFacts() { return Core_State().runner; }

// Null and empty text both give empty text, so an unknown folder is never mistaken for the root
// "/". "games/demo" becomes "games/demo/", while "games/demo/" is kept as it is.
std::string WithSlash(const char* folder) {
    std::string text = folder ? folder : "";
    if (!text.empty() && text.back() != '/') text += '/';
    return text;
}
}  // namespace

// The pointer leads into the stored string, so a later Runner_SetGameName can invalidate it; copy
// the text to keep it. The folder getters work the same way.
const char* Runner_GetGameName() { return HeaderFacts().name.c_str(); }
void Runner_SetGameName(const char* name) { HeaderFacts().name = name ? name : ""; }
const char* Runner_GetGameFolder() { return HeaderFacts().gameFolder.c_str(); }
void Runner_SetGameFolder(const char* folder) { HeaderFacts().gameFolder = WithSlash(folder); }
const char* Runner_GetWorkingDirectory() { return HeaderFacts().workingDirectory.c_str(); }
void Runner_SetWorkingDirectory(const char* folder) { HeaderFacts().workingDirectory = WithSlash(folder); }
uint32_t Runner_GetWindowFlags() { return HeaderFacts().windowFlags; }
void Runner_SetWindowFlags(uint32_t flags) { HeaderFacts().windowFlags = flags; }
