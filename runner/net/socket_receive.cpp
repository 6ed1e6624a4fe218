// Reading what waits on a socket and delivering every whole message as a networking data event.
// Reads take only the bytes already there: the per-frame pass never waits.
#include <algorithm>
#include <cstring>

#include "runner/core/base/console.h"
#include "runner/core/buffers/buffer_table.h"
#include "runner/core/buffers/ibuffer.h"
#include "runner/net/net_settings.h"
#include "runner/net/network_events.h"
#include "runner/net/packet_framing.h"
#include "runner/net/qb_server.h"
#include "runner/net/qb_socket.h"
#include "runner/net/receive_pass.h"
#include "runner/net/reliable_udp.h"
#include "runner/net/socket_report.h"
#include "runner/net/websocket/websocket_client.h"
#include "runner/net/websocket/websocket_frame.h"

void qbSocket::DeliverData(int32_t size, const uint8_t* data, int32_t messageType) {
    if (!data) data = recvBuffer.data();
    if (Network_Settings().debugDumps) {
        Console_Printf("RCV : ");
        Console_HexDump(data, size);
    }
    // A buffer of its own per event: the game may keep it after the socket's storage has moved on.
    const int32_t bufferId = Buffer_Create(size, eBuffer_Fixed, 1);
    IBuffer* buffer = Buffer_Lookup(bufferId);
    if (!buffer) return;
    if (size > 0) std::memcpy(buffer->m_pData, data, size_t(size));
    buffer->m_UsedSize = size;
    Network_PostDataEvent(id, bufferId, size, messageType);
}

void qbSocket::Hand(qbServer* server, const uint8_t* bytes, int32_t size, int32_t messageType) {
    if (server) {
        server->HandleMessage(this, bytes, size, messageType);
    } else {
        DeliverData(size, bytes, messageType);
    }
}

int qbSocket::DeliverWebSocketMessage(qbServer* server, const uint8_t* payload, size_t size, int32_t messageType) {
    int whole = 0;
    const auto hand = [&](const uint8_t* start, int32_t n) {
        ++whole;
        Hand(server, start, n, messageType);
    };
    // Nothing held over: packets are cut straight from the payload, and only a trailing part is copied.
    if (messageInbox.Size() == 0) {
        const size_t used = Packet_CutAll(this, payload, size, hand);
        if (used < size && state != kSocketClosed) messageInbox.Append(payload + used, size - used);
    } else {
        messageInbox.Append(payload, size);
        messageInbox.Consume(Packet_CutAll(this, messageInbox.Data(), messageInbox.Size(), hand));
    }
    return whole;
}

bool qbSocket::CutWebSocketFrames(qbServer* server) {
    size_t at = 0;
    bool stays = true;
    while (state != kSocketClosed && at < inbox.Size()) {
        const uint8_t* payload = nullptr;
        size_t size = 0, used = 0;
        bool text = false;
        const WsCut cut = WebSocket_CutFrame(this, inbox.Data() + at, inbox.Size() - at, &used, &payload, &size, &text);
        if (cut == WsCut::Incomplete) break;
        // An unknown opcode leaves nothing to resynchronise on: what is held is dropped.
        if (cut == WsCut::Unknown) {
            at = inbox.Size();
            break;
        }
        at += used;
        if (cut == WsCut::Close || cut == WsCut::Overflow) {
            stays = false;
            break;
        }
        if (cut == WsCut::Message) DeliverWebSocketMessage(server, payload, size, text ? 2 : 1);
    }
    inbox.Consume(at);
    // A large assembled message is not kept once it has been handed on.
    if (wsDelivered.capacity() > kInboxAllowance) std::vector<uint8_t>().swap(wsDelivered);
    return stays;
}

bool qbSocket::ReceiveStream(qbServer* server) {
    if ((kind == kSocketWs || kind == kSocketWss) && !owner) {
        if (!wsClient) return false;
        const uint8_t* message = nullptr;
        size_t length = 0;
        bool text = false;
        ReceivePass pass;
        while (pass.Open() && wsClient->Receive(&message, &length, &text)) {
            pass.Take(length);
            if (DeliverWebSocketMessage(server, message, length, text ? 2 : 1) == 0)
                Console_Printf("Got a WebSocket message, but UnpackVHR() didn't like it, dropping!\n");
        }
        return pass.messages > 0;
    }
    if (recvBuffer.empty() || handle < 0) return false;
    const int atStart = BytesAvailable();
    if (atStart <= 0) return false;
    // What was there when the pass began (a peer that keeps sending cannot hold the frame here), read
    // straight behind the bytes already held.
    size_t total = 0;
    bool heldBack = false;
    while (total < size_t(atStart)) {
        uint8_t* room = inbox.Room(size_t(atStart) - total);
        if (!room) {
            heldBack = true;
            break;
        }
        const int got = Read(room, atStart - int(total));
        if (got < 1) break;
        inbox.Added(size_t(got));
        total += size_t(got);
    }
    if (total == 0) return heldBack;
    if (owner && kind == kSocketWs && state != kSocketUpgradePending) return CutWebSocketFrames(server);
    inbox.Consume(Packet_CutAll(this, inbox.Data(), inbox.Size(),
                                [&](const uint8_t* start, int32_t size) { Hand(server, start, size, 0); }));
    return true;
}

void qbSocket::ReceiveDatagrams() {
    if (handle < 0) return;
    // An empty datagram counts as one: a flood of them must not hold the pass either.
    for (ReceivePass pass; pass.Open();) {
        std::string from;
        int32_t fromPort = 0;
        const int got = ReadDatagram(recvBuffer, &from, &fromPort);
        if (got < 0) break;
        pass.Take(size_t(got));
        if (got == 0) continue;  // an empty datagram carries nothing to deliver
        address = from;
        port = fromPort;
        const uint8_t* position = recvBuffer.data();
        const uint8_t* end = position + got;
        if (reliable && !ReliableUdp_Receive(id, &position, end, address, port)) continue;
        const uint8_t* start = nullptr;
        int32_t size = 0;
        size_t used = 0;
        if (Packet_Cut(*this, position, size_t(end - position), &start, &size, &used) == PacketCut::Message) {
            DeliverData(size, start);
        } else {
            Console_Printf("Got a UDP packet, but UnpackVHR() didn't like it, dropping!\n");
        }
    }
}
