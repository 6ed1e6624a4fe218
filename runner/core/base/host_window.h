#pragma once
// The window as the areas below the shell see it. The shell's window installs its functions when it
// is linked in; without it there is no window: nothing to drain or quit, no handle, no caption, a
// base size of 0 x 0.
struct HostWindow {
    void (*processMessages)() = nullptr;
    void (*postQuit)() = nullptr;
    void* (*handle)() = nullptr;
    const char* (*caption)() = nullptr;
    int (*baseWidth)() = nullptr;
    int (*baseHeight)() = nullptr;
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
bool HostInput_SetClear(void (*clear)());
void HostInput_Clear();
