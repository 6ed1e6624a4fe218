#pragma once
// The link's own record (one per process), its query side's and its thread's state included. The
// paused, wait-for-debugger and frame-limiter flags are the frame loop's (runner/shell/main_loop.h);
// the step controls are the interpreter's VMStepState, installed with the link.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runner/core/vm/vm_debug_link.h"
#include "runner/debug/link/debug_queries.h"

class qbServer;
class qbSocket;
class CThread;

// Replies waiting for a debugger that does not read; past this the link to it is dropped.
inline constexpr size_t kMaxWaitingReplyBytes = size_t(32) << 20;

struct DebugLinkState {
    std::unique_ptr<qbServer> server;
    // Announcing: the socket-table slot of its datagram socket (-1 none), the target and the time
    // of the last ping.
    int32_t announceSocket = -1;
    std::string announceHost;
    int32_t announcePort = 0;
    bool announcing = false;
    int64_t lastAnnounce = 0;

    bool connected = false;
    bool breakpointsReceived = false;
    bool quitRequested = false;

    int32_t instanceUnderMouse = -1;
    bool mouseDownSeen = false;

    // Condition bytes of the breakpoints, owned here while their slot is used.
    std::map<const uint8_t*, std::vector<uint8_t>> conditions;

    // Replies the debugger has not read yet, oldest first (replySent of them already went); the
    // main thread never waits for a slow debugger. replyDropped: the link to that client was cut.
    qbSocket* replyClient = nullptr;
    std::vector<uint8_t> replies;
    size_t replySent = 0;
    bool replyDropped = false;
    size_t replyBound = kMaxWaitingReplyBytes;  // tests lower it

    VMStepState step;  // step.connected: a debug server exists (the interpreter checks only then)

    // The query side (debug_queries.cpp).
    const DebugQueryHost* queryHost = nullptr;  // what it reads of the link; null: never paused, no receive buffer
    float samples[kDebugFrameSamples] = {};     // fps_real of each frame since the last status reply, oldest first
    int sampleCount = 0;                        // samples waiting, up to kDebugFrameSamples (later frames dropped)
    std::string pendingError;                   // text of the runtime error being shown to the debugger
    bool hasPendingError = false;               // pendingError is set; the game-state dump sends it once
    uint64_t peakGameBytes = 0;                 // the most game memory a statistics read has seen, bytes

    // The Debugger Thread (null while none runs), its stop flag and the flag's lock ("TermMutex"), and
    // its id, which the thread sets itself (no id while none runs).
    CThread* thread = nullptr;
    std::mutex termMutex;
    bool threadStop = false;
    std::atomic<std::thread::id> threadId{};
};

inline constexpr int64_t kAnnounceInterval = 500000;  // microseconds

DebugLinkState& DebugLink();
// Installs the link into the interpreter, the error report, the dialogs and the frame loop.
void DebugLink_Install();
// Picks the instance under the mouse when the left button went down (while paused).
void DebugLink_PickInstance();
// The announcement step of a tick.
void DebugLink_Announce();
// Sends a whole reply on a debugger socket, or queues what does not go at once behind the replies
// already waiting; a debugger that leaves more than replyBound bytes waiting is dropped.
void DebugLink_Send(qbSocket* client, const std::vector<uint8_t>& bytes);
// Writes what of the waiting replies the socket takes now (under "SocketMutex").
void DebugLink_FlushReplies();
// Forgets the waiting replies (the debugger left, the server went).
void DebugLink_ForgetReplies();
// One poll of the debug server. It holds the buffer table's lock ("g_pBufferMutex") around it,
// taken before "SocketMutex" as the game step takes them: buffer requests and data a debugger sends
// reach the table.
void DebugLink_Poll();
// Every breakpoint cleared (the code keeps its own words).
void DebugLink_ClearAllBreakpoints();
// True on the Debugger Thread.
bool DebugLink_OnDebuggerThread();
