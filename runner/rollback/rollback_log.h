#pragma once
// The rollback library's own log and assertion report, apart from the runner's console. The log is
// switched on by the environment ("ggpo_log"), and sent to "log-<pid>.log" in the current folder
// instead of standard output by "ggpo_log_file"; both are read once per process.
#include <cstdint>

// True when the variable is set and its value is a non-zero decimal number or "true" in any case.
// A value of 1,024 characters or more reads as off.
bool Env_IsSwitchOn(const char* name);
int32_t Rollback_ProcessId();
// One entry behind a "seconds.milliseconds : " prefix counted from the first entry.
void Rollback_Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The box with the text, or standard error where no box can be shown.
void Rollback_ShowAssertion(const char* text);
// Logs and shows "Assertion: <condition> @ <file>:<line> (pid:<pid>)", then ends the process with
// exit code 1.
[[noreturn]] void Rollback_AssertionFailed(const char* condition, const char* file, int line);

#define ROLLBACK_ASSERT(cond, text)                                          \
    do {                                                                     \
        if (!(cond)) Rollback_AssertionFailed(text, __FILE__, __LINE__);     \
    } while (0)
