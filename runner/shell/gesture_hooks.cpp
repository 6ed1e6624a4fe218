#include "runner/shell/gesture_hooks.h"

namespace {
GestureUpdateHook g_update = nullptr;
}

bool GestureHooks_InstallUpdate(GestureUpdateHook update) {
    g_update = update;
    return true;
}
GestureUpdateHook GestureHooks_Update() { return g_update; }
