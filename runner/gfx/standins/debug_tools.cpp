#include "runner/gfx/standins/debug_tools.h"

void Profiler::PushMark(int, int) {}
void Profiler::PopMark() {}
void DebugOverlay_BeginFrame() {}
void DebugOverlay_Draw() {}
void DebugOverlay_InitTiming() {}
void DebugOverlay_OnDeviceRelease() {}

DebugOverlaySettings& DebugOverlay_Settings() {
    static DebugOverlaySettings settings;
    return settings;
}
void Debug_AddEventMessage(int, const char*) {}
