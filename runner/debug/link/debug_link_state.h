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
    std::unique_ptr<qbServer> server;  // the debug server; null while the link is closed

    // Announcing while no debugger has logged in.
    int32_t announceSocket = -1;  // socket-table slot of the datagram socket pings go from; -1 none
    std::string announceHost;     // where pings go
    int32_t announcePort = 0;     // their port
    bool announcing = false;      // pings are due; off once a debugger logs in or the socket goes
    int64_t lastAnnounce = 0;     // time of the last ping, microseconds (Timing_GetTime)

    bool connected = false;            // a debugger is logged in (dialogs start the thread only then)
    bool breakpointsReceived = false;  // the first breakpoint list came; the start-up wait ends on it
    // The debugger asked to quit; the server goes at the next tick after that debugger has left, not
    // inside the command, whose reply is still being written on its socket.
    bool quitRequested = false;

    int32_t instanceUnderMouse = -1;  // id picked at the last press while paused; -1 none
    bool mouseDownSeen = false;       // the left button's state at the last pick, so one press picks once

    // Condition bytes of the breakpoints, keyed by the breakpoint's code address and owned here while
    // their slot is used: the interpreter keeps only a pointer into them.
    std::map<const uint8_t*, std::vector<uint8_t>> conditions;

    // Replies the debugger has not read yet are queued, not waited for: the main thread never
    // waits for a slow debugger.
    qbSocket* replyClient = nullptr;            // the socket the waiting replies are for
    std::vector<uint8_t> replies;               // waiting reply bytes, oldest first
    size_t replySent = 0;                       // of those, bytes already written
    bool replyDropped = false;                  // the link to replyClient was cut; nothing more goes to it
    size_t replyBound = kMaxWaitingReplyBytes;  // bytes allowed to wait; tests lower it

    VMStepState step;  // step.connected: a debug server exists (the interpreter checks only then)

    // The query side (debug_queries.cpp).
    const DebugQueryHost* queryHost = nullptr;  // what it reads of the link; null: never paused, no receive buffer
    float samples[kDebugFrameSamples] = {};     // fps_real of each frame since the last status reply, oldest first
    int sampleCount = 0;                        // samples waiting, up to kDebugFrameSamples (later frames dropped)
    std::string pendingError;                   // text of the runtime error being shown to the debugger
    bool hasPendingError = false;               // pendingError is set; the game-state dump sends it once
    uint64_t peakGameBytes = 0;                 // the most game memory a statistics read has seen, bytes

    // The Debugger Thread.
    CThread* thread = nullptr;                // null while none runs
    std::mutex termMutex;                     // "TermMutex": guards threadStop only
    bool threadStop = false;                  // set by the dialog's end; the thread leaves at its next poll
    std::atomic<std::thread::id> threadId{};  // set by the thread itself; no id while none runs
    bool httpLent = false;  // the main thread held "HttpMutex" when it started the thread, which borrows it then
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
// One poll of the debug server. It holds the buffer table's lock ("bufferMutex") around it,
// taken before "SocketMutex" as the game step takes them: buffer requests and data a debugger sends
// reach the table.
void DebugLink_Poll();
// Every breakpoint cleared (the code keeps its own words).
void DebugLink_ClearAllBreakpoints();
// True on the Debugger Thread.
bool DebugLink_OnDebuggerThread();
