#pragma once
// Process-wide state of the runner: the exit code, the main-thread marker and the way start-up ends
// the process. Ending is an exception that the process entry catches, so every step unwinds and
// tests can run the whole entry in-process.
#include <exception>

// The code the process returns; game_end(code) and the uncaught-exception handler set it.
int Runner_ExitCode();
void Runner_SetExitCode(int code);

// Thrown by Runner_Exit; the process entry returns its code.
class RunnerExitRequest : public std::exception {
public:
    explicit RunnerExitRequest(int code) noexcept : m_code(code) {}
    int code() const noexcept { return m_code; }
    const char* what() const noexcept override { return "runner exit"; }

private:
    int m_code;  // the process exit code; 0 for a normal end
};

// Sets the exit code and ends the run at once (unwinds to the process entry).
[[noreturn]] void Runner_Exit(int code);

// Marks the calling thread as the main thread (thread-local marker 0x1337c0de).
void Thread_MarkMain();
bool Thread_IsMain();
// Prints the thread-safety line when not on the main thread; the caller goes on.
void Thread_CheckMain(const char* message);
