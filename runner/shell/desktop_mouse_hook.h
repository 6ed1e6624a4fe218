#pragma once
// The live wallpaper's desktop mouse hook switch. Linux has no system-wide mouse hook, so the switch
// is the whole of it here: turning it on announces the hook on the debug console (once until it is
// turned off again).
void Runner_SetDesktopMouseHook(bool on);
bool Runner_DesktopMouseHooked();
