#pragma once
// One socket of the socket table: a dual-stack IPv6 POSIX socket (IPv4 peers as ::ffff:a.b.c.d),
// non-blocking, with the buffers its framed receives and sends use. Every operation runs on the main
// thread under "SocketMutex" (socket_table.h).
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "runner/net/byte_inbox.h"
#include "runner/net/websocket/websocket_url.h"

// Kinds game code passes: 0 TCP, 1 UDP, 2 Bluetooth (refused), 3 a stream kind and 4, 5 datagram
// kinds without a socket of their own here, 6 WebSocket "ws", 7 secure WebSocket "wss".
enum SocketKind : int32_t {
    kSocketTcp = 0,
    kSocketUdp = 1,
    kSocketBluetooth = 2,
    kSocketStreamOther = 3,
    kSocketWs = 6,
    kSocketWss = 7,
};
bool SocketKind_IsStream(int32_t kind);  // 0, 3, 6, 7
bool SocketKind_IsDatagram(int32_t kind);  // 1, 4, 5

// 1 and 4 are the server side's: a client waiting to send its login answer or its WebSocket upgrade.
enum SocketState : int32_t {
    kSocketNew = 0,
    kSocketLoginPending = 1,
    kSocketConnected = 2,
    kSocketClosed = 3,
    kSocketUpgradePending = 4,
};

inline constexpr int32_t kSocketReceiveSize = 65536;
inline constexpr int32_t kSocketAcceptedReceiveSize = 4096;
inline constexpr int32_t kSocketTimeoutMs = 120;

class qbServer;
class WebSocketClient;

// How SendWebSocket wraps its bytes.
struct WebSocketSend {
    bool addHeader = false;  // the packet header goes first, as the framed sends write it
    bool text = false;       // a text frame; otherwise binary
};

class qbSocket {
public:
    explicit qbSocket(int32_t kind);
    // A connection a server accepted: non-blocking, with a receive buffer of
    // kSocketAcceptedReceiveSize bytes when asked.
    qbSocket(int acceptedHandle, int32_t kind, bool withReceiveBuffer);
    ~qbSocket();
    qbSocket(const qbSocket&) = delete;
    qbSocket& operator=(const qbSocket&) = delete;

    void AllocReceiveBuffer(int32_t size);
    // Makes the operating-system socket when there is none: stream for kinds 0, 6, 7, datagram for
    // kind 1; -1 for other kinds. The first failing option's result, else 0.
    int Create();
    // Binds to the port on every local address (loopbackOnly: on 127.0.0.1 alone), retrying once
    // with SO_REUSEADDR.
    int Bind(uint16_t port, bool loopbackOnly = false);
    int SetTimeouts(int32_t readMs, int32_t writeMs);
    int SetHardClose();
    void Close();

    int BytesAvailable() const;
    int Read(uint8_t* buffer, int size);
    // The sender's address text and port (host order).
    int ReadFrom(uint8_t* buffer, int size, std::string* address, int32_t* port);
    // The next datagram waiting, read whole into buffer (grown to the largest waiting): its size, 0
    // for an empty one, -1 when none waits. The count waiting is 0 for an empty datagram as for none:
    // the read tells them apart and takes an empty one off the queue, where it hid all behind it.
    int ReadDatagram(std::vector<uint8_t>& buffer, std::string* address, int32_t* port);
    // 2 when exactly n bytes were read, 1 when fewer are waiting (nothing read), 0 on a short read.
    int ReadExact(uint8_t* buffer, int n);

    // The peer's address text into address and its port into otherPort.
    void ReadPeerName();

    // Reads what is waiting and delivers every whole message, to the server's HandleMessage when
    // one is given; false when the peer has gone (or must go: a WebSocket close or overflow). A
    // socket the receive budget holds back reads nothing and stays.
    bool ReceiveStream(qbServer* server = nullptr);
    void ReceiveDatagrams();
    // Posts the bytes (the receive buffer's when data is null) as a data event with a new buffer;
    // messageType 1 binary, 2 text, 0 for none.
    void DeliverData(int32_t size, const uint8_t* data, int32_t messageType = 0);

    // Bytes written, or a negative error. Never raises SIGPIPE.
    int Write(const uint8_t* bytes, int n);
    // The 12-byte header and the bytes in one write; n + 12 when all went.
    int SendPacket(const uint8_t* bytes, int n);
    // One datagram: 0 when all went, -3 when fewer, -2 on a send error, -1 for a host that does not
    // resolve.
    int SendTo(const char* host, int32_t port, const uint8_t* bytes, int n);
    // The bytes sent, header included, or SendTo's negative result.
    int SendUdp(const char* host, int32_t port, const uint8_t* bytes, int n, bool framed);
    // Kinds 6 and 7: one unmasked frame on a server's client; -1 while the socket has neither an
    // owning server nor a WebSocket client. n on success.
    int SendWebSocket(const uint8_t* bytes, int n, WebSocketSend how = {});
    int SendBroadcast(int32_t port, const uint8_t* bytes, int n);

