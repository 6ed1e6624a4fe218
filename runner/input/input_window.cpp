#include "runner/input/input_window.h"

namespace {
// Constant-initialised, so the window's installer may run from any static initialiser.
constinit InputWindow g_window{};
}  // namespace

bool IO_InstallWindow(const InputWindow& window) {
    g_window = window;
    return true;
}

int InputWindow_ClientWidth() { return g_window.clientWidth ? g_window.clientWidth() : 0; }
int InputWindow_ClientHeight() { return g_window.clientHeight ? g_window.clientHeight() : 0; }
void InputWindow_SetMousePosition(int x, int y) {
    if (g_window.setMousePosition) g_window.setMousePosition(x, y);
}
