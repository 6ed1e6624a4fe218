/*
 * Formats, keeps and prints an error, then returns, so code after a raise still runs and must
 * cope. While errors are suppressed only g_ErrorWhileSuppressed is set; the last text and
 * g_ErrorOccurred keep their values.
 */
#include "runner/core/neighbours/runtime_errors.h"

#include <cstdarg>
#include <cstdio>

#include "runner/shell/console.h"

bool g_ErrorsSuppressed = false;
bool g_ErrorWhileSuppressed = false;
bool g_ErrorOccurred = false;

namespace {
char g_last[1024];
}

void Error_RaiseText(const char* text) { Error_Raise("%s", text ? text : ""); }

void Error_Raise(const char* format, ...) {
    if (g_ErrorsSuppressed) {
        g_ErrorWhileSuppressed = true;
        return;
    }
    va_list args;
    va_start(args, format);
    std::vsnprintf(g_last, sizeof g_last, format, args);
    va_end(args);
    g_ErrorOccurred = true;
    // Null reporter: no report builder or engine exception yet.
    Console_PrintfDebug("ERROR!!! :: %s\n", g_last);
}

const char* Error_LastText() { return g_last; }
