// Null neighbours of the error report: a settable event and code-unit context, a stored room
// change, and the debugger link only when one is installed. Input and the quit request belong to the input and window code.
#include "runner/core/standins/error_context.h"


namespace {
ErrorEventContext g_event;
ErrorCodeUnit g_unit;
bool g_hasUnit = false;
int32_t g_pendingRoom = -1;
bool g_gameActive = false;
ErrorDebuggerHooks g_debugger;
}  // namespace

const ErrorEventContext& ErrorContext_Event() { return g_event; }
void ErrorContext_SetEvent(const ErrorEventContext& context) { g_event = context; }

bool ErrorContext_CodeUnit(ErrorCodeUnit* out) {
    if (g_hasUnit) *out = g_unit;
    return g_hasUnit;
}
void ErrorContext_SetCodeUnit(const ErrorCodeUnit* unit) {
    g_hasUnit = unit != nullptr;
    g_unit = unit ? *unit : ErrorCodeUnit{};
}

void Room_SetPendingChange(int32_t code) { g_pendingRoom = code; }
int32_t Room_PendingChange() { return g_pendingRoom; }
bool Runner_GameActive() { return g_gameActive; }
void Runner_SetGameActive(bool active) { g_gameActive = active; }
bool Debug_IsConnected() { return g_debugger.connected && g_debugger.connected(); }
void Debug_PausedLoopWithError(const char* text) {
    if (g_debugger.pausedLoopWithError) g_debugger.pausedLoopWithError(text);
}
void ErrorContext_InstallDebugger(const ErrorDebuggerHooks& hooks) { g_debugger = hooks; }
