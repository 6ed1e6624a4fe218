/*
 * Keeps the switch as one flag in the shell's process state; only a change from off to on prints
 * the line.
 */
#include "runner/shell/desktop_mouse_hook.h"

#include "runner/core/base/console.h"
#include "runner/shell/shell_state.h"

void Runner_SetDesktopMouseHook(bool on) {
    if (on == Shell_State().process.desktopMouseHooked) return;
    Shell_State().process.desktopMouseHooked = on;
    if (on) Console_Debug().Output("#######!!!!!####### Hooking Mouse Input\n");
}

bool Runner_DesktopMouseHooked() { return Shell_State().process.desktopMouseHooked; }
