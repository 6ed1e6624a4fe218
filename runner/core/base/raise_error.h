#pragma once
// Raises a runtime error from shell code that may run on any thread. Off the main thread it only
// prints the message on the debug console: an engine exception leaving a worker would end the process.
void Shell_RaiseError(const char* format, ...) __attribute__((format(printf, 1, 2)));
