// The window over SDL: creation fitted to the screen, the message drain, teardown.
#include "runner/shell/window.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <thread>

#include "platform/gpu/gpu_device.h"
#include "platform/window/cursors.h"
#include "runner/core/base/host_window.h"
#include "platform/window/monitors.h"
#include "runner/core/standins/runner_shell.h"
#include "runner/core/base/console.h"
#include "runner/shell/main_loop.h"
#include "runner/core/base/shared_runner_block.h"
#include "runner/shell/window_handover.h"
#include "runner/shell/window_state.h"
#include "runner/shell/shell_state.h"

namespace {

// Title bar plus two frame borders: the desktop's usual decoration, which SDL cannot measure
// before the window exists.
constexpr int kDecoratedCaptionHeight = 31;

// Null before Window_Create stores the handle and after Window_Destroy resets the state, so
// callers test the result.
SDL_Window* Sdl() { return static_cast<SDL_Window*>(Window_State().sdlWindow); }
}  // namespace

WindowState& Window_State() { return Shell_State().window.state; }

int Window_CaptionHeight(uint32_t windowFlags) {
    return (windowFlags & (1u << 14)) ? 0 : kDecoratedCaptionHeight;
}

// Works in two steps, the second starting from the first's result. With bit 4 set, 1600x1200 on an
// 800x600 screen with a caption of 31 first becomes 800x600; the room is then 569, so the width
// becomes 800 * 569 / 600, cut to 758, and the window is 758x569.
void Window_FitToScreen(int* width, int* height, int screenWidth, int screenHeight, uint32_t windowFlags,
                        int captionHeight) {
    const bool keepAspect = (windowFlags & (1u << 4)) != 0;
    if (screenWidth > 0 && screenWidth < *width) {
        // The other side is scaled before this one is overwritten, because the ratio needs the old
        // value.
        if (keepAspect) *height = static_cast<int>(*height * (static_cast<double>(screenWidth) / *width));
        *width = screenWidth;
    }
    const int room = screenHeight - captionHeight;
    // A screen height of zero, or one no taller than the caption, leaves the height as it is.
    if (screenHeight > 0 && room > 0 && room < *height) {
        if (keepAspect) *width = static_cast<int>(*width * (static_cast<double>(room) / *height));
        *height = room;
    }
}

bool Window_Create(const WindowCreateInfo& info) {
    // Recorded before anything else: Window_ProcessMessages compares its caller with this thread.
    Shell_State().window.mainThread = std::this_thread::get_id();
    Shell_State().window.mainThreadKnown = true;
    WindowState& w = Window_State();
    const uint32_t flags = info.windowFlags;
    w.windowFlags = flags;
    w.baseWidth = info.width;
    w.baseHeight = info.height;
    w.normalStyle = WindowStyle::Normal;
    // Bit 14 and live-wallpaper mode both remove the border of the windowed style, while
    // normalStyle stays Normal whatever the flags say.
    w.windowedStyle = ((flags & (1u << 14)) || Runner_IsLiveWallpaper()) ? WindowStyle::Borderless : WindowStyle::Normal;
    w.showCursor = info.showCursor;
    bool noDisplay = false;
    if (!Platform_InitVideo(&noDisplay)) {
        if (noDisplay)
            Console_Printf("No display found: there is no desktop session to open the game's window on. Start the "
                           "game from a desktop session, or set SDL_VIDEODRIVER to choose a video driver.\n");
        Console_Printf("Failed to create mainwindow\n");
        return false;
    }
    // The live-wallpaper embedding behind the desktop icons and the system timer resolution have
    // no counterpart here: those options are accepted and do nothing. A window is always created
    // hidden and shown by the display's first present, which is how a runner started by
    // game_change keeps its window out of sight until it has a frame.
    int width = info.width, height = info.height;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    uint32_t sdlFlags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
    if (flags & (1u << 6)) sdlFlags |= SDL_WINDOW_RESIZABLE;
    if (w.windowedStyle == WindowStyle::Borderless) sdlFlags |= SDL_WINDOW_BORDERLESS;
    const bool inherited = SharedRunnerBlock_IsInherited();
    if (inherited) {
        // Replaces the base size, styles and fullscreen state set from info above. The inherited
        // rectangle is used as it is, without fitting it to the screen.
        Window_StateFromRunnerBlock(w, &x, &y, &width, &height, &sdlFlags);
    } else {
        int screenWidth = 0, screenHeight = 0;
        if (Platform_GetScreenSize(&screenWidth, &screenHeight))
            Window_FitToScreen(&width, &height, screenWidth, screenHeight, flags,
                               w.windowedStyle == WindowStyle::Borderless ? 0 : kDecoratedCaptionHeight);
        // Only the client and windowed sizes take the fitted values; the base size keeps the
        // header's.
        w.clientWidth = w.windowedWidth = width;
        w.clientHeight = w.windowedHeight = height;
        w.fullscreen = (flags & 1u) && !info.inAWindow;
        // Equal to the wanted state from the start, so Window_HandleThreadMessage sees no
        // fullscreen switch still to be applied.
        w.appliedFullscreen = w.fullscreen;
    }
    if (w.fullscreen) sdlFlags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    Console_Dummy().Output("CreateWindowEx\n");
    // SDL settles a window's OpenGL framebuffer format when it creates the window, so this comes
    // before SDL_CreateWindow. The closing call runs on failure too.
    Gpu_PrepareWindowFramebuffer();
    SDL_Window* window = SDL_CreateWindow("", x, y, width, height, sdlFlags);
    Gpu_EndWindowFramebuffer();
    if (!window) {
        Console_Printf("Failed to create mainwindow\n");
        return false;
    }
    // Stored before the calls below, which reach the window through the state and would skip their
    // SDL work on a null handle.
    w.sdlWindow = window;
    if (inherited) Window_ApplyRunnerBlockPlacement();
    SharedRunnerBlock* block = Runner_SharedBlock();
    // Window_SaveToRunnerBlock does not write these three fields, so they are set here.
    block->windowWidth = width;
    block->windowHeight = height;
    block->fullscreenRequested = w.fullscreen ? 1 : 0;
    Window_SaveToRunnerBlock();
    Window_SetCaption(info.displayName ? info.displayName : "Made with Varnholt");
    // Kind 0 is the arrow and -1 no cursor. The arrow needs both bit 5 and the show-cursor option.
    w.cursorKind = ((flags & (1u << 5)) && info.showCursor) ? 0 : -1;
    Window_ApplyCursor();
    // SDL sends text events only while text input is started.
    SDL_StartTextInput();
    return true;
}

