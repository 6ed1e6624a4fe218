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
    if (size_t(size) > copyBuffer.size()) copyBuffer.resize(size_t(size));
    if (size > 0) std::memcpy(copyBuffer.data(), data, size_t(size));
    const int32_t bufferId = Buffer_Create(size, eBuffer_Fixed, 1);
    IBuffer* buffer = Buffer_Lookup(bufferId);
    if (!buffer) return;
    if (size > 0) std::memcpy(buffer->m_pData, data, size_t(size));
    buffer->m_UsedSize = size;
    Network_PostDataEvent(id, bufferId, size, messageType);
}

bool qbSocket::ReceiveStream(qbServer* server) {
    if ((kind == kSocketWs || kind == kSocketWss) && !owner) {
        if (!wsClient) return false;
        const uint8_t* message = nullptr;
        size_t length = 0;
        bool text = false;
        bool any = false;
        while (wsClient->Receive(&message, &length, &text)) {
            any = true;
            const uint8_t* position = message;
            const uint8_t* end = message + length;
            const uint8_t* start = nullptr;
            int32_t size = 0;
            if (!UnpackVHR(this, &position, &end, &start, &size)) {
                Console_Printf("Got a WebSocket message, but UnpackVHR() didn't like it, dropping!\n");
                continue;
            }
            if (server) {
                server->HandleMessage(this, start, size, text ? 2 : 1);
            } else {
                DeliverData(size, start, text ? 2 : 1);
            }
        }
        return any;
    }
    if (recvBuffer.empty() || handle < 0) return false;
    const int atStart = BytesAvailable();
    if (atStart <= 0) return false;
    int total = 0;
    for (;;) {
        const int available = BytesAvailable();
        if (available <= 0) break;
        if (available > int(recvBuffer.size()) - total) recvBuffer.resize(size_t(total + available + 16384));
        const int want = std::min(atStart, int(recvBuffer.size()) - total);
        const int got = Read(recvBuffer.data() + total, want);
        if (got < 1) break;
        total += got;
        if (got == atStart) break;
    }
    if (total == 0) return false;
    // A server's handler may end the client (a failed login): what follows is not looked at.
    const auto unpackAll = [&](const uint8_t* position, const uint8_t* end, int32_t messageType) {
        const uint8_t* start = nullptr;
        int32_t size = 0;
        while (state != kSocketClosed && UnpackVHR(this, &position, &end, &start, &size)) {
            if (server) {
                server->HandleMessage(this, start, size, messageType);
            } else {
                DeliverData(size, start, messageType);
            }
        }
    };
    const uint8_t* position = recvBuffer.data();
    if (!owner || kind != kSocketWs) {
        unpackAll(position, position + total, 0);
        return true;
    }
    const uint8_t* payload = nullptr;
    size_t size = 0;
    bool text = false;
    WsCut cut = WsCut::None;
    while (state != kSocketClosed &&
           (cut = WebSocket_ParseFrames(this, &position, recvBuffer.data() + total, &payload, &size, &text)) == WsCut::Message) {
        unpackAll(payload, payload + size, text ? 2 : 1);
    }
    return cut != WsCut::Overflow;
}

void qbSocket::ReceiveDatagrams() {
    if (handle < 0) return;
    for (;;) {
        const int available = BytesAvailable();
        while (available > int(recvBuffer.size())) recvBuffer.resize(recvBuffer.size() + 32768);
        if (available <= 0) break;
        std::string from;
        int32_t fromPort = 0;
        const int got = ReadFrom(recvBuffer.data(), int(recvBuffer.size()), &from, &fromPort);
        if (got <= 0) break;
        address = from;
        port = fromPort;
        const uint8_t* position = recvBuffer.data();
        const uint8_t* end = position + got;
        if (reliable && !ReliableUdp_Receive(id, &position, end, address, port)) continue;
        const uint8_t* start = nullptr;
        int32_t size = 0;
        if (UnpackVHR(this, &position, &end, &start, &size)) {
            DeliverData(size, start);
        } else {
            Console_Printf("Got a UDP packet, but UnpackVHR() didn't like it, dropping!\n");
        }
    }
}
