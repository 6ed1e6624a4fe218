// Minimal consoles (stdout and the output callback) until the full console set lands.
#include "runner/shell/console.h"

#include <cstdio>

namespace {
ConsoleOutputCallback g_callback = nullptr;

// Formats once, then gives the same text to the callback and to stdout. Text over 4095 characters
// is cut to fit the buffer.
void emit(const char* format, va_list args) {
    char text[4096];
    // A null format prints an empty line instead of reaching vsnprintf.
    if (!format) format = "\n";
    std::vsnprintf(text, sizeof text, format, args);
    if (g_callback) g_callback(text);
    std::fputs(text, stdout);
    // Flushed each time so that the output is already out if the process dies.
    std::fflush(stdout);
}

struct SimpleConsole : tagIConsole {
    void Output(const char* format, ...) override {
        va_list args;
        va_start(args, format);
        emit(format, args);
        va_end(args);
    }
};
struct SilentConsole : tagIConsole {
    void Output(const char*, ...) override {}
};
}  // namespace

tagIConsole& Console_Main() {
    // Built on first use, so it can be called from another file's static initializer.
    static SimpleConsole c;
    return c;
}
tagIConsole& Console_Debug() {
    static SimpleConsole c;
    return c;
}
tagIConsole& Console_Dummy() {
    static SilentConsole c;
    return c;
}

void Console_Printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // Calls emit directly, so it does not pass through the Console_Main object.
    emit(format, args);
    va_end(args);
}

void Console_PrintfDebug(const char* format, ...) {
    va_list args;
    va_start(args, format);
    emit(format, args);
    va_end(args);
}

void Console_SetOutputCallback(ConsoleOutputCallback callback) { g_callback = callback; }
