/*
 * Writes the rollback log and ends the process on a failed assertion. The first call of
 * Rollback_Log fixes the switches and the start time in one static state that later calls share. A
 * failed assertion goes to the log first, then to a message box or standard error, and then the
 * process exits.
 */
#include "runner/rollback/rollback_log.h"

#include <SDL2/SDL.h>
#include <unistd.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <strings.h>

#include "runner/core/files/special_folders.h"

namespace {

struct LogState {
    bool on = false;                              // the environment switch "ggpo_log", read once
    bool toFile = false;                          // "ggpo_log_file": to "log-<pid>.log", else stdout
    FILE* file = nullptr;                         // opened by the first line logged to a file
    std::chrono::steady_clock::time_point start;  // lines are stamped with the seconds since
};

LogState& Log() {
    static LogState state = [] {
        LogState s;
        s.on = Env_IsSwitchOn("ggpo_log");
        // On its own, "ggpo_log_file" does nothing: it is read only when "ggpo_log" is on.
        if (s.on) s.toFile = Env_IsSwitchOn("ggpo_log_file");
        s.start = std::chrono::steady_clock::now();
        return s;
    }();
    return state;
}

}  // namespace

bool Env_IsSwitchOn(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return false;
    char buffer[1024];
    if (std::strlen(value) >= sizeof buffer) return false;
    std::strcpy(buffer, value);
    // "1", "-1" and "2x" read as on, since atoi stops at the first non-digit; "0" and "yes" read
    // as off.
    return std::atoi(buffer) != 0 || strcasecmp(buffer, "true") == 0;
}

int32_t Rollback_ProcessId() { return int32_t(::getpid()); }

void Rollback_Log(const char* format, ...) {
    LogState& log = Log();
    if (!log.on) return;
    // If the file can't be opened, this entry goes to standard output and the next one tries
    // again.
    if (log.toFile && !log.file) {
        char name[128];
        std::snprintf(name, sizeof name, "log-%d.log", Rollback_ProcessId());
        log.file = std::fopen(name, "w");
    }
    FILE* out = log.file ? log.file : stdout;
    const auto elapsed = int32_t(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - log.start).count());
    // 12345 ms prints as "12.345 : " and 5 ms as "0.005 : ".
    std::fprintf(out, "%d.%03d : ", elapsed / 1000, elapsed % 1000);
    va_list args;
    va_start(args, format);
    std::vfprintf(out, format, args);
    va_end(args);
    std::fflush(out);
}

void Rollback_ShowAssertion(const char* text) {
    if (Win32_MessageBoxesShown() &&
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, "GGPO Assertion Failed", text, nullptr) == 0)
        return;
    std::fprintf(stderr, "GGPO Assertion Failed: %s\n", text);
}

void Rollback_AssertionFailed(const char* condition, const char* file, int line) {
    char text[1024];
    std::snprintf(text, sizeof text, "Assertion: %s @ %s:%d (pid:%d)", condition, file, line, Rollback_ProcessId());
    // Passed through "%s" because the condition's text may itself hold a percent sign.
    Rollback_Log("%s\n\n\n\n", text);
    Rollback_ShowAssertion(text);
    // _Exit runs no destructors and need not flush streams, so pending output is pushed out first.
    std::fflush(stdout);
    std::fflush(stderr);
    // A failed assertion is a failure: whoever started the runner must not read it as success.
    std::_Exit(1);
}
