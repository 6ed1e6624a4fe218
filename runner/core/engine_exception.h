#pragma once
// The engine exception: a native exception carrying one script value. Runtime errors throw it with
// a "QBVHLException" struct (members "message", "longMessage", "script", "line", "stacktrace");
// the runner's outer catch sites hand it to Exception_HandleUncaught.
#include <string>
#include <vector>

#include "runner/core/rvalue.h"

class QBObjectBase;

class QBVHLException {
public:
    // Holds a copy of value with its own reference.
    explicit QBVHLException(const RValue& value) noexcept { RValue_CopyInit(&m_value, &value); }
    QBVHLException(const QBVHLException& other) noexcept { RValue_CopyInit(&m_value, &other.m_value); }
    QBVHLException& operator=(const QBVHLException&) = delete;
    ~QBVHLException() { RValue_Destroy(&m_value); }
    const RValue& Value() const { return m_value; }

private:
    RValue m_value;
};

// A new engine exception value in out: a struct of class "QBVHLException" with its own shared
// prototype "[[QBVHLException]]" and the members in this order: message, longMessage, script
// ("unknown" for null), line, stacktrace (one string per frame text, innermost first).
void QBVHLException_Create(RValue* out, const char* message, const char* longMessage, const char* scriptName, int line,
                           const std::vector<std::string>& frames);
// Creates the value and throws it.
[[noreturn]] void QBVHLException_Throw(const char* message, const char* longMessage, const char* scriptName, int line,
                                       const std::vector<std::string>& frames);

// The uncaught report: a line of 92 '#', the long message, the same line again, then each
// stack-trace text on its own line.
std::string Exception_UncaughtText(const char* longMessage, const std::vector<std::string>& stacktrace);
// The text shown for an uncaught value: the report above for a "QBVHLException" struct, else the
// value's text form and a line end.
std::string Exception_UncaughtValueText(const RValue* value);
// Exit code for an uncaught exception: the handler's result as int32 when a callable handler is
// set (errors are then suppressed), else 1 after showing the report and ending the game.
int Exception_UncaughtExitCode(const QBVHLException& exception);
// Runs Exception_UncaughtExitCode and ends the process with that code.
[[noreturn]] void Exception_HandleUncaught(const QBVHLException& exception);

// The unhandled-exception handler is Core_State().exceptions.unhandledHandler.
// The built-in "exception_unhandled_handler"(callable, function id or undefined): installs the
// value and gives back the previous handler.
void F_ExceptionUnhandledHandler(RValue* result, QBObjectBase* self, QBObjectBase* other, int argc, RValue* args);
