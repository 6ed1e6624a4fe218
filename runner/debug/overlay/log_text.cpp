#include "runner/debug/overlay/log_text.h"

#include <mutex>

#include "runner/core/base/console.h"

namespace {
std::string g_text;

bool LineEnd(char c) { return c == '\r' || c == '\n'; }
}  // namespace

Mutex& LogText_Mutex() {
    static Mutex mutex("g_ImGuiTextMutex");
    return mutex;
}
const std::string& LogText_Unlocked() { return g_text; }

void LogText_Append(const char* line) {
    if (!line) return;
    std::lock_guard<Mutex> lock(LogText_Mutex());
    g_text += line;
    if (g_text.size() <= kLogTextMax) return;
    // Whole lines go: the cut is at the start of the first line that begins after the excess.
    size_t at = g_text.size() - kLogTextMax;
    while (at < g_text.size() && !LineEnd(g_text[at - 1])) ++at;
    if (at > 0 && at < g_text.size() && LineEnd(g_text[at]) && g_text[at] != g_text[at - 1]) ++at;  // CR LF, LF CR
    g_text.erase(0, at);
}

void LogText_Clear() {
    std::lock_guard<Mutex> lock(LogText_Mutex());
    g_text.clear();
}

std::string LogText_Get() {
    std::lock_guard<Mutex> lock(LogText_Mutex());
    return g_text;
}

void LogText_InstallConsoleHook() { Console_SetOverlayHook(LogText_Append); }
