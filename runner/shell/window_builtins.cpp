/*
 * Changes and reports the window's mode, geometry, cursor and mouse for the built-ins. Each setter
 * updates the shared WindowState, and where SDL must act it does so only if a window exists.
 * Position, border, limits and cursor reach SDL at once, while fullscreen and size changes also
 * mark the resize request and use the frame countdown, leaving the rest to the display. Fullscreen
 * settings are mirrored in the shared runner block for the runner that may inherit it. The mouse
 * lock belongs to the input code, which in turn gets the client size and the warp function from
 * here.
 */
#include "runner/shell/window_builtins.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "platform/window/cursors.h"
#include "platform/window/monitors.h"
#include "runner/input/input.h"
#include "runner/input/input_window.h"
#include "runner/core/standins/runner_shell.h"
#include "runner/shell/window.h"
#include "runner/shell/window_state.h"

namespace {
SDL_Window* Sdl() { return static_cast<SDL_Window*>(Window_Handle()); }

void ApplyStyle(WindowStyle style) {
    if (SDL_Window* w = Sdl()) SDL_SetWindowBordered(w, style == WindowStyle::Normal ? SDL_TRUE : SDL_FALSE);
}

// Combines SDL's window position with the client size held in the state. Right and bottom are
// exclusive, and without a window the origin is 0, 0.
MonitorRect ClientRect() {
    MonitorRect r;
    int x = 0, y = 0;
    if (SDL_Window* w = Sdl()) SDL_GetWindowPosition(w, &x, &y);
    r.left = x;
    r.top = y;
    r.right = x + Window_ClientWidth();
    r.bottom = y + Window_ClientHeight();
    return r;
}
}  // namespace

bool WindowCore_GetFullscreen() { return Window_State().fullscreen; }

// Makes no SDL fullscreen call: it records the wanted mode and asks for a display resize.
void WindowCore_SetFullscreen(bool on) {
    WindowState& w = Window_State();
    if (w.fullscreen == on) return;
    if (on) {
        // Remembered on the way in, while the client size is still the windowed one.
        w.windowedWidth = w.clientWidth;
        w.windowedHeight = w.clientHeight;
    }
    w.fullscreen = on;
    Runner_SharedBlock()->fullscreenRequested = on ? 1 : 0;
    if (w.borderlessFullscreen) ApplyStyle(on ? WindowStyle::Borderless : w.normalStyle);
    // The requested width and height are left alone; after a clear they are -1, meaning no
    // particular size.
    w.resize.pending = true;
    Window_StartResizeCountdown();
}

void WindowCore_EnableBorderlessFullscreen(bool on) {
    Window_State().borderlessFullscreen = on;
    Runner_SharedBlock()->borderlessFullscreen = on ? 1 : 0;
}
bool WindowCore_GetBorderlessFullscreen() { return Window_State().borderlessFullscreen; }

void WindowCore_SetShowBorder(bool show) {
    WindowState& w = Window_State();
    const WindowStyle style = show ? WindowStyle::Normal : WindowStyle::Borderless;
    if (style == w.windowedStyle) return;
    w.windowedStyle = style;
    // In fullscreen only the remembered style changes; the border on screen is left as it is.
    if (!w.fullscreen) ApplyStyle(style);
}
bool WindowCore_GetShowBorder() { return Window_State().windowedStyle == WindowStyle::Normal; }

void WindowCore_SetPosition(int x, int y) {
    if (Window_State().fullscreen || Runner_IsLiveWallpaper()) return;
    if (SDL_Window* w = Sdl()) SDL_SetWindowPosition(w, x, y);
}

