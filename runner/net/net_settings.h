#pragma once
// The settings of the socket layer, in one record: read by connects, handshakes, the framing and the
// receive dumps; written by network_set_config and the "-networkdebug" command-line option.
#include <cstdint>

struct NetworkSettings {
    // Connects, WebSocket connects and the login handshake each wait at most this long.
    int32_t connectTimeoutMs = 50000;
    // Connects return at once; the per-frame pass finishes them and posts the outcome.
    bool asyncConnect = false;
    // "RCV : " and "WRI : " hex dumps of what is received and sent framed.
    bool debugDumps = false;
    // The largest payload a packet header may announce; a larger one is treated as malformed, so a
    // peer cannot make a socket hold gigabytes while it waits for the rest.
    int64_t maxMessageBytes = int64_t(64) << 20;
    // What all sockets together may hold for messages still arriving (receive_budget.h).
    int64_t maxHeldBytes = int64_t(128) << 20;
    // Whole messages a WebSocket client keeps for the game; a peer that sends more before the game
    // takes them is dropped as lost. The bytes it holds count against maxHeldBytes on their own.
    int32_t maxQueuedMessages = 4096;
    // What one socket pass hands on from a WebSocket client or a UDP socket or server, at most: this
    // many messages, and messages until this many bytes (at least one); the rest waits for the next
    // passes, so a full queue or a peer that keeps sending costs no single step more than a few
    // milliseconds.
    int32_t messagesPerPass = 128;
    int64_t bytesPerPass = int64_t(4) << 20;
};

NetworkSettings& Network_Settings();
