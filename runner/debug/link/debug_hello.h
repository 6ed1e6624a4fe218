#pragma once
// The game's symbols for a debugger (the hello packet: code units, objects with their events,
// scripts, function names, creation code and time lines, with the bytecode addresses breakpoints
// are set at) and the raw debug-information file loaded beside the game data.
#include "runner/core/debug/debug_packet.h"

// Both write the whole reply, header included, and log its size.
void Debug_WriteHello(DebugReply& reply);
void Debug_WriteDebugBlob(DebugReply& reply);
