#pragma once
// How the platform layer reports: one line at a time through a sink the runner installs at start-up
// (its debug console). Without a sink, lines go to stderr.
using PlatformLogSink = void (*)(const char* line);

// Returns true so that it can run from a static initialiser.
bool Platform_SetLogSink(PlatformLogSink sink);
void Platform_Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
