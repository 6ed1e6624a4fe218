// What a debugger sends that is not a request becomes networking data for the game, in a buffer of
// the game's table. While a modal dialog blocks the main thread, that table is the main thread's:
// the Debugger Thread keeps such chunks (to a bound) and the main thread delivers them when the
// dialog ends, before the game can see any event anyway.
#include <vector>

#include "runner/debug/link/debug_link_state.h"
#include "runner/net/qb_socket.h"

void DebugLink_TakeData(qbSocket* client, const uint8_t* bytes, int size, int32_t messageType) {
    DebugLinkState& link = DebugLink();
    if (link.replyDropped && link.replyClient == client) return;
    if (!DebugLink_OnDebuggerThread()) {
        client->DeliverData(size, bytes, messageType);
        return;
    }
    const size_t n = size_t(size > 0 ? size : 0);
    if (link.heldDataBytes + n > link.heldDataBound) {
        DebugLink_ForgetHeldData(client);
        DebugLink_Drop(client, "it sends more data than a dialog can hold");
        return;
    }
    link.heldData.push_back({client, std::vector<uint8_t>(bytes, bytes + n), messageType});
    link.heldDataBytes += n;
}

void DebugLink_DeliverHeldData() {
    DebugLinkState& link = DebugLink();
    std::vector<HeldDebuggerData> held;
    held.swap(link.heldData);
    link.heldDataBytes = 0;
    for (const HeldDebuggerData& d : held) d.client->DeliverData(int32_t(d.bytes.size()), d.bytes.data(), d.messageType);
}

void DebugLink_ForgetHeldData(qbSocket* client) {
    DebugLinkState& link = DebugLink();
    std::erase_if(link.heldData, [&](const HeldDebuggerData& d) { return !client || d.client == client; });
    link.heldDataBytes = 0;
    for (const HeldDebuggerData& d : link.heldData) link.heldDataBytes += d.bytes.size();
}
