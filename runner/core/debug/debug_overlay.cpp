/*
 * Times the sections of a frame as nested markers and derives the real frame rate from the
 * outermost one, passing each stage on to the installed hooks. Beginning a frame clears the
 * markers and opens "Total"; pushes record a marker and stack a pointer to it, pops stamp its end,
 * and ending the frame closes "Total". All of it works on one shared state inside the core record.
 */
#include "runner/core/debug/debug_overlay.h"

#include "runner/core/base/timing.h"
#include "runner/core/core_state.h"

namespace {
DebugOverlayState& Overlay() { return Core_State().overlay; }
}  // namespace

DebugOverlaySettings& DebugOverlay_Settings() { return Overlay().settings; }
void DebugOverlay_Install(const DebugOverlayHooks& hooks) { Overlay().hooks = hooks; }

void DebugOverlay_BeginFrame() {
    if (Overlay().inFrame) return;
    // Set before the push below, since DebugMarker_Push begins a frame when none is running and
    // would otherwise call back here.
    Overlay().inFrame = true;
    Overlay().count = Overlay().depth = 0;
    Overlay().frameStart = Timing_GetTime();
    DebugMarker_Push(kDebugMarkerTotalColour, "Total");
    if (Overlay().hooks.beginFrame) Overlay().hooks.beginFrame();
}

void DebugOverlay_EndFrame() {
    // Does nothing inside a frame; otherwise it opens one, so that markers[0] belongs to this
    // frame.
    DebugOverlay_BeginFrame();
    DebugMarker_Pop();
    // "Total" is the first marker after the reset, hence index 0. A duration of 20000 microseconds
    // gives 50 frames per second.
    const int64_t total = Overlay().markers[0].end - Overlay().markers[0].start;
    // A frame measured as no time at all keeps the last figure rather than dividing by zero.
    if (total > 0) Overlay().fpsReal = 1000000.0 / double(total);
    Overlay().frameCounter += 1;
    // Runs while the frame still counts as open, so a marker pushed by the hook does not start a
    // new one.
    if (Overlay().hooks.endFrame) Overlay().hooks.endFrame();
    Overlay().inFrame = false;
}

void DebugOverlay_InitDevice() {
    Overlay().depth = 0;
    // Abandons a frame left open, so the next begin starts afresh.
    Overlay().inFrame = false;
    if (Overlay().hooks.initDevice) Overlay().hooks.initDevice();
}

void DebugOverlay_OnDeviceRelease() {
    if (Overlay().hooks.deviceRelease) Overlay().hooks.deviceRelease();
}

bool DebugOverlay_WantsMouse() { return Overlay().hooks.wantsMouse && Overlay().hooks.wantsMouse(); }
bool DebugOverlay_WantsKeyboard() { return Overlay().hooks.wantsKeyboard && Overlay().hooks.wantsKeyboard(); }
void DebugOverlay_AddInputChar(uint32_t character) {
    if (Overlay().hooks.addInputChar) Overlay().hooks.addInputChar(character);
}

void DebugMarker_Push(uint32_t colour, const char* label) {
    if (!Overlay().inFrame) DebugOverlay_BeginFrame();
    if (Overlay().count >= kDebugMarkerMax) return;
    DebugMarker& m = Overlay().markers[Overlay().count++];
    m.start = Timing_GetTime();
    // Until it is popped, a marker reads as having no duration.
    m.end = m.start;
    m.colour = colour;
    // Only the pointer is kept, so the text must outlive the frame's markers.
    m.label = label ? label : "";
    Overlay().stack[Overlay().depth++] = &m;
}

void DebugMarker_Pop() {
    if (Overlay().depth == 0) return;
    Overlay().stack[--Overlay().depth]->end = Timing_GetTime();
}

int DebugMarker_Count() { return Overlay().count; }
const DebugMarker* DebugMarker_Get(int index) {
    return index >= 0 && index < Overlay().count ? &Overlay().markers[index] : nullptr;
}
int64_t DebugOverlay_FrameStart() { return Overlay().frameStart; }
bool DebugOverlay_InFrame() { return Overlay().inFrame; }
double DebugOverlay_FpsReal() { return Overlay().fpsReal; }
uint32_t DebugOverlay_FrameCounter() { return Overlay().frameCounter; }
