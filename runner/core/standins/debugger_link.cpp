// Null implementation: no debugger link exists yet, so it is never active and queues nothing.
#include "runner/core/standins/debugger_link.h"

bool DebuggerLink_IsActive() { return false; }
void DebuggerLink_QueueConsoleText(const char*) {}
