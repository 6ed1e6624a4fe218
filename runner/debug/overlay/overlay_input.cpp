// The UI's input, taken from the runner's own state each UI frame rather than from window events,
// so it sees what the game's input sees.
#include <imgui.h>

#include <algorithm>

#include "runner/core/debug/debug_overlay.h"
#include "runner/debug/overlay/overlay.h"
#include "runner/debug/overlay/overlay_state.h"
#include "runner/input/input.h"
#include "runner/input/input_state.h"
#include "runner/shell/main_loop.h"
#include "runner/shell/window.h"

namespace {
constexpr int kVkShift = 16, kVkControl = 17, kVkAlt = 18, kVkLeftWindows = 91, kVkRightWindows = 92;
}  // namespace

// The runner's key state is indexed by virtual-key number, so the map is those numbers; the letters
// are the UI's shortcuts (select all, copy, paste, cut, redo, undo).
void Overlay_SetKeyMap() {
    ImGuiIO& io = ImGui::GetIO();
    for (int& k : io.KeyMap) k = -1;
    io.KeyMap[ImGuiKey_Tab] = 9;
    io.KeyMap[ImGuiKey_LeftArrow] = 37;
    io.KeyMap[ImGuiKey_RightArrow] = 39;
    io.KeyMap[ImGuiKey_UpArrow] = 38;
    io.KeyMap[ImGuiKey_DownArrow] = 40;
    io.KeyMap[ImGuiKey_PageUp] = 33;
    io.KeyMap[ImGuiKey_PageDown] = 34;
    io.KeyMap[ImGuiKey_Home] = 36;
    io.KeyMap[ImGuiKey_End] = 35;
    io.KeyMap[ImGuiKey_Insert] = 45;
    io.KeyMap[ImGuiKey_Delete] = 46;
    io.KeyMap[ImGuiKey_Backspace] = 8;
    io.KeyMap[ImGuiKey_Space] = 32;
    io.KeyMap[ImGuiKey_Enter] = 13;
    io.KeyMap[ImGuiKey_Escape] = 27;
    io.KeyMap[ImGuiKey_A] = 'A';
    io.KeyMap[ImGuiKey_C] = 'C';
    io.KeyMap[ImGuiKey_V] = 'V';
    io.KeyMap[ImGuiKey_X] = 'X';
    io.KeyMap[ImGuiKey_Y] = 'Y';
    io.KeyMap[ImGuiKey_Z] = 'Z';
}

void Overlay_UpdateInput() {
    ImGuiIO& io = ImGui::GetIO();
    const float scale = DebugOverlay_Settings().scale;
    io.DisplaySize = ImVec2(float(Window_ClientWidth()) / scale, float(Window_ClientHeight()) / scale);
    // The UI refuses a zero step; a first frame has none.
    io.DeltaTime = std::max(float(Run_GetDeltaTime()) / 1000000.0f, 1.0e-6f);

    // Held keys and the pointer come from the pending copy the window's handlers keep current: the
    // frame copy changes only once a step, and the UI runs more often than that when paused.
    const InputPendingState& p = IO_Pending();
    io.MousePos = ImVec2(float(p.mouseX) / scale, float(p.mouseY) / scale);
    for (int b = 0; b < 3; ++b) io.MouseDown[b] = p.mouseHeld[b] != 0;
    io.MouseWheel = IO_GetWheelDeltaY(0);
    io.MouseWheelH = IO_GetWheelDeltaX(0);

    // The step's presses are taken once, however many UI frames a step has (a paused game has many).
    // The UI reads keys as held or not, once a UI frame. A key pressed and let go within one step is
    // shown held for one UI frame and let go at the next, so a quick tap still reaches it.
    const InputFrameState& f = IO_Frame();
    OverlayState& o = Overlay_State();
    const bool newStep = Run_GetFrameCounter() != o.tapStep;
    o.tapStep = Run_GetFrameCounter();
    for (int vk = 0; vk < 256; ++vk) {
        bool down = p.keyHeld[vk] != 0;
        if (o.tapShown[vk]) o.tapShown[vk] = false;
        else if (newStep && f.keyPressed[vk] && !down) down = o.tapShown[vk] = true;
        io.KeysDown[vk] = down;
    }
    io.KeyCtrl = p.keyHeld[kVkControl] != 0;
    io.KeyShift = p.keyHeld[kVkShift] != 0;
    io.KeyAlt = p.keyHeld[kVkAlt] != 0;
    io.KeySuper = p.keyHeld[kVkLeftWindows] != 0 || p.keyHeld[kVkRightWindows] != 0;
}
