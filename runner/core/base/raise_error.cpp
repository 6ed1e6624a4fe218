/*
 * Formats the message into a stack buffer, then lets the calling thread decide between raising and
 * printing.
 */
#include "runner/core/base/raise_error.h"

#include <cstdarg>
#include <cstdio>

#include "runner/core/runtime_errors.h"
#include "runner/core/base/console.h"
#include "runner/core/base/thread.h"

void Shell_RaiseError(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    // Text beyond 1023 characters is cut; the buffer stays terminated.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (Thread_IsMainThread())
        Error_RaiseText(text);
    else
        Console_PrintfDebug("%s", text);
}
