#pragma once
// The window's private state, shared by the window's source files.
#include <cstdint>
#include <string>

#include "runner/shell/window.h"

enum class WindowStyle { Normal, Borderless, Fullscreen };

struct WindowState {
    void* sdlWindow = nullptr;
    uint32_t windowFlags = 0;
    int baseWidth = 0, baseHeight = 0;
    int clientWidth = 0, clientHeight = 0;
    int windowedWidth = 0, windowedHeight = 0;  // remembered while fullscreen
    int requestedWidth = -1, requestedHeight = -1;
    WindowStyle normalStyle = WindowStyle::Normal;  // what "show border" gives
    WindowStyle windowedStyle = WindowStyle::Normal;
    bool fullscreen = false;
    bool appliedFullscreen = false;  // what the display last applied
    bool borderlessFullscreen = false;
    bool focused = true;
    bool showCursor = true;
    int minWidth = 0, maxWidth = 0, minHeight = 0, maxHeight = 0;
    std::string caption;
    uint32_t colour = 0xFF000000u;
    int cursorKind = 0;
    int buttonsDown = 0;  // the mouse is captured while any is down
    WindowResizeRequest resize;
};

WindowState& Window_State();
// Applies the cursor of the current kind (none while locked or when the cursor is hidden).
void Window_ApplyCursor();
// Starts the display's resize countdown (10 frames).
void Window_StartResizeCountdown();
