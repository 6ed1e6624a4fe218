#pragma once
// The debugger link's read side: the query commands (status, instances, structures, arrays,
// data-structure pages and edits, buffers, images, watches, the game state) and breakpoint-condition
// evaluation. The link's command dispatch hands these commands here. Main thread, or the link's
// own thread while a modal dialog blocks the main thread.
#include <cstdint>

#include "runner/core/debug/debug_packet.h"

// What the query side reads of the link's own state; the link installs it (null: not paused, no
// receive buffer).
struct DebugQueryHost {
    bool (*paused)() = nullptr;                 // the game is stopped at the debugger's word
    uint32_t (*receiveBufferSize)() = nullptr;  // server's receive buffer, bytes: the link's, not the game's
};
void Debug_InstallQueryHost(const DebugQueryHost* host);

// Answers one query command into reply (begun with the command here when the caller has not).
// request is the received chunk: read from its start, the 16-byte request header is skipped first;
// a caller that has already read the header hands it on from there. Command 19 answers a batch of
// sub-commands. An unknown command logs "Debug_ReadCommand: unknown command %d\n" on the debug
// console, adds nothing and gives false; the reply still goes out. The reply's length is patched.
bool Debug_HandleReadRequest(uint32_t command, DebugRequest& request, DebugReply& reply);

// Evaluates a breakpoint condition's expression package; false when it cannot be evaluated.
bool Debug_ExecuteExpression(const uint8_t* bytes, int32_t length, double* result);

// The frame-sample ring the status reply drains: the tick adds fps_real while the game runs; once
// 128 samples wait, further ones are dropped.
constexpr int kDebugFrameSamples = 128;
void Debug_AddFrameSample(float fps);
int Debug_FrameSampleCount();

// The text of a runtime error being shown to the debugger (null: none); the game-state dump sends
// it once and clears it.
void Debug_SetPendingError(const char* text);
const char* Debug_PendingError();
// A closed link: no samples, no pending error, every member name known.
void Debug_ResetQueryState();

// Heap bytes in use (glibc's allocated and mapped bytes), the engine's pool bytes, and game memory
// (heap less pools, whose peak is kept).
struct DebugMemoryStats {
    uint64_t heapBytes;      // malloc'd and mmapped bytes in use
    uint64_t poolBytes;      // of those, the memory manager's and value-cell pools'
    uint64_t gameBytes;      // heapBytes less poolBytes (0 when pools exceed it)
    uint64_t peakGameBytes;  // the largest gameBytes any read in this process has seen
};
DebugMemoryStats Debug_GetMemoryStats();
