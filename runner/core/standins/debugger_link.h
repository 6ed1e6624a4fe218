#pragma once
// Neighbour: the debugger link's console feed. While a debugger is attached every console line is
// queued for it as well.
bool DebuggerLink_IsActive();
void DebuggerLink_QueueConsoleText(const char* text);
