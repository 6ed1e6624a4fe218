#pragma once
// Debugging-tool hooks the graphics display calls; the null versions do nothing (no profiler, no
// overlay).
#include <cstdint>

struct Profiler {
    static void PushMark(int group, int id);
    static void PopMark();
};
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
// Queues an engine event for a debugger's timeline (kind 1: the game's own debug texts). No debugger
// can attach here, so the message is dropped.
void Debug_AddEventMessage(int kind, const char* text);
