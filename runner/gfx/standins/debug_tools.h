#pragma once
// The debug overlay's hooks the graphics display calls; the null versions do nothing (no overlay).
#include <cstdint>

void DebugOverlay_BeginFrame();
void DebugOverlay_Draw();
void DebugOverlay_InitTiming();
void DebugOverlay_OnDeviceRelease();
// Whether the open overlay's interface takes the mouse or the keyboard: never, as nothing is drawn.
bool DebugOverlay_WantsMouse();
bool DebugOverlay_WantsKeyboard();

// The overlay's settings besides the open-window bits (RunnerDebugFlags): the collapsed-windows word,
// the scale and the alpha. Plain values here: no overlay draws with them.
struct DebugOverlaySettings {
    uint32_t collapsed = 0;
    float scale = 1.0f;
    float alpha = 0.8f;
};
DebugOverlaySettings& DebugOverlay_Settings();
