/*
 * Formats error texts, delivers finished reports and keeps the last error. A raised error goes
 * from Error_Raise to Error_Display; delivery then shows the dialog, stores the texts and, if the
 * game must end, queues the room change and the quit. The functions share the flags and last-error
 * record in Core_State(), which is how ErrorQuietScope can silence a stretch of code.
 */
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

namespace {
ErrorRecord& LastError() { return Core_State().lastError; }
ErrorFlags& Errors() { return Core_State().errors; }
}  // namespace

ErrorQuietScope::ErrorQuietScope()
    : suppressed_(Errors().suppressed),
      whileSuppressed_(Errors().whileSuppressed),
      occurred_(Errors().occurred),
      dialogs_(Errors().showDialogs) {
    Errors().suppressed = true;
    // Cleared so that Failed() sees only this scope's errors; the destructor puts the outer
    // scope's value back, so scopes can nest.
    Errors().whileSuppressed = false;
    Errors().showDialogs = false;
}

ErrorQuietScope::~ErrorQuietScope() {
    Errors().showDialogs = dialogs_;
    Errors().suppressed = suppressed_;
    Errors().whileSuppressed = whileSuppressed_;
    Errors().occurred = occurred_;
}

bool ErrorQuietScope::Failed() const { return Errors().whileSuppressed; }

void Error_RaiseText(const char* text) { Error_Raise("%s", text ? text : ""); }

void Error_Raise(const char* format, ...) {
    // Tested before any formatting. The caller runs on after this return and needs its own
    // fallback result.
    if (Errors().suppressed) {
        Errors().whileSuppressed = true;
        return;
    }
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (!Errors().suppressed) Error_Display(text, true, false);
}

// Delivery of a report whose message (for Error_LastText) and long text (the last error) differ.
void Error_Deliver(const char* message, const char* longText, bool end) {
    // The flag stays set until Error_ClearEnding, so a second error during shutdown neither opens
    // a dialog nor replaces the recorded one.
    if (Errors().ending) return;
    bool endGame = end || Core_State().options.game.errorsAbort;
    if (!Errors().headless && Errors().showDialogs) {
        // The answer counts only if the game could go on: with end and errorsAbort both false, a
        // true result still ends it.
        bool abort = Error_ShowDialog(longText, !endGame);
        if (!endGame) endGame = abort;
    }
    HostInput_Clear();
    RValue_AssignString(&LastError().value, longText);
    std::snprintf(LastError().message, sizeof LastError().message, "%s", message);
    if (!Errors().suppressed) Console_ErrorDebug("ERROR!!! :: %s\n", longText);
    Errors().occurred = true;
    if (endGame && Runner_GameActive()) {
        Errors().ending = true;
        Room_SetPendingChange(-400);
        HostWindow_PostQuit();
    }
}

void Error_ShowAndRecord(const char* text, bool end) { Error_Deliver(text, text, end); }

const char* Error_LastText() { return LastError().message; }
const RValueString* Error_LastError() {
    const RValue& value = LastError().value;
    // Error_SetLastError may have stored another kind, so str is read only for a string.
    return RValue_Kind(&value) == KIND_STRING ? value.str : nullptr;
}
const RValue* Error_LastErrorValue() { return &LastError().value; }
void Error_SetLastError(const RValue* text) { RValue_Assign(&LastError().value, text); }

void Error_SetVariableTablesExist(bool exist) { LastError().tablesExist = exist; }
bool Error_VariableTablesExist() { return LastError().tablesExist; }
void Error_ClearEnding() { Errors().ending = false; }
