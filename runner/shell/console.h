#pragma once
// The runner's consoles: the main console (progress and runtime errors), the debug console (the
// runner's own debug lines) and a dummy console (start-up chatter, silent unless asked for).
#include <cstdarg>

struct tagIConsole {
    virtual ~tagIConsole() = default;
    virtual bool Query() { return true; }
    virtual void Output(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
};

tagIConsole& Console_Main();
tagIConsole& Console_Debug();
tagIConsole& Console_Dummy();

// Prints on the main console / the debug console.
void Console_Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Console_PrintfDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Every console line also goes to this callback when one is installed (the debug overlay and tests
// read the log through it). Pass null to remove it.
using ConsoleOutputCallback = void (*)(const char* text);
void Console_SetOutputCallback(ConsoleOutputCallback callback);
