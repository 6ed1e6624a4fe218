/*
 * Formats each message on the stack, then passes it to the current sink.
 */
#include "platform/log/log_sink.h"

#include <cstdarg>
#include <cstdio>

namespace {
// Constant-initialised, so a sink set from a static initialiser is not overwritten later.
constinit PlatformLogSink g_sink = nullptr;
}  // namespace

bool Platform_SetLogSink(PlatformLogSink sink) {
    g_sink = sink;
    return true;
}

void Platform_Log(const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    // Text past 1023 characters is cut.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (g_sink) {
        g_sink(line);
    } else {
        std::fputs(line, stderr);
    }
}
