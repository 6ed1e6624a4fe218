#pragma once
// The live wallpaper's link to its host program on this machine: a TCP client that pings the host
// every 10 seconds (reconnecting when there is no connection), sends the game's messages and cuts
// what the host sends into messages for the handler installed from above. Only in wallpaper mode.
// Wire format both ways: a u32 little-endian byte count, then that many bytes of JSON text.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class qbSocket;

inline constexpr int32_t kWallpaperHostPort = 38183;
inline constexpr int32_t kWallpaperBufferSize = 65536;
inline constexpr int64_t kWallpaperPingIntervalUs = 10'000'000;

// What the link does with one received message (its text, zero-terminated; the host's bytes may
// hold no terminator of their own).
using NetworkMessageHandler = void (*)(const char* text);

class NetworkManager {
public:
    NetworkManager();
    ~NetworkManager();
    NetworkManager(const NetworkManager&) = delete;
    NetworkManager& operator=(const NetworkManager&) = delete;

    // Nothing while a socket exists; otherwise makes one and starts its connect without waiting.
    void Connect();
    // Once per game step: the ping at its time (connecting first when needed), then every whole
    // message waiting on the socket goes to the handler, in order.
    void Process();
    // One message: -1 without a socket, else the send's byte count or negative error.
    int32_t Send(const char* text, int32_t length);

    std::string host = "127.0.0.1";  // the host program is on this machine
    int32_t port = kWallpaperHostPort;  // the host's port (tests put their own)
    int32_t bufferSize = kWallpaperBufferSize;  // the largest message accepted; a larger count drops the link
    int64_t pingInterval = kWallpaperPingIntervalUs;  // microseconds between pings
    int64_t lastPingTime = 0;  // Timing_GetTime microseconds of the last ping (or connect attempt)

private:
    void DropSocket();
    bool PeerClosed() const;
    // Hands every whole message in pending_ to the handler; false when a count is impossible.
    bool CutMessages();

    std::unique_ptr<qbSocket> socket_;  // null while not connected; remade by the next ping
    // Bytes of a message that has not fully arrived, kept for the next pass.
    std::vector<uint8_t> pending_;
};

// At start-up in wallpaper mode: makes the link (once) and connects at once.
void NetworkManager_Create();
// The link, or null outside wallpaper mode.
NetworkManager* NetworkManager_Get();
void NetworkManager_SetMessageHandler(NetworkMessageHandler handler);
// Tests: the port the next link connects to (0 puts the host's port back), and dropping the link so
// that the next run in this process makes its own.
void NetworkManager_SetPortForTests(int32_t port);
void NetworkManager_Destroy();
