/*
 * Forwards window and input calls to functions installed at run time. Each forwarder checks its
 * own pointer, so a partly filled HostWindow works too.
 */
#include "runner/core/base/host_window.h"

namespace {
// Constant-initialised, so an installer running from another file's static initialiser is safe.
constinit HostWindow g_window{};
using InputClear = void (*)();
constinit InputClear g_clearInput = nullptr;
}  // namespace

bool HostWindow_Install(const HostWindow& window) {
    // Replaces the whole set: an entry left null in the new window drops the function installed
    // before.
    g_window = window;
    return true;
}

void HostWindow_ProcessMessages() {
    if (g_window.processMessages) g_window.processMessages();
}
void HostWindow_PostQuit() {
    if (g_window.postQuit) g_window.postQuit();
}
void* HostWindow_Handle() { return g_window.handle ? g_window.handle() : nullptr; }
// With no function installed the caller gets an empty text, not null.
const char* HostWindow_Caption() { return g_window.caption ? g_window.caption() : ""; }
int HostWindow_BaseWidth() { return g_window.baseWidth ? g_window.baseWidth() : 0; }
int HostWindow_BaseHeight() { return g_window.baseHeight ? g_window.baseHeight() : 0; }

bool HostInput_SetClear(InputClearHook clear) {
    g_clearInput = clear;
    return true;
}
void HostInput_Clear() {
    if (g_clearInput) g_clearInput();
}
