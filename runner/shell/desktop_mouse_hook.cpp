#include "runner/shell/desktop_mouse_hook.h"

#include "runner/core/base/console.h"

namespace {
bool g_hooked = false;
}

void Runner_SetDesktopMouseHook(bool on) {
    if (on == g_hooked) return;
    g_hooked = on;
    if (on) Console_Debug().Output("#######!!!!!####### Hooking Mouse Input\n");
}

bool Runner_DesktopMouseHooked() { return g_hooked; }
