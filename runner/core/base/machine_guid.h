#pragma once
// The machine identity text: the systemd/D-Bus machine id, or a fixed fallback text when neither
// file can be read. It binds secure save files to a machine; it is never printed or logged.

// A new memory-manager block holding the identity text (free with VH_FREE).
char* OS_GetMachineGuid();