// Everything in WindowState goes back to its defaults except the background colour, which a window
// created later still uses. The recorded main thread and the quit flag lie outside WindowState and
// are not touched.
void Window_Destroy() {
    if (SDL_Window* window = Sdl()) SDL_DestroyWindow(window);
    Platform_FreeCursors();
    const uint32_t colour = Window_State().colour;
    Window_State() = WindowState{};
    Window_State().colour = colour;
}

bool Window_Exists() { return Window_State().sdlWindow != nullptr; }
void* Window_Handle() { return Window_State().sdlWindow; }

void Window_BringToFront() {
    if (SDL_Window* window = Sdl()) {
        // The window is created hidden, so it is shown before it is raised.
        SDL_ShowWindow(window);
        SDL_RaiseWindow(window);
    }
}

void Window_ProcessMessages() {
    // Before Window_Create has recorded a main thread, this check lets callers through.
    if (Shell_State().window.mainThreadKnown && std::this_thread::get_id() != Shell_State().window.mainThread) return;
    WindowMessage message;
    while (!Shell_State().window.quitPosted.load() && Platform_PollMessage(&message)) Window_HandleMessage(message);
    // The flag is tested before each poll, so messages behind a quit stay in the queue. It is not
    // cleared here: a further drain reports the quit again until Window_ResetQuit runs.
    if (Shell_State().window.quitPosted.load()) Run_OnQuitMessage();
}

// Only sets a flag, so it needs no window and no room in the event queue.
void Window_PostQuit() { Shell_State().window.quitPosted.store(true); }
bool Window_QuitPosted() { return Shell_State().window.quitPosted.load(); }
void Window_ResetQuit() { Shell_State().window.quitPosted.store(false); }

int Window_BaseWidth() { return Window_State().baseWidth; }
int Window_BaseHeight() { return Window_State().baseHeight; }
int Window_ClientWidth() { return Window_State().clientWidth; }
int Window_ClientHeight() { return Window_State().clientHeight; }
void Window_SetSizesForTest(int baseWidth, int baseHeight, int clientWidth, int clientHeight) {
    Window_State().baseWidth = baseWidth;
    Window_State().baseHeight = baseHeight;
    Window_State().clientWidth = clientWidth;
    Window_State().clientHeight = clientHeight;
}
bool Window_HasFocus() { return Window_State().focused; }

// The reference is to the live state: copy the values before Window_ClearResizeRequest puts them
// back to -1.
const WindowResizeRequest& Window_GetResizeRequest() { return Window_State().resize; }
void Window_ClearResizeRequest() { Window_State().resize = WindowResizeRequest{}; }

void Window_SetColour(uint32_t colour) { Window_State().colour = colour; }
uint32_t Window_GetColour() { return Window_State().colour; }
// The pointer belongs to the stored string and holds only until the caption changes or the window
// is destroyed.
const char* Window_GetCaption() { return Window_State().caption.c_str(); }
// The text is kept even without a window, and null counts as an empty caption.
void Window_SetCaption(const char* text) {
    Window_State().caption = text ? text : "";
    if (SDL_Window* window = Sdl()) SDL_SetWindowTitle(window, Window_State().caption.c_str());
}

// While this count is above zero, Window_HandleThreadMessage makes no new request from a size
// message.
void Window_StartResizeCountdown() { Runner_FrameTiming().displayResetCountdown = 10; }

namespace {
// The areas below the shell reach the window through these.
[[maybe_unused]] const bool g_hostWindowInstalled = HostWindow_Install(
    {Window_ProcessMessages, Window_PostQuit, Window_Handle, Window_GetCaption, Window_BaseWidth, Window_BaseHeight});
}  // namespace
