/*
 * Formats an error, cutting it to 1023 characters, prints it and throws an EngineError that holds
 * its own copy.
 */
#include "runner/core/neighbours/runtime_error.h"

#include <cstdarg>
#include <cstdio>

#include "runner/shell/console.h"

void RuntimeError_Raise(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    Console_Printf("%s\n", text);
    throw EngineError(text);
}
