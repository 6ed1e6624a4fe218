#pragma once
// The runner's one window (an SDL window with an OpenGL surface), its message handling and the
// state the window_* built-ins read and change.
#include <cstdint>
#include <string>

#include "platform/window/messages.h"

// What the header and the options give the window.
struct WindowCreateInfo {
    int width = 0, height = 0;        // the header's default size (also the application surface's)
    uint32_t windowFlags = 0;         // bit 0 fullscreen, 4 keep aspect when fitting, 5 show the
                                      // cursor, 6 sizeable, 14 borderless
    const char* displayName = nullptr;  // the caption; null gives "Made with Varnholt"
    bool inAWindow = false;           // "-inawindow": never start fullscreen
    bool showCursor = true;           // the show-cursor option
};

// The size a new window gets on a screen: too wide gives the screen width (and, with bit 4 of the
// flags, a height scaled alike); then too tall for the screen under the caption gives that height
// (and, with bit 4, a width scaled alike).
void Window_FitToScreen(int* width, int* height, int screenWidth, int screenHeight, uint32_t windowFlags,
                        int captionHeight);
// Caption height used in fitting: none for the borderless style, else the title bar and frame.
int Window_CaptionHeight(uint32_t windowFlags);

// Creates the window; false (after "Failed to create mainwindow\n") when SDL cannot.
bool Window_Create(const WindowCreateInfo& info);
void Window_Destroy();
bool Window_Exists();
void* Window_Handle();  // SDL_Window*, null without a window
void Window_BringToFront();

// Drains the queue once (main thread only; other threads return at once).
void Window_ProcessMessages();
// The window procedure and the handler of messages without a window.
void Window_HandleMessage(const WindowMessage& message);
void Window_HandleThreadMessage(uint32_t code, int64_t wparam, int64_t lparam);
// Posts the quit message; the next drain clears the run state.
void Window_PostQuit();
bool Window_QuitPosted();
// Forgets a handled quit (a restart runs the loop again).
void Window_ResetQuit();

// The base size (the header's, also the application surface's) and the current client size.
int Window_BaseWidth();
int Window_BaseHeight();
int Window_ClientWidth();
int Window_ClientHeight();
// Tests set the sizes without a window.
void Window_SetSizesForTest(int baseWidth, int baseHeight, int clientWidth, int clientHeight);
bool Window_HasFocus();

// Resize request: pending flag, requested size (-1 unknown) and the frame countdown before the
// display resizes (10).
struct WindowResizeRequest {
    bool pending = false;         // set by window_set_size, cleared once the display resized
    int width = -1, height = -1;  // the size asked for, in pixels; -1 before any request
};
const WindowResizeRequest& Window_GetResizeRequest();
void Window_ClearResizeRequest();

// Background colour (BGR, alpha forced to 0xFF) and caption.
void Window_SetColour(uint32_t colour);
uint32_t Window_GetColour();
const char* Window_GetCaption();
void Window_SetCaption(const char* text);
