#pragma once
// The debugger link's read side: the query commands (status, instances, structures, buffers,
// images, watches, the game state) and breakpoint-condition evaluation. The link's command
// dispatch hands these commands here.
#include <cstdint>

#include "runner/core/debug/debug_packet.h"

// Answers one query command into reply (already begun with the command). False when the command
// is not a query this side knows; the caller logs it as unknown.
bool Debug_HandleReadRequest(uint32_t command, DebugRequest& request, DebugReply& reply);

// Evaluates a breakpoint condition's expression package; false when it cannot be evaluated.
bool Debug_ExecuteExpression(const uint8_t* bytes, int32_t length, double* result);
