/*
 * Translates between WindowState and the shared runner block, with window styles written as SDL
 * flags. During an inherited creation, Window_Create reads the block before the window exists,
 * applies limits and placement once it does, and then saves the block again. A first creation does
 * only the save. Size limits that are not set are -1 in the block and 0 in the state. The way out
 * of exclusive fullscreen changes the live window and the block's fullscreen flag, but not
 * WindowState.
 */
#include "runner/shell/window_handover.h"

#include <SDL2/SDL.h>

#include "runner/gfx/d3d_display.h"
#include "runner/core/base/shared_runner_block.h"
#include "runner/shell/window_builtins.h"
#include "runner/shell/window_state.h"

namespace {

// The only bits an inherited window takes from the saved style; the others come from
// Window_Create.
constexpr uint32_t kStyleBits = SDL_WINDOW_RESIZABLE | SDL_WINDOW_BORDERLESS;

SDL_Window* Sdl() { return static_cast<SDL_Window*>(Window_State().sdlWindow); }

// The SDL flags a window style stands for.
uint32_t StyleFlags(WindowStyle style, uint32_t windowFlags) {
    // Bit 6 makes a normal window resizable. Any other style, Fullscreen included, gives the
    // borderless flag.
    if (style == WindowStyle::Normal) return (windowFlags & (1u << 6)) ? SDL_WINDOW_RESIZABLE : 0;
    return SDL_WINDOW_BORDERLESS;
}
// Not a full inverse of StyleFlags: a Fullscreen style comes back as Borderless.
WindowStyle StyleOf(uint32_t flags) {
    return (flags & SDL_WINDOW_BORDERLESS) ? WindowStyle::Borderless : WindowStyle::Normal;
}
int32_t Limit(int value) { return value > 0 ? value : -1; }

}  // namespace

