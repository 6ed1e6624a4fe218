/*
 * Runs the register functions of the eight system groups in a fixed order; it holds no rows of its
 * own, so a new group needs only its include and one call here.
 */
#include "runner/sys/system_functions.h"

#include "runner/sys/debug_builtins.h"
#include "runner/sys/event_builtins.h"
#include "runner/core/extension_stubs.h"
#include "runner/sys/game_speed_builtin.h"
#include "runner/sys/gui_builtins.h"
#include "runner/sys/os_builtins.h"
#include "runner/sys/platform_builtins.h"
#include "runner/sys/pointer_builtins.h"

void SystemFunctions_RegisterMisc() {
    PointerFunctions_Register();
    EventFunctions_Register();
    GameSpeedFunctions_Register();
    GuiFunctions_Register();
    OSFunctions_Register();
    DebugFunctions_Register();
    ExtensionStubFunctions_Register();
    PlatformFunctions_Register();
}
