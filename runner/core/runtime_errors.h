#pragma once
// Runtime errors: one formatter (Error_Raise) and one report builder (Error_Display). Once the
// variable tables exist a report is thrown as the engine exception QBVHLException; before that it
// is shown, recorded and ends the game. Main thread only.
#include <cstdint>

struct RValue;
struct RValueString;

// Formats into 1024 bytes (longer texts are cut) and reports. Returns only while errors are
// suppressed (then it only sets errors.whileSuppressed) or when the report is delivered without a
// throw (before the variable tables exist, or while the game is already ending on an error).
void Error_Raise(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Error_Raise of a fixed text; the text is never used as a format.
void Error_RaiseText(const char* text);

// Builds the report of text (header, trace, long text) and throws it, unless noThrow is set or the
// variable tables do not exist yet; then delivers it with Error_ShowAndRecord.
void Error_Display(const char* text, bool end, bool noThrow);
// The delivery without a throw: dialog (unless headless or dialogs are off), input cleared, last
// error recorded, "ERROR!!! :: %s\n" on the debug console, error-occurred flag, and, when the
// game is to end and a game is active, the ending flag, room change -400 and a quit message.
// Nothing while the game is already ending on an error.
void Error_ShowAndRecord(const char* text, bool end);
// Error_ShowAndRecord with the long text recorded as the last error and message as Error_LastText.
void Error_Deliver(const char* message, const char* longText, bool end);

// The error flags are Core_State().errors (runner/core/core_values.h).

// Runs code the game did not write (a debugger's watch expression) so that its errors are only
// noted: while the scope lives errors are suppressed and dialogs are off; at its end the suppressed,
// raised-while-suppressed, occurred and dialog flags are as they were, so the game sees none of them.
class ErrorQuietScope {
public:
    ErrorQuietScope();
    ~ErrorQuietScope();
    ErrorQuietScope(const ErrorQuietScope&) = delete;
    ErrorQuietScope& operator=(const ErrorQuietScope&) = delete;
    // An error was raised inside the scope.
    bool Failed() const;

private:
    bool suppressed_, whileSuppressed_, occurred_, dialogs_;
};

// The message of the last recorded report ("" before the first).
const char* Error_LastText();
// The last error (error_last): the long text of the last recorded report; null before the first.
const RValueString* Error_LastError();
// The last error as a value (undefined before the first report) and its replacement by error_last.
const RValue* Error_LastErrorValue();
void Error_SetLastError(const RValue* text);

// The member-variable name table exists (set while the game data loads); from then on reports are
// thrown. Off until set.
void Error_SetVariableTablesExist(bool exist);
bool Error_VariableTablesExist();
// Runner restart: clears the ending-on-error flag.
void Error_ClearEnding();
