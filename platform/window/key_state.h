#pragma once
// The keyboard as the system sees it right now, outside the window's message stream: which virtual
// keys are down and the NumLock toggle. Before the video subsystem is up nothing is down and
// NumLock reads off.

// vk is a virtual-key number (virtual_keys.h); the generic Shift, Control and Alt are down when either
// side is.
bool Platform_VirtualKeyDownNow(int vk);
bool Platform_NumLockOn();
void Platform_SetNumLock(bool on);
