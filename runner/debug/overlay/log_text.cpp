#include "runner/debug/overlay/log_text.h"
#include "runner/debug/overlay/overlay_state.h"

#include <mutex>

#include "runner/core/base/console.h"

namespace {
bool LineEnd(char c) { return c == '\r' || c == '\n'; }
}  // namespace

Mutex& LogText_Mutex() {
    static Mutex mutex("g_ImGuiTextMutex");
    return mutex;
}
const std::string& LogText_Unlocked() { return Overlay_State().logText; }

void LogText_Append(const char* line) {
    if (!line) return;
    std::lock_guard<Mutex> lock(LogText_Mutex());
    std::string& text = Overlay_State().logText;
    text += line;
    if (text.size() <= kLogTextMax) return;
    // Whole lines go: the cut is at the start of the first line that begins after the excess.
    size_t at = text.size() - kLogTextMax;
    while (at < text.size() && !LineEnd(text[at - 1])) ++at;
    if (at > 0 && at < text.size() && LineEnd(text[at]) && text[at] != text[at - 1]) ++at;  // CR LF, LF CR
    text.erase(0, at);
}

void LogText_Clear() {
    std::lock_guard<Mutex> lock(LogText_Mutex());
    Overlay_State().logText.clear();
}

std::string LogText_Get() {
    std::lock_guard<Mutex> lock(LogText_Mutex());
    return Overlay_State().logText;
}

void LogText_InstallConsoleHook() { Console_SetOverlayHook(LogText_Append); }
