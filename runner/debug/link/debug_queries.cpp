#include "runner/debug/link/debug_queries.h"

// No query is answered yet: the link logs each as unknown, and a condition that cannot be
// evaluated breaks.
bool Debug_HandleReadRequest(uint32_t, DebugRequest&, DebugReply&) { return false; }

bool Debug_ExecuteExpression(const uint8_t*, int32_t, double*) { return false; }
