#pragma once
// The runner's consoles: the main console (progress and runtime errors), the debug console (the
// runner's own debug lines) and a dummy console (start-up chatter, silent unless asked for).
// Every console shares one lock; each call formats into its own buffer, so lines from several
// threads never interleave.
#include <cstdarg>

struct tagIConsole {
    virtual ~tagIConsole() = default;
    virtual bool Query() { return true; }
    virtual void Output(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
};

tagIConsole& Console_Main();
tagIConsole& Console_Debug();
tagIConsole& Console_Dummy();

// Prints on the main console / the debug console (the latter formats into 1024 bytes and is the log
// routine handed to extensions).
void Console_Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Console_PrintfDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Every console line also goes to this callback when one is installed (tests read the log through
// it). Pass null to remove it.
using ConsoleOutputCallback = void (*)(const char* text);
void Console_SetOutputCallback(ConsoleOutputCallback callback);
// And to the debug overlay's log, whatever callback is installed; called under the console's lock.
void Console_SetOverlayHook(ConsoleOutputCallback hook);

// Settings from the command line. Output files: selector 0 is "-output" (main console and the dummy
// console once it prints), selector 1 is "-debugoutput" (debug console); null or "" stops the file.
// Each line is appended to the file (opened "a+" per line, after the save-area check).
enum ConsoleFileSelector { kConsoleFileOutput = 0, kConsoleFileDebugOutput = 1 };
void Console_SetOutputFile(int selector, const char* name);
// "-outputdebugstring": lines also go to the system debug stream (stderr here).
void Console_SetDebugStringOutput(bool on);
// Lines go to stdout unless this is switched off.
void Console_SetStdoutOutput(bool on);
// "-debugoutput": the dummy console prints like the main console from now on.
void Console_SetDummyPrints(bool on);
