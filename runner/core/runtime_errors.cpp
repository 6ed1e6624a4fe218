#include "runner/core/runtime_errors.h"

#include <cstdarg>
#include <cstdio>

#include "runner/core/base/host_window.h"
#include "runner/core/core_state.h"
#include "runner/core/error_dialog.h"
#include "runner/core/standins/error_context.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_string.h"
#include "runner/core/base/console.h"
#include "runner/core/game_options_state.h"
#include "runner/core/base/console_error.h"

bool g_ErrorsSuppressed = false;
bool g_ErrorWhileSuppressed = false;
bool g_ErrorOccurred = false;
bool g_ErrorEnding = false;
bool g_ShowErrorDialogs = true;
bool g_Headless = false;

namespace {
ErrorRecord& LastError() { return Core_State().lastError; }
}  // namespace

ErrorQuietScope::ErrorQuietScope()
    : suppressed_(g_ErrorsSuppressed),
      whileSuppressed_(g_ErrorWhileSuppressed),
      occurred_(g_ErrorOccurred),
      dialogs_(g_ShowErrorDialogs) {
    g_ErrorsSuppressed = true;
    g_ErrorWhileSuppressed = false;
    g_ShowErrorDialogs = false;
}

ErrorQuietScope::~ErrorQuietScope() {
    g_ShowErrorDialogs = dialogs_;
    g_ErrorsSuppressed = suppressed_;
    g_ErrorWhileSuppressed = whileSuppressed_;
    g_ErrorOccurred = occurred_;
}

void Error_RaiseText(const char* text) { Error_Raise("%s", text ? text : ""); }

void Error_Raise(const char* format, ...) {
    if (g_ErrorsSuppressed) {
        g_ErrorWhileSuppressed = true;
        return;
    }
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (!g_ErrorsSuppressed) Error_Display(text, true, false);
}

// Delivery of a report whose message (for Error_LastText) and long text (the last error) differ.
void Error_Deliver(const char* message, const char* longText, bool end) {
    if (g_ErrorEnding) return;
    bool endGame = end || g_GameOptions.errorsAbort;
    if (!g_Headless && g_ShowErrorDialogs) {
        bool abort = Error_ShowDialog(longText, !endGame);
        if (!endGame) endGame = abort;
    }
    HostInput_Clear();
    RValue_AssignString(&LastError().value, longText);
    std::snprintf(LastError().message, sizeof LastError().message, "%s", message);
    if (!g_ErrorsSuppressed) Console_ErrorDebug("ERROR!!! :: %s\n", longText);
    g_ErrorOccurred = true;
    if (endGame && Runner_GameActive()) {
        g_ErrorEnding = true;
        Room_SetPendingChange(-400);
        HostWindow_PostQuit();
    }
}

void Error_ShowAndRecord(const char* text, bool end) { Error_Deliver(text, text, end); }

const char* Error_LastText() { return LastError().message; }
const RValueString* Error_LastError() {
    const RValue& value = LastError().value;
    return RValue_Kind(&value) == KIND_STRING ? value.str : nullptr;
}
const RValue* Error_LastErrorValue() { return &LastError().value; }
void Error_SetLastError(const RValue* text) { RValue_Assign(&LastError().value, text); }

void Error_SetVariableTablesExist(bool exist) { LastError().tablesExist = exist; }
bool Error_VariableTablesExist() { return LastError().tablesExist; }
void Error_ClearEnding() { g_ErrorEnding = false; }