void Window_SaveToRunnerBlock() {
    SharedRunnerBlock* b = Runner_SharedBlock();
    const WindowState& w = Window_State();
    // Without a window the block keeps its earlier position, and the state gives the size.
    int x = b->windowX, y = b->windowY, width = w.clientWidth, height = w.clientHeight;
    int top = 0, left = 0, bottom = 0, right = 0;
    uint32_t flags = StyleFlags(w.fullscreen ? WindowStyle::Fullscreen : w.windowedStyle, w.windowFlags);
    if (SDL_Window* s = Sdl()) {
        SDL_GetWindowPosition(s, &x, &y);
        SDL_GetWindowSize(s, &width, &height);
        // SDL cannot measure borders on every platform; on failure the outer size equals the
        // client size. With borders of 30 on top and 1 on the other sides, 640x480 gives 642x511.
        if (SDL_GetWindowBordersSize(s, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
        flags = SDL_GetWindowFlags(s);
        b->mainWindow = SDL_GetWindowID(s);
    }
    b->outerWidth = width + left + right;
    b->outerHeight = height + top + bottom;
    b->windowX = x;
    b->windowY = y;
    b->windowedWidth = w.windowedWidth > 0 ? w.windowedWidth : -1;
    b->windowedHeight = w.windowedHeight > 0 ? w.windowedHeight : -1;
    // The shown bit describes the present moment, not the style, so it is left out.
    b->windowStyle = flags & ~uint32_t(SDL_WINDOW_SHOWN);
    b->windowedStyle = StyleFlags(w.windowedStyle, w.windowFlags);
    b->borderlessStyle = StyleFlags(WindowStyle::Borderless, w.windowFlags);
    b->normalStyle = StyleFlags(w.normalStyle, w.windowFlags);
    b->minWidth = Limit(w.minWidth);
    b->maxWidth = Limit(w.maxWidth);
    b->minHeight = Limit(w.minHeight);
    b->maxHeight = Limit(w.maxHeight);
    WindowPlacementRecord& p = b->placement;
    p = WindowPlacementRecord{};
    p.length = sizeof(WindowPlacementRecord);
    // 3 is maximised, 2 minimised and 1 normal. Window_ApplyRunnerBlockPlacement acts on 3 alone,
    // so a minimised window is not minimised again.
    p.showCommand = (flags & SDL_WINDOW_MAXIMIZED) ? 3 : (flags & SDL_WINDOW_MINIMIZED) ? 2 : 1;
    p.minX = p.minY = p.maxX = p.maxY = -1;
    p.left = x;
    p.top = y;
    p.right = x + width;
    p.bottom = y + height;
}

// sdlFlags goes in holding the flags chosen so far and comes out with only its resizable and
// borderless bits replaced.
void Window_StateFromRunnerBlock(WindowState& w, int* x, int* y, int* width, int* height, uint32_t* sdlFlags) {
    const SharedRunnerBlock* b = Runner_SharedBlock();
    *width = w.baseWidth = b->windowWidth;
    *height = w.baseHeight = b->windowHeight;
    w.clientWidth = b->windowWidth;
    w.clientHeight = b->windowHeight;
    // A remembered windowed size that is missing, written as -1, falls back to the window's own
    // size.
    w.windowedWidth = b->windowedWidth > 0 ? b->windowedWidth : b->windowWidth;
    w.windowedHeight = b->windowedHeight > 0 ? b->windowedHeight : b->windowHeight;
    w.windowedStyle = StyleOf(b->windowedStyle);
    w.normalStyle = StyleOf(b->normalStyle);
    w.fullscreen = w.appliedFullscreen = b->fullscreenRequested != 0;
    w.borderlessFullscreen = b->borderlessFullscreen != 0;
    w.minWidth = b->minWidth > 0 ? b->minWidth : 0;
    w.maxWidth = b->maxWidth > 0 ? b->maxWidth : 0;
    w.minHeight = b->minHeight > 0 ? b->minHeight : 0;
    w.maxHeight = b->maxHeight > 0 ? b->maxHeight : 0;
    *x = b->windowX;
    *y = b->windowY;
    *sdlFlags = (*sdlFlags & ~kStyleBits) | (b->windowStyle & kStyleBits);
}

void Window_ApplyRunnerBlockPlacement() {
    const SharedRunnerBlock* b = Runner_SharedBlock();
    const WindowState& w = Window_State();
    // The state already holds these values; calling the setters passes them on to SDL, which needs
    // the window to exist.
    if (w.minWidth > 0) WindowCore_SetMinWidth(w.minWidth);
    if (w.maxWidth > 0) WindowCore_SetMaxWidth(w.maxWidth);
    if (w.minHeight > 0) WindowCore_SetMinHeight(w.minHeight);
    if (w.maxHeight > 0) WindowCore_SetMaxHeight(w.maxHeight);
    // The length shows that a placement record of this layout was written.
    if (b->placement.length == sizeof(WindowPlacementRecord) && b->placement.showCommand == 3)
        if (SDL_Window* s = Sdl()) SDL_MaximizeWindow(s);
}

void Window_LeaveExclusiveFullscreenForHandOver() {
    SharedRunnerBlock* b = Runner_SharedBlock();
    // Off while the device is reset and the window reshaped, then set again at the end so that the
    // next runner starts in fullscreen.
    b->fullscreenRequested = 0;
    SDL_Window* s = Sdl();
    // SDL ignores border changes of a fullscreen window: leave fullscreen first.
    if (s) {
        SDL_SetWindowFullscreen(s, 0);
        SDL_SetWindowBordered(s, SDL_FALSE);
    }
    if (GR_D3D_Device()) GR_D3D_Reset();
    int mx = 0, my = 0, mw = 0, mh = 0;
    Display_GetMonitorRect(&mx, &my, &mw, &mh);
    if (s) {
        SDL_SetWindowPosition(s, mx, my);
        // An empty monitor rectangle leaves the size unchanged.
        if (mw > 0 && mh > 0) SDL_SetWindowSize(s, mw, mh);
    }
    b->fullscreenRequested = 1;
}
