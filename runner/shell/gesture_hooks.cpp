/*
 * Keeps the gesture update pointer in the shared shell state; a later install replaces it.
 */
#include "runner/shell/gesture_hooks.h"
#include "runner/shell/shell_state.h"

bool GestureHooks_InstallUpdate(GestureUpdateHook update) {
    Shell_State().hooks.gestureUpdate = update;
    return true;
}
GestureUpdateHook GestureHooks_Update() { return Shell_State().hooks.gestureUpdate; }
