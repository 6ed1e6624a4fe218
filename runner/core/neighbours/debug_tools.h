#pragma once
// Debugging-tool hooks the graphics display calls; the null versions do nothing (no profiler, no
// overlay).
struct Profiler {
    static void PushMark(int group, int id);
    static void PopMark();
};
void DebugOverlay_BeginFrame();
void DebugOverlay_Draw();
void DebugOverlay_InitTiming();
void DebugOverlay_OnDeviceRelease();
