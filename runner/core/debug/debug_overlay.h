#pragma once
// The debug overlay as the areas below it see it: the frame's timing markers and `fps_real`, the
// overlay's settings, and the hooks of the overlay itself, which the debug area installs from above.
// Without them the device still measures the frame; nothing is drawn and no input is taken.
// Main thread only.
#include <cstdint>

// Bits of the debug-flags word (options.debugFlags) and of the collapsed-windows word.
constexpr uint32_t kDebugFpsWindow = 0x2;
constexpr uint32_t kDebugLogWindow = 0x4;
constexpr uint32_t kDebugAudioWindow = 0x10;
constexpr uint32_t kDebugAudioDrawing = 0x20;
constexpr uint32_t kDebugTextureGroupDrawing = 0x80;
constexpr uint32_t kDebugViewWindow = 0x100;
constexpr uint32_t kDebugMemoryWindow = 0x200;
constexpr uint32_t kDebugTextureWindow = 0x400;
constexpr uint32_t kDebugFlexPanelWindow = 0x1000;
constexpr uint32_t kDebugOverlayShown = 0x40000000;

// The overlay's settings besides the open-window bits (options.debugFlags).
struct DebugOverlaySettings {
    uint32_t collapsed = 0;  // per debug window bit (kDebug*Window): 1 while the window is collapsed
    float scale = 1.0f;      // 0.5..4
    float alpha = 0.8f;      // 0..1
};
DebugOverlaySettings& DebugOverlay_Settings();

// What the debug area installs. Any may be null.
struct DebugOverlayHooks {
    void (*beginFrame)() = nullptr;  // after the markers are reset and "Total" is open
    void (*endFrame)() = nullptr;    // after "Total" is closed and fps_real measured
    void (*initDevice)() = nullptr;  // the graphics device exists: make the overlay's resources
    void (*deviceRelease)() = nullptr;  // the device goes: free them
    bool (*wantsMouse)() = nullptr;  // the overlay's interface has the mouse
    bool (*wantsKeyboard)() = nullptr;  // the overlay's interface has the keyboard
    void (*addInputChar)(uint32_t character) = nullptr;  // a typed character, as a code point
};
void DebugOverlay_Install(const DebugOverlayHooks& hooks);

// The graphics device's calls.
void DebugOverlay_BeginFrame();
void DebugOverlay_EndFrame();
void DebugOverlay_InitDevice();
void DebugOverlay_OnDeviceRelease();
// False unless an overlay is installed, shown and its interface captures the mouse or keyboard.
bool DebugOverlay_WantsMouse();
bool DebugOverlay_WantsKeyboard();
void DebugOverlay_AddInputChar(uint32_t character);

// Frame-timing markers: at most kDebugMarkerMax a frame (more are ignored); a pop with none open
// does nothing. The first of each frame is "Total".
constexpr int kDebugMarkerMax = 1024;
constexpr uint32_t kDebugMarkerTotalColour = 0xFF000080u;
struct DebugMarker {
    int64_t start = 0, end = 0;  // microseconds of Timing_GetTime
    uint32_t colour = 0;         // ImGui colour word
    const char* label = "";  // static text shown with the bar
};
void DebugMarker_Push(uint32_t colour, const char* label);
void DebugMarker_Pop();
int DebugMarker_Count();
const DebugMarker* DebugMarker_Get(int index);
int64_t DebugOverlay_FrameStart();
bool DebugOverlay_InFrame();
// 1,000,000 / the last "Total" marker's duration in microseconds.
double DebugOverlay_FpsReal();
// Frames ended since start-up.
uint32_t DebugOverlay_FrameCounter();
