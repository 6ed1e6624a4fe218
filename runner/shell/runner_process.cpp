/*
 * Keeps the exit code in the shell state and the main-thread marker in thread-local storage, so a
 * thread that never called Thread_MarkMain reads 0 and is not main.
 */
#include "runner/shell/runner_process.h"

#include <cstdint>

#include "runner/core/base/console.h"
#include "runner/shell/shell_state.h"

namespace {
constexpr uint32_t kMainThreadMarker = 0x1337c0de;
thread_local uint32_t t_threadMarker = 0;
}  // namespace

int Runner_ExitCode() { return Shell_State().process.exitCode; }
void Runner_SetExitCode(int code) { Shell_State().process.exitCode = code; }

// The code is stored before the throw because RunOnce's catch ignores the exception's own code.
void Runner_Exit(int code) {
    Shell_State().process.exitCode = code;
    throw RunnerExitRequest(code);
}

void Thread_MarkMain() { t_threadMarker = kMainThreadMarker; }
bool Thread_IsMain() { return t_threadMarker == kMainThreadMarker; }

void Thread_CheckMain(const char* message) {
    if (!Thread_IsMain())
        Console_Printf("THREAD SAFETY ERROR, this code can only be executed on the main thread:\n%s\n", message);
}
