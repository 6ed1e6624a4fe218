#pragma once
// One socket of the socket table: a dual-stack IPv6 POSIX socket (IPv4 peers as ::ffff:a.b.c.d),
// non-blocking, with the buffers its framed receives and sends use. Every operation runs on the main
// thread under "SocketMutex" (socket_table.h).
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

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

enum SocketState : int32_t { kSocketNew = 0, kSocketLoginPending = 1, kSocketConnected = 2, kSocketClosed = 3 };

inline constexpr int32_t kSocketReceiveSize = 65536;
inline constexpr int32_t kSocketTimeoutMs = 120;

class qbSocket {
public:
    explicit qbSocket(int32_t kind);
    ~qbSocket();
    qbSocket(const qbSocket&) = delete;
    qbSocket& operator=(const qbSocket&) = delete;

    void AllocReceiveBuffer(int32_t size);
    // Makes the operating-system socket when there is none: stream for kinds 0, 6, 7, datagram for
    // kind 1; -1 for other kinds. The first failing option's result, else 0.
    int Create();
    // Binds to the port on every local address, retrying once with SO_REUSEADDR.
    int Bind(uint16_t port);
    int SetTimeouts(int32_t readMs, int32_t writeMs);
    int SetHardClose();
    void Close();

    int BytesAvailable() const;
    int Read(uint8_t* buffer, int size);
    // The sender's address text and port (host order).
    int ReadFrom(uint8_t* buffer, int size, std::string* address, int32_t* port);
    // 2 when exactly n bytes were read, 1 when fewer are waiting (nothing read), 0 on a short read.
    int ReadExact(uint8_t* buffer, int n);

    // Reads what is waiting and delivers every whole message; false when nothing was read.
    bool ReceiveStream();
    void ReceiveDatagrams();
    // Posts the bytes (the receive buffer's when data is null) as a data event with a new buffer.
    void DeliverData(int32_t size, const uint8_t* data);

    // Bytes written, or a negative error. Never raises SIGPIPE.
    int Write(const uint8_t* bytes, int n);
    // The 12-byte header and the bytes in one write; n + 12 when all went.
    int SendPacket(const uint8_t* bytes, int n);
    // One datagram: 0 when all went, -3 when fewer, -2 on a send error, -1 for a host that does not
    // resolve.
    int SendTo(const char* host, int32_t port, const uint8_t* bytes, int n);
    // The bytes sent, header included, or SendTo's negative result.
    int SendUdp(const char* host, int32_t port, const uint8_t* bytes, int n, bool framed);
    // Kinds 6 and 7: -1 while the socket has no WebSocket client.
    int SendWebSocket(const uint8_t* bytes, int n, bool addHeader, bool text);
    int SendBroadcast(int32_t port, const uint8_t* bytes, int n);

    void SetMulticast(bool on);
    void SyncMulticast(const std::set<uint32_t>& interfaces);

    // 0 connected or connecting; negative on failure (the handle is closed then).
    int Connect(const char* host, int32_t port);
    // 1 connected, -1 failed, 0 still pending.
    int PollConnect();
    // The per-frame step of non-blocking connects and handshakes.
    void UpdateConnect();

    int handle = -1;
    int32_t kind = 0;
    sockaddr_in6 peer{};
    int32_t state = kSocketNew;
    bool connecting = false;
    bool wantHandshake = false;
    bool handshaking = false;
    bool reliable = false;
    bool raw = false;
    bool multicast = false;
    bool broadcastEnabled = false;
    int32_t handshakeStep = 0;
    int64_t handshakeStart = 0;
    int64_t connectStart = 0;
    std::vector<uint8_t> recvBuffer;
    std::vector<uint8_t> sendBuffer;
    std::vector<uint8_t> copyBuffer;  // the last delivered message
    std::vector<uint8_t> pending;     // bytes of an incomplete message, kept for the next read
    std::vector<uint8_t> unpacking;   // pending bytes joined with a new read while they are cut
    int32_t id = -1;
    std::string address;
    int32_t port = 0;
    int32_t readTimeout = kSocketTimeoutMs;
    int32_t writeTimeout = kSocketTimeoutMs;
    std::string wsProtocol;
    std::set<uint32_t> groups;  // interfaces whose multicast group this socket joined

private:
    bool ConnectTimedOut() const;
    void PostHandshakeOrResult();
};
