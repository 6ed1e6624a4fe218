#pragma once
// The window's private state, shared by the window's source files.
#include <cstdint>
#include <string>

#include "runner/shell/window.h"

enum class WindowStyle { Normal, Borderless, Fullscreen };

struct WindowState {
    void* sdlWindow = nullptr;  // the SDL_Window; null before Window_Create and after Window_Destroy
    uint32_t windowFlags = 0;   // the header's window flags (bits as in WindowCreateInfo)
    // The header's size, which the application surface keeps whatever the window does (pixels).
    int baseWidth = 0, baseHeight = 0;
    // The drawable area's size now, in pixels; follows every resize and fullscreen switch.
    int clientWidth = 0, clientHeight = 0;
    int windowedWidth = 0, windowedHeight = 0;  // remembered while fullscreen
    // The size window_set_size last asked for, kept so that leaving fullscreen returns to it; -1 none.
    int requestedWidth = -1, requestedHeight = -1;
    WindowStyle normalStyle = WindowStyle::Normal;  // what "show border" gives
    WindowStyle windowedStyle = WindowStyle::Normal;  // the style used while not fullscreen
    bool fullscreen = false;         // what the game asked for; the display follows on its next frame
    bool appliedFullscreen = false;  // what the display last applied
    bool borderlessFullscreen = false;  // fullscreen as a screen-sized borderless window, no mode change
    bool focused = true;     // the window has the keyboard focus; games pause input handling without
    bool showCursor = true;  // the show-cursor option; off hides every cursor kind
    // Limits a user's resize keeps to, in pixels; 0 is no limit.
    int minWidth = 0, maxWidth = 0, minHeight = 0, maxHeight = 0;
    std::string caption;            // the title bar's text, UTF-8
    uint32_t colour = 0xFF000000u;  // what shows outside the application surface, ABGR, alpha 0xFF
    int cursorKind = 0;             // the window_set_cursor kind; -1 (none) hides it, 0 is the arrow
    int buttonsDown = 0;  // the mouse is captured while any is down
    WindowResizeRequest resize;  // a size the display applies once its countdown runs out
};

WindowState& Window_State();
// Applies the cursor of the current kind (none while locked or when the cursor is hidden).
void Window_ApplyCursor();
// Starts the display's resize countdown (10 frames).
void Window_StartResizeCountdown();
