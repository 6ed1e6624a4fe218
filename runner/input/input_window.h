#pragma once
// What input needs of the window, installed from above by the window: its client size (the centre a
// locked mouse is held at) and moving the cursor. Without a window the size is 0 x 0 and the cursor
// stays where it is. The system's Shift sides and cursor position come from the platform layer.
struct InputWindow {
    int (*clientWidth)() = nullptr;
    int (*clientHeight)() = nullptr;
    void (*setMousePosition)(int x, int y) = nullptr;  // client position; only while focused
};

// Returns true so that an installer can run from a static initialiser.
bool IO_InstallWindow(const InputWindow& window);
int InputWindow_ClientWidth();
int InputWindow_ClientHeight();
void InputWindow_SetMousePosition(int x, int y);
