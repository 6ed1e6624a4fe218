#pragma once
// The overlay's log: the tail of every console line, at most 10,240 characters, cut at line starts.
// Lines may come from any thread; "g_ImGuiTextMutex" guards the text.
#include <cstddef>
#include <string>

constexpr size_t kLogTextMax = 10240;

void LogText_Append(const char* line);
void LogText_Clear();
// A copy of the text.
std::string LogText_Get();
// Runs f(text) under the lock.
template <class F>
void LogText_With(F&& f);

// The console hook: every console line goes into the log from now on.
void LogText_InstallConsoleHook();

#include "runner/core/mutex.h"
Mutex& LogText_Mutex();
const std::string& LogText_Unlocked();
template <class F>
void LogText_With(F&& f) {
    std::lock_guard<Mutex> lock(LogText_Mutex());
    f(LogText_Unlocked());
}
