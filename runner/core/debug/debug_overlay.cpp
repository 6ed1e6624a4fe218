#include "runner/core/debug/debug_overlay.h"

#include "runner/core/base/timing.h"

namespace {
DebugOverlayHooks g_hooks;
DebugOverlaySettings g_settings;

DebugMarker g_markers[kDebugMarkerMax];
DebugMarker* g_stack[kDebugMarkerMax];
int g_count = 0;
int g_depth = 0;
int64_t g_frameStart = 0;
bool g_inFrame = false;
double g_fpsReal = 0;
uint32_t g_frameCounter = 0;
}  // namespace

DebugOverlaySettings& DebugOverlay_Settings() { return g_settings; }
void DebugOverlay_Install(const DebugOverlayHooks& hooks) { g_hooks = hooks; }

void DebugOverlay_BeginFrame() {
    if (g_inFrame) return;
    g_inFrame = true;
    g_count = g_depth = 0;
    g_frameStart = Timing_GetTime();
    DebugMarker_Push(kDebugMarkerTotalColour, "Total");
    if (g_hooks.beginFrame) g_hooks.beginFrame();
}

void DebugOverlay_EndFrame() {
    DebugOverlay_BeginFrame();
    DebugMarker_Pop();
    const int64_t total = g_markers[0].end - g_markers[0].start;
    // A frame measured as no time at all keeps the last figure rather than dividing by zero.
    if (total > 0) g_fpsReal = 1000000.0 / double(total);
    g_frameCounter += 1;
    if (g_hooks.endFrame) g_hooks.endFrame();
    g_inFrame = false;
}

void DebugOverlay_InitDevice() {
    g_depth = 0;
    g_inFrame = false;
    if (g_hooks.initDevice) g_hooks.initDevice();
}

void DebugOverlay_OnDeviceRelease() {
    if (g_hooks.deviceRelease) g_hooks.deviceRelease();
}

bool DebugOverlay_WantsMouse() { return g_hooks.wantsMouse && g_hooks.wantsMouse(); }
bool DebugOverlay_WantsKeyboard() { return g_hooks.wantsKeyboard && g_hooks.wantsKeyboard(); }
void DebugOverlay_AddInputChar(uint32_t character) {
    if (g_hooks.addInputChar) g_hooks.addInputChar(character);
}

void DebugMarker_Push(uint32_t colour, const char* label) {
    if (!g_inFrame) DebugOverlay_BeginFrame();
    if (g_count >= kDebugMarkerMax) return;
    DebugMarker& m = g_markers[g_count++];
    m.start = Timing_GetTime();
    m.end = m.start;
    m.colour = colour;
    m.label = label ? label : "";
    g_stack[g_depth++] = &m;
}

void DebugMarker_Pop() {
    if (g_depth == 0) return;
    g_stack[--g_depth]->end = Timing_GetTime();
}

int DebugMarker_Count() { return g_count; }
const DebugMarker* DebugMarker_Get(int index) {
    return index >= 0 && index < g_count ? &g_markers[index] : nullptr;
}
int64_t DebugOverlay_FrameStart() { return g_frameStart; }
bool DebugOverlay_InFrame() { return g_inFrame; }
double DebugOverlay_FpsReal() { return g_fpsReal; }
uint32_t DebugOverlay_FrameCounter() { return g_frameCounter; }
