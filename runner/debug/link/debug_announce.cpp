// The link's announcement: while no debugger has logged in, a framed "VHR:Ping" datagram goes to
// the target at most every half second.
#include <mutex>

#include "runner/core/base/console.h"
#include "runner/core/base/timing.h"
#include "runner/debug/link/debug_link.h"
#include "runner/debug/link/debug_link_state.h"
#include "runner/net/qb_socket.h"
#include "runner/net/socket_table.h"

namespace {
// Sent without its closing zero.
constexpr char kPing[] = "VHR:Ping";
}  // namespace

void DebugLink_Announce() {
    DebugLinkState& link = DebugLink();
    if (!link.announcing) return;
    const int64_t now = Timing_GetTime();
    if (now - link.lastAnnounce <= kAnnounceInterval) return;
    std::lock_guard hold(SocketMutex());
    // Stamped before the socket is checked, so a call that finds no usable socket also waits out
    // the interval, and the log line below is held to the same rate.
    link.lastAnnounce = now;
    Console_Printf("PingIP %s Port:%d\n", link.announceHost.c_str(), link.announcePort);
    if (link.announceSocket < 0 || link.announceSocket >= kSocketSlots || !SocketTable_InUse(link.announceSocket)) return;
    qbSocket* socket = SocketTable_Get(link.announceSocket);
    if (!socket) return;
    // The array is 9 bytes with its closing zero; sizeof less 1 sends the 8 characters alone.
    const int sent = socket->SendUdp(link.announceHost.c_str(), link.announcePort, reinterpret_cast<const uint8_t*>(kPing),
                                     int(sizeof kPing) - 1, true);
    Console_Printf("---sent= %d\n", sent);
}

void DebuggerDestroyIPSocket() {
    DebugLinkState& link = DebugLink();
    if (link.announceSocket >= 0) {
        Console_Printf("DebuggerDestroyIPSocket %d\n", link.announceSocket);
        // The announcement holds this mutex from its slot check to its send, so the slot cannot be
        // freed between the two.
        std::lock_guard hold(SocketMutex());
        FreeSocket(link.announceSocket);
        // A second call finds -1 and skips the free.
        link.announceSocket = -1;
    }
    link.announcing = false;
}
