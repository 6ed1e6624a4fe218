// Null neighbours of the error report: a settable event and code-unit context, a stored room
// change, and the debugger link only when one is installed. Input and the quit request belong to the input and window code.
#include "runner/core/standins/error_context.h"

#include "runner/core/core_state.h"

namespace {
CoreState& ErrorCore() { return Core_State(); }
}  // namespace

const ErrorEventContext& ErrorContext_Event() { return ErrorCore().errorEvent; }
void ErrorContext_SetEvent(const ErrorEventContext& context) { ErrorCore().errorEvent = context; }

bool ErrorContext_CodeUnit(ErrorCodeUnit* out) {
    if (ErrorCore().hasErrorUnit) *out = ErrorCore().errorUnit;
    return ErrorCore().hasErrorUnit;
}
void ErrorContext_SetCodeUnit(const ErrorCodeUnit* unit) {
    ErrorCore().hasErrorUnit = unit != nullptr;
    ErrorCore().errorUnit = unit ? *unit : ErrorCodeUnit{};
}

void Room_SetPendingChange(int32_t code) { ErrorCore().pendingRoom = code; }
int32_t Room_PendingChange() { return ErrorCore().pendingRoom; }
bool Runner_GameActive() { return ErrorCore().gameActive; }
void Runner_SetGameActive(bool active) { ErrorCore().gameActive = active; }
bool Debug_IsConnected() { return ErrorCore().hooks.errorDebugger.connected && ErrorCore().hooks.errorDebugger.connected(); }
void Debug_PausedLoopWithError(const char* text) {
    if (ErrorCore().hooks.errorDebugger.pausedLoopWithError) ErrorCore().hooks.errorDebugger.pausedLoopWithError(text);
}
void ErrorContext_InstallDebugger(const ErrorDebuggerHooks& hooks) { ErrorCore().hooks.errorDebugger = hooks; }
