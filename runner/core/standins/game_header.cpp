// Null start-up state: values are only what callers set; no game file is read to find them.
#include "runner/core/standins/game_header.h"

#include <string>

namespace {
std::string g_name, g_gameFolder, g_workingDirectory;
uint32_t g_windowFlags = 0;

std::string WithSlash(const char* folder) {
    std::string text = folder ? folder : "";
    if (!text.empty() && text.back() != '/') text += '/';
    return text;
}
}  // namespace

const char* Runner_GetGameName() { return g_name.c_str(); }
void Runner_SetGameName(const char* name) { g_name = name ? name : ""; }
const char* Runner_GetGameFolder() { return g_gameFolder.c_str(); }
void Runner_SetGameFolder(const char* folder) { g_gameFolder = WithSlash(folder); }
const char* Runner_GetWorkingDirectory() { return g_workingDirectory.c_str(); }
void Runner_SetWorkingDirectory(const char* folder) { g_workingDirectory = WithSlash(folder); }
uint32_t Runner_GetWindowFlags() { return g_windowFlags; }
void Runner_SetWindowFlags(uint32_t flags) { g_windowFlags = flags; }
