#pragma once
// What the game may ask of the operating system.
#include <cstdint>

// The operating-system type code game code branches on: 0 on every build.
int OS_GetType();
// A new copy of the variable's value (free it with VH_FREE), or null when it is not set.
char* OS_GetEnvironmentVariable(const char* name);
// (major << 16) | minor of the kernel release ("6.1.0-18-amd64" gives 0x60001); 0 when unreadable.
int32_t OS_GetVersion();
int32_t OS_ParseVersion(const char* release);
// An interface other than loopback is up with an IPv4 or IPv6 address.
bool OS_IsNetworkConnected();

// os_type, os_device, os_version, os_browser, browser_width, browser_height: read-only rows of the
// built-in variable table, in this order.
void OS_RegisterBuiltinVariables();