    void SetMulticast(bool on);
    void SyncMulticast(const std::set<uint32_t>& interfaces);

    // 0 connected or connecting; negative on failure (the handle is closed then).
    int Connect(const char* host, int32_t port);
    // 1 connected, -1 failed, 0 still pending.
    int PollConnect();
    // The per-frame step of non-blocking connects and handshakes.
    void UpdateConnect();
    // Kinds 6 and 7: makes the WebSocket client for wsUrl; the connect goes on on its thread.
    void StartWebSocket();

    int handle = -1;  // the operating-system socket; -1 when none (not made, closed, or a WebSocket client's)
    int32_t kind = 0;  // a SocketKind (4 and 5 have no socket of their own)
    sockaddr_in6 peer{};  // the address accept gave for a server's client
    int32_t state = kSocketNew;  // a SocketState
    bool debugger = false;  // the debugger link's: no table slot, replies into replyBuffer
    bool connecting = false;  // a non-blocking connect is under way; UpdateConnect finishes it
    bool wsConnecting = false;  // a WebSocket client is connecting
    bool wantHandshake = false;  // the login handshake follows the connect (not for raw sockets)
    bool handshaking = false;  // the login handshake is under way; UpdateConnect steps it
    bool reliable = false;  // UDP sends are numbered, acknowledged and resent (reliable_udp.h)
    bool raw = false;  // connected or accepted raw (no login); the sends warn when the other kind is used
    bool multicast = false;  // broadcasts also go to the all-nodes group ff02::1 on every link-local interface
    bool broadcastEnabled = false;  // SO_BROADCAST was set, by the first broadcast send
    int32_t handshakeStep = 0;  // 0 not started, 1 waiting for the greeting, 3 waiting for the acknowledgement
    int64_t handshakeStart = 0;  // Timing_GetTime microseconds the current handshake step began
    int64_t connectStart = 0;  // Timing_GetTime microseconds the connect began
    std::vector<uint8_t> recvBuffer;  // what one read takes in; datagram sockets grow it to the largest waiting
    std::vector<uint8_t> sendBuffer;  // a framed packet or WebSocket frame being written, reused
    ByteInbox inbox;         // a stream socket's bytes not yet cut into messages (or frames)
    ByteInbox messageInbox;  // WebSocket message bytes not yet cut into packets
    int32_t id = -1;  // the socket table slot game code knows it by
    std::string address;  // the peer's address text: the connect target, a client's peer, a datagram's sender
    int32_t port = 0;  // the target's or a datagram sender's port; for a server's client, the listening port
    int32_t otherPort = 0;  // the peer's port of a server's client
    qbServer* owner = nullptr;  // the server that accepted this socket
    std::vector<uint8_t> replyBuffer;  // a debugger client's replies
    std::vector<uint8_t> wsMessage;    // pieces of a WebSocket message being assembled
    std::vector<uint8_t> wsDelivered;  // the last assembled message, valid until the next cut
    bool wsText = false;  // the WebSocket message being assembled is text (else binary)
    int32_t readTimeout = kSocketTimeoutMs;  // SO_RCVTIMEO in ms, applied by Create
    int32_t writeTimeout = kSocketTimeoutMs;  // SO_SNDTIMEO in ms, applied by Create
    std::string wsProtocol;  // the Sec-WebSocket-Protocol a client asks for; empty: none
    std::optional<WebSocketUrl> wsUrl;  // kinds 6 and 7: the target, parsed at connect
    std::unique_ptr<WebSocketClient> wsClient;  // kinds 6 and 7: the client running the connection on its thread
    std::set<uint32_t> groups;  // interfaces whose multicast group this socket joined

    // More than the connect time-out since connectStart.
    bool ConnectTimedOut() const;

private:
    void PostHandshakeOrResult();
    // One whole message to the server's handler, or as a data event.
    void Hand(qbServer* server, const uint8_t* bytes, int32_t size, int32_t messageType);
    // The packets of one WebSocket message (a packet may span messages); how many were whole.
    int DeliverWebSocketMessage(qbServer* server, const uint8_t* payload, size_t size, int32_t messageType);
    // The frames held in the inbox of a WebSocket server's client; false when the client must go.
    bool CutWebSocketFrames(qbServer* server);
};
