#pragma once
// The window as the areas below the shell see it. The shell's window installs its functions when it
// is linked in; without it there is no window: nothing to drain or quit, no handle, no caption, a
// base size of 0 x 0.
struct HostWindow {
    void (*processMessages)() = nullptr;  // drains the window's pending events
    void (*postQuit)() = nullptr;         // asks the window's loop to end
    void* (*handle)() = nullptr;          // the native window (an SDL_Window*)
    const char* (*caption)() = nullptr;   // the title text
    int (*baseWidth)() = nullptr;         // the window's client size before scaling, pixels
    int (*baseHeight)() = nullptr;        // as baseWidth
};

// Returns true so that an installer can run from a static initialiser.
bool HostWindow_Install(const HostWindow& window);

void HostWindow_ProcessMessages();
void HostWindow_PostQuit();
void* HostWindow_Handle();
const char* HostWindow_Caption();
int HostWindow_BaseWidth();
int HostWindow_BaseHeight();

// Resets all keyboard and mouse state (the input installs it; nothing without input).
using InputClearHook = void (*)();
bool HostInput_SetClear(InputClearHook clear);
void HostInput_Clear();
