#pragma once
// Error lines of the consoles: each goes where its console's lines go (the output file, the callback)
// but to standard error in place of standard output, once, so a user who keeps only a run's errors
// sees every one of them. The other console lines stay on standard output.

// On the main console.
void Console_Error(const char* format, ...) __attribute__((format(printf, 1, 2)));
// On the debug console (its output file rather than the main console's).
void Console_ErrorDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
