#pragma once
// The link's own record (one per process). The paused, wait-for-debugger and frame-limiter flags
// are the frame loop's (runner/shell/main_loop.h); the step controls are the interpreter's
// VMStepState, installed with the link.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runner/core/vm/vm_debug_link.h"

class qbServer;
class qbSocket;
class CThread;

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

    VMStepState step;  // step.connected: a debug server exists (the interpreter checks only then)
    CThread* thread = nullptr;
};

inline constexpr int64_t kAnnounceInterval = 500000;  // microseconds

DebugLinkState& DebugLink();
// Installs the link into the interpreter, the error report, the dialogs and the frame loop.
void DebugLink_Install();
// Picks the instance under the mouse when the left button went down (while paused).
void DebugLink_PickInstance();
// The announcement step of a tick.
void DebugLink_Announce();
// Sends a whole reply on a debugger socket.
void DebugLink_Send(qbSocket* client, const std::vector<uint8_t>& bytes);
// Every breakpoint cleared (the code keeps its own words).
void DebugLink_ClearAllBreakpoints();
// True on the Debugger Thread.
bool DebugLink_OnDebuggerThread();
