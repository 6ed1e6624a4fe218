#include "runner/core/base/console.h"
#include "runner/core/base/console_error.h"

#include <atomic>
#include <cstdio>
#include <string>

#include "platform/log/log_sink.h"
#include "runner/core/core_state.h"
#include "runner/core/mutex.h"
#include "runner/core/debug/event_messages.h"
#include "runner/core/files/file_system.h"
#include "runner/core/files/save_area.h"

namespace {
constexpr size_t kConsoleLineSize = 4096;
constexpr size_t kDebugPrintfSize = 1024;

// Shared by every console; guarded by Lock().
struct ConsoleSettings {
    ConsoleOutputCallback callback = nullptr;
    ConsoleOutputCallback overlayHook = nullptr;
    std::string files[2];
    bool debugString = false;
    bool toStdout = true;
};

// Never destroyed: static destructors elsewhere may still print while the process exits.
Mutex& Lock() {
    static Mutex* lock = new Mutex("ConsoleMutex");
    return *lock;
}

ConsoleSettings& Settings() {
    static ConsoleSettings* settings = new ConsoleSettings;
    return *settings;
}

void AppendToFile(const std::string& name, const char* text) {
    // Output files pass the save-area sandbox like every other file the runner writes by name. A
    // refusal prints a line itself; that line must not come back here to resolve the same name.
    static thread_local bool resolving = false;
    if (resolving) return;
    resolving = true;
    const std::string path = SaveArea_SavePath(name.c_str());
    resolving = false;
    if (path.empty()) return;
    // Appending in place (not the buffered save wrapper, which rewrites the whole file per line).
    const auto slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) Directory_Create(path.substr(0, slash).c_str());
    if (FILE* f = std::fopen(path.c_str(), "a+")) {
        std::fprintf(f, "%s", text);
        std::fclose(f);
    }
}

// CR LF becomes LF and LF CR becomes CR, as the console has always written them.
void WriteStdout(const char* text) {
    std::string out;
    for (const char* p = text; *p; ++p) {
        if (p[0] == '\r' && p[1] == '\n') {
            out += '\n';
            ++p;
        } else if (p[0] == '\n' && p[1] == '\r') {
            out += '\r';
            ++p;
        } else {
            out += *p;
        }
    }
    std::fputs(out.c_str(), stdout);
}

// An error line goes to standard error in place of standard output (once: not again as a debug
// string), so a user who keeps only the errors of a run sees it.
void Emit(int selector, const char* text, bool error = false) {
    std::lock_guard<Mutex> guard(Lock());
    ConsoleSettings& s = Settings();
    if (Debug_ConsoleCaptureOn()) Debug_AppendLog(text);
    if (s.callback) s.callback(text);
    if (s.overlayHook) s.overlayHook(text);
    if (s.debugString && !error) std::fputs(text, stderr);
    if (!s.files[selector].empty()) AppendToFile(s.files[selector], text);
    if (s.toStdout && error) {
        std::fputs(text, stderr);
        std::fflush(stderr);
    } else if (s.toStdout) {
        WriteStdout(text);
    }
    std::fflush(stdout);
}

void FormatInto(char* buffer, size_t size, const char* format, va_list args) {
    if (!format) format = "\n";
    std::vsnprintf(buffer, size, format, args);
}

class TConsole final : public tagIConsole {
public:
    explicit TConsole(int selector) : m_selector(selector) {}
    void Output(const char* format, ...) override {
        char text[kConsoleLineSize];
        va_list args;
        va_start(args, format);
        FormatInto(text, sizeof text, format, args);
        va_end(args);
        Emit(m_selector, text);
    }

private:
    int m_selector;
};

class DummyConsole final : public tagIConsole {
public:
    void Output(const char*, ...) override {}
};
}  // namespace

tagIConsole& Console_Main() {
    static TConsole console(kConsoleFileOutput);
    return console;
}

tagIConsole& Console_Debug() {
    static TConsole console(kConsoleFileDebugOutput);
    return console;
}

tagIConsole& Console_Dummy() {
    static DummyConsole silent;
    static TConsole printing(kConsoleFileOutput);
    if (Core_State().dummyPrints.load(std::memory_order_relaxed)) return printing;
    return silent;
}

namespace {
// Formats into a line of the console's size and emits it.
template <size_t Size>
void EmitFormatted(int selector, bool error, const char* format, va_list args) {
    char text[Size];
    FormatInto(text, Size, format, args);
    Emit(selector, text, error);
}
}  // namespace

// Each public printer: its console's file, its line size, and whether the line is an error.
#define VH_CONSOLE_PRINTER(name, selector, size, error)                  \
    void name(const char* format, ...) {                                 \
        va_list args;                                                    \
        va_start(args, format);                                          \
        EmitFormatted<size>(selector, error, format, args);              \
        va_end(args);                                                    \
    }
VH_CONSOLE_PRINTER(Console_Printf, kConsoleFileOutput, kConsoleLineSize, false)
VH_CONSOLE_PRINTER(Console_PrintfDebug, kConsoleFileDebugOutput, kDebugPrintfSize, false)
VH_CONSOLE_PRINTER(Console_Error, kConsoleFileOutput, kConsoleLineSize, true)
VH_CONSOLE_PRINTER(Console_ErrorDebug, kConsoleFileDebugOutput, kDebugPrintfSize, true)
#undef VH_CONSOLE_PRINTER

void Console_SetOutputCallback(ConsoleOutputCallback callback) {
    std::lock_guard<Mutex> guard(Lock());
    Settings().callback = callback;
}

void Console_SetOverlayHook(ConsoleOutputCallback hook) {
    std::lock_guard<Mutex> guard(Lock());
    Settings().overlayHook = hook;
}

void Console_SetOutputFile(int selector, const char* name) {
    if (selector != kConsoleFileOutput && selector != kConsoleFileDebugOutput) return;
    std::lock_guard<Mutex> guard(Lock());
    Settings().files[selector] = name ? name : "";
}

void Console_SetDebugStringOutput(bool on) {
    std::lock_guard<Mutex> guard(Lock());
    Settings().debugString = on;
}

void Console_SetStdoutOutput(bool on) {
    std::lock_guard<Mutex> guard(Lock());
    Settings().toStdout = on;
}

void Console_SetDummyPrints(bool on) { Core_State().dummyPrints.store(on, std::memory_order_relaxed); }

namespace {
// The platform layer's lines go to the debug console.
void PlatformLine(const char* line) { Console_PrintfDebug("%s", line); }
[[maybe_unused]] const bool g_platformSinkInstalled = Platform_SetLogSink(PlatformLine);
}  // namespace
