// Window modes, display resets and the monitor queries of the display (SDL in place of the
// platform's window and monitor calls).
#include "runner/gfx/surface_hooks.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_table.h"
#include "runner/core/standins/runner_shell.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/render_state.h"
#include "runner/gfx/state_objects.h"
#include "runner/core/base/console.h"

#include <SDL2/SDL.h>

namespace {
SDL_Window* Window() { return static_cast<SDL_Window*>(GR_D3D_Display().window); }

// Centres a client area of the given size on the monitor nearest the window.
void CentreWindow(int width, int height) {
    int mx = 0, my = 0, mw = 0, mh = 0;
    Display_GetMonitorRect(&mx, &my, &mw, &mh);
    if (SDL_Window* w = Window()) {
        SDL_SetWindowSize(w, width, height);
        // The added 1 rounds an odd gap up: a gap of 5 gives an offset of 3, a gap of 640 gives
        // 320. Adding mx and my keeps the window on its own monitor when that one does not start
        // at 0, 0.
        SDL_SetWindowPosition(w, mx + (mw - width + 1) / 2, my + (mh - height + 1) / 2);
    }
}
}  // namespace

// Surfaces go before the display is rebuilt, and the render states are applied last, on top of the
// new swap chain and frame target.
bool GR_D3D_Reset() {
    Surface_FreeAll();
    GR_D3D_ResetDisplay();
    GR_D3D_Clear(0, 1.0f, 0, 7);
    GR_RenderStates().ApplyAll();
    return true;
}

bool GR_D3D_ResetDisplay() {
    GR_D3D_ApplyWindowMode();
    return true;
}

// Settles the size first, then takes one of three paths: windowed, entering fullscreen, or staying
// in exclusive fullscreen, which leaves window and swap chain alone. All three end by rebuilding
// the frame target, setting the display size and clearing.
void GR_D3D_ApplyWindowMode() {
    D3DDisplay& d = GR_D3D_Display();
    SharedRunnerBlock* block = Runner_SharedBlock();
    d.pacer.fallback = false;
    // A size already pending wins over the requested one, and the request is used up either way.
    // While fullscreen is requested it is left in place, so it takes effect on the return to a
    // window.
    if (d.requestedWindowedWidth >= 0 && !block->fullscreenRequested) {
        if (d.pendingWidth < 0) {
            d.pendingWidth = d.requestedWindowedWidth;
            d.pendingHeight = d.requestedWindowedHeight;
        }
        d.requestedWindowedWidth = d.requestedWindowedHeight = -1;
    }
    const bool keepExclusive = block->fullscreenRequested && block->exclusiveFullscreenActive;
    int width = d.windowWidth, height = d.windowHeight;
    if (d.pendingWidth >= 0 && !keepExclusive) {
        width = d.pendingWidth;
        height = d.pendingHeight;
    }
    // Must be worked out before windowWidth and windowHeight are overwritten below, or the
    // comparison would find no change.
    const bool move = !keepExclusive && (width != d.windowWidth || height != d.windowHeight);
    if (!block->fullscreenRequested) {
        // Fullscreen is left before the swap chain is made and the window resized, so that both
        // apply to an ordinary window.
        if (Window() && (SDL_GetWindowFlags(Window()) & SDL_WINDOW_FULLSCREEN)) SDL_SetWindowFullscreen(Window(), 0);
        d.windowWidth = block->windowWidth = width;
        d.windowHeight = block->windowHeight = height;
        GR_D3D_CreateSwapChain(d.window, width, height, d.flags);
        if (move) {
            Console_PrintfDebug("Resizing window...");
            CentreWindow(width, height);
        }
    } else if (!keepExclusive) {
        // Fullscreen takes the monitor's size and ignores a pending one, which is still dropped at
        // the end.
        int mw = width, mh = height;
        Display_GetMonitorSize(&mw, &mh);
        d.windowWidth = block->windowWidth = d.outputWidth = mw;
        d.windowHeight = block->windowHeight = d.outputHeight = mh;
        if (Window())
            SDL_SetWindowFullscreen(Window(), block->borderlessFullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP
                                                                          : SDL_WINDOW_FULLSCREEN);
        Console_PrintfDebug("Resizing fullscreen window...");
        GR_D3D_CreateSwapChain(d.window, mw, mh, d.flags);
    }
    GR_D3D_RecreateFrameTarget();
    GR_D3D_SetDisplaySize(d.windowWidth, d.windowHeight);
    GR_D3D_Clear(0, 1.0f, 0, 7);
    // A size that arrives during exclusive fullscreen stays pending, because this pass did not use
    // it.
    if (!keepExclusive) d.pendingWidth = d.pendingHeight = -1;
}

void GR_D3D_UpdateWindowSize() { GR_D3D_ApplyPendingWindowSize(); }

// Resizes the window and display at once but builds no swap chain. The pending size is not
// cleared, so the next GR_D3D_ApplyWindowMode still picks it up.
void GR_D3D_ApplyPendingWindowSize() {
    D3DDisplay& d = GR_D3D_Display();
    SharedRunnerBlock* block = Runner_SharedBlock();
    if (block->fullscreenRequested || block->exclusiveFullscreenActive || d.pendingWidth < 0) return;
    if (Window()) SDL_SetWindowSize(Window(), d.pendingWidth, d.pendingHeight);
    GR_D3D_SetDisplaySize(d.pendingWidth, d.pendingHeight);
}

int Display_GetWidth() { return GR_D3D_Display().outputWidth; }
int Display_GetHeight() { return GR_D3D_Display().outputHeight; }

int Display_GetMouseX() {
    int x = 0, y = 0;
    // Without SDL video the position reads as 0.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_GetGlobalMouseState(&x, &y);
    return x;
}
int Display_GetMouseY() {
    int x = 0, y = 0;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_GetGlobalMouseState(&x, &y);
    return y;
}
void Display_SetMousePos(int x, int y) {
    // Moving the pointer without focus would pull it away from whatever other program the user is
    // in.
    if (Runner_SharedBlock()->windowHasFocus && SDL_WasInit(SDL_INIT_VIDEO)) SDL_WarpMouseGlobal(x, y);
}

// With no window yet the first display is asked. A negative index, missing SDL video or a failed
// query falls back to the output size at 0, 0, so all four results are written in every case.
void Display_GetMonitorRect(int* x, int* y, int* width, int* height) {
    SDL_Rect r;
    const int index = Window() ? SDL_GetWindowDisplayIndex(Window()) : 0;
    if (SDL_WasInit(SDL_INIT_VIDEO) && index >= 0 && SDL_GetDisplayBounds(index, &r) == 0) {
        *x = r.x;
        *y = r.y;
        *width = r.w;
        *height = r.h;
        return;
    }
    *x = *y = 0;
    *width = GR_D3D_Display().outputWidth;
    *height = GR_D3D_Display().outputHeight;
}

void Display_GetMonitorSize(int* width, int* height) {
    int x, y;
    Display_GetMonitorRect(&x, &y, width, height);
}
