#pragma once
// Runtime error raising, until the error reporter lands. The null implementation honours the
// suppressed flag, prints the text as "ERROR!!! :: %s\n" on the debug console, keeps it as the
// last error and returns (no report, no dialog, no engine exception).

// Formats into 1024 bytes and reports; returns when errors are suppressed or the report returns.
void Error_Raise(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Error_Raise of a fixed text (never used as a format).
void Error_RaiseText(const char* text);

// Error state the raise path reads and writes.
extern bool g_ErrorsSuppressed;
extern bool g_ErrorWhileSuppressed;
extern bool g_ErrorOccurred;
// The text of the last report (empty before the first).
const char* Error_LastText();