void WindowCore_SetSize(int width, int height) {
    WindowState& w = Window_State();
    if (width <= 0 || height <= 0) return;
    // Recorded before the early return below, so the request is remembered even in fullscreen or
    // when the size already matches.
    w.requestedWidth = width;
    w.requestedHeight = height;
    if ((width == w.clientWidth && height == w.clientHeight) || w.fullscreen) return;
    w.resize.pending = true;
    w.resize.width = width;
    w.resize.height = height;
    int& countdown = Runner_FrameTiming().displayResetCountdown;
    // A count of 1 is kept so that a resize about to happen is not put off; other values, such as
    // 0 or 6, become 10.
    if (countdown != 1) countdown = 10;
    // The countdown is above zero by now, so the size message this causes updates the client size
    // without making a second request.
    if (SDL_Window* sdl = Sdl()) SDL_SetWindowSize(sdl, width, height);
}

void WindowCore_SetRectangle(int x, int y, int width, int height) {
    WindowCore_SetPosition(x, y);
    WindowCore_SetSize(width, height);
    // Marks the request even when WindowCore_SetSize returned early, for instance because only the
    // position changed. No countdown is started here.
    Window_State().resize.pending = true;
}

void WindowCore_Center() {
    if (Window_State().fullscreen || Runner_IsLiveWallpaper()) return;
    if (SDL_Window* w = Sdl()) SDL_SetWindowPosition(w, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

int WindowCore_GetX() { return ClientRect().left; }
int WindowCore_GetY() { return ClientRect().top; }
int WindowCore_GetWidth() { return Window_ClientWidth(); }
int WindowCore_GetHeight() { return Window_ClientHeight(); }

namespace {
// Sends both pairs each time, since SDL takes width and height together. SDL refuses limits of
// zero or less, so an unset minimum becomes 1 and an unset maximum 16384.
void ApplyLimits() {
    SDL_Window* sdl = Sdl();
    if (!sdl) return;
    const WindowState& w = Window_State();
    SDL_SetWindowMinimumSize(sdl, std::max(w.minWidth, 1), std::max(w.minHeight, 1));
    SDL_SetWindowMaximumSize(sdl, w.maxWidth > 0 ? w.maxWidth : 16384, w.maxHeight > 0 ? w.maxHeight : 16384);
}
}  // namespace

// In these four setters the store comes first because ApplyLimits reads the state. Without a
// window the value is only remembered.
void WindowCore_SetMinWidth(int v) { Window_State().minWidth = v, ApplyLimits(); }
void WindowCore_SetMaxWidth(int v) { Window_State().maxWidth = v, ApplyLimits(); }
void WindowCore_SetMinHeight(int v) { Window_State().minHeight = v, ApplyLimits(); }
void WindowCore_SetMaxHeight(int v) { Window_State().maxHeight = v, ApplyLimits(); }

uint32_t WindowCore_GetColour() { return Window_GetColour() & 0xFFFFFFu; }
// The alpha byte is set on the way in and removed on the way out: 0x0000FF is stored as 0xFF0000FF
// and read back as 0x0000FF.
void WindowCore_SetColour(uint32_t colour) { Window_SetColour(colour | 0xFF000000u); }

// Kind -1 is valid and gives the index of the empty cursor, while a result of -1 means an unknown
// kind, such as -20 or 5.
int WindowCore_CursorIndexForKind(int kind) {
    switch (kind) {
        case 0: case -2: return static_cast<int>(CursorShape::Arrow);
        case -1: case -5: return static_cast<int>(CursorShape::None);
        case -3: return static_cast<int>(CursorShape::Cross);
        case -4: return static_cast<int>(CursorShape::IBeam);
        case -6: return static_cast<int>(CursorShape::SizeNESW);
        case -7: return static_cast<int>(CursorShape::SizeNS);
        case -8: return static_cast<int>(CursorShape::SizeNWSE);
        case -9: return static_cast<int>(CursorShape::SizeWE);
        case -10: return static_cast<int>(CursorShape::UpArrow);
        case -11: return static_cast<int>(CursorShape::Wait);
        case -12: case -21: return static_cast<int>(CursorShape::Hand);
        case -13: case -14: case -15: case -16: case -17: case -18: return static_cast<int>(CursorShape::No);
        case -19: return static_cast<int>(CursorShape::AppStarting);
        case -22: return static_cast<int>(CursorShape::SizeAll);
        default: return -1;
    }
}

// The lock and the show-cursor option win over the kind. An unknown kind leaves the current cursor
// in place.
void Window_ApplyCursor() {
    const WindowState& w = Window_State();
    const int index = WindowCore_CursorIndexForKind(w.cursorKind);
    if (IO_MouseLocked() || !w.showCursor)
        Platform_SetCursor(CursorShape::None);
    else if (index >= 0)
        Platform_SetCursor(static_cast<CursorShape>(index));
}

int WindowCore_GetCursor() { return Window_State().cursorKind; }

void WindowCore_SetCursor(int kind) {
    WindowState& w = Window_State();
    // Stored even when it cannot be shown now, so that unlocking the mouse brings up the latest
    // kind.
    w.cursorKind = kind;
    if (!IO_MouseLocked() && w.showCursor && WindowCore_CursorIndexForKind(kind) >= 0) Window_ApplyCursor();
}

// The lock and its settle count are the input's: the latch holds a locked mouse at the centre.
void WindowCore_MouseSetLocked(bool on) {
    if (IO_MouseLocked() == on) return;
    // The lock changes first because Window_ApplyCursor reads it to hide or restore the cursor.
    IO_SetMouseLocked(on);
    Window_ApplyCursor();
}
bool WindowCore_MouseGetLocked() { return IO_MouseLocked(); }

int WindowCore_MouseGetX() { return IO_DeviceMouseX(0); }
int WindowCore_MouseGetY() { return IO_DeviceMouseY(0); }

void WindowCore_MouseSet(int x, int y) {
    // Without focus a warp would pull the pointer away from another application.
    if (!Window_HasFocus()) return;
    if (SDL_Window* w = Sdl()) SDL_WarpMouseInWindow(w, x, y);
}

namespace {
// Input holds a locked mouse at the client centre.
[[maybe_unused]] const bool g_inputWindowInstalled =
    IO_InstallWindow({Window_ClientWidth, Window_ClientHeight, WindowCore_MouseSet});
}  // namespace

// Replaces the contents of out. For 100,100 to 500,300 and a display from 0,0 to 400,400 it adds
// 100, 100, 400, 300 and then 0, 0, 400, 400. Rectangles that only touch at an edge count as
// apart.
int WindowCore_GetVisibleRects(int x1, int y1, int x2, int y2, std::vector<int>* out) {
    const std::vector<MonitorRect> monitors = Platform_GetMonitors();
    out->clear();
    for (const MonitorRect& m : monitors) {
        const int l = std::max(x1, m.left), t = std::max(y1, m.top);
        const int r = std::min(x2, m.right), b = std::min(y2, m.bottom);
        const bool meet = l < r && t < b;
        out->insert(out->end(), {meet ? l : 0, meet ? t : 0, meet ? r : 0, meet ? b : 0});
        out->insert(out->end(), {m.left, m.top, m.right, m.bottom});
    }
    return static_cast<int>(monitors.size());
}

// A window of 800x600 at 1800,900 on a 1920x1080 display at the origin keeps its size and moves to
// 1120,480.
void Window_KeepOnScreen() {
    SDL_Window* sdl = Sdl();
    if (!sdl) return;
    const std::vector<MonitorRect> monitors = Platform_GetMonitors();
    const MonitorRect r = ClientRect();
    const int pick = Monitor_PickForRect(monitors, r);
    if (pick < 0) return;
    const MonitorRect& m = monitors[pick];
    // The size is cut to the display first; otherwise the upper bound of the clamps below could
    // fall under the lower one, which std::clamp does not allow.
    const int width = std::min(r.right - r.left, m.right - m.left);
    const int height = std::min(r.bottom - r.top, m.bottom - m.top);
    const int x = std::clamp(r.left, m.left, m.right - width);
    const int y = std::clamp(r.top, m.top, m.bottom - height);
    SDL_SetWindowPosition(sdl, x, y);
    SDL_SetWindowSize(sdl, width, height);
}
