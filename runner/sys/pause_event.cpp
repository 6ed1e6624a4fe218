/*
 * Two flags split asking from being registered: a request shows only after the next
 * PauseEvent_Update, and several requests between two updates count as one.
 */
#include "runner/sys/pause_event.h"

#include "runner/core/base/console.h"

namespace {
bool g_requested = false;
bool g_registered = false;
}  // namespace

void PauseEvent_Request() { g_requested = true; }

void PauseEvent_Update() {
    if (g_requested) {
        g_requested = false;
        g_registered = true;
        Console_PrintfDebug("Pause event has been registered for this frame\n");
    } else if (g_registered) {
        g_registered = false;
        Console_PrintfDebug("Pause event has been unregistered\n");
    }
}

bool PauseEvent_IsRegistered() { return g_registered; }
void PauseEvent_Reset() { g_requested = g_registered = false; }
