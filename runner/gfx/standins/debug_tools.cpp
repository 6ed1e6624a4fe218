/*
 * Null debug overlay: its hooks do nothing and claim no input, while its settings live in one
 * shared object callers can change.
 */
#include "runner/gfx/standins/debug_tools.h"

void DebugOverlay_BeginFrame() {}
void DebugOverlay_Draw() {}
bool DebugOverlay_WantsMouse() { return false; }
bool DebugOverlay_WantsKeyboard() { return false; }
void DebugOverlay_InitTiming() {}
void DebugOverlay_OnDeviceRelease() {}

DebugOverlaySettings& DebugOverlay_Settings() {
    static DebugOverlaySettings settings;
    return settings;
}
