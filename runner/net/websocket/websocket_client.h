#pragma once
// The client side of WebSocket sockets (kinds 6 and 7): one worker thread per client connects,
// sends the HTTP/1.1 upgrade, checks the server's accept key, then reads frames (answering pings)
// and writes the queued messages one at a time, masked with keys from the system's random source.
// The main thread only calls GetState, Wait, Send, Receive and IsLost.
//
// Locks: the state lock with its condition variable (requesting, awaitingResponse, connected,
// failed), the receive lock (received messages, lost) and the send lock (the queue). No lock is
// held while another is taken.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runner/net/websocket/websocket_url.h"

class WebSocketClient {
public:
    enum State { kConnecting = 0, kConnected = 1, kFailed = 2 };

    // Starts connecting at once; the sub-protocol, when not empty, is asked for in the upgrade.
    // Messages above maxMessage bytes end the connection (the client counts as lost), and so does a
    // peer that leaves more messages waiting than the settings allow.
    WebSocketClient(int32_t socketId, const WebSocketUrl& url, const std::string& protocol, int64_t maxMessage);
    ~WebSocketClient();
    WebSocketClient(const WebSocketClient&) = delete;
    WebSocketClient& operator=(const WebSocketClient&) = delete;

    int GetState();
    // Waits at most ms milliseconds (without limit when negative) for the connect to end.
    int Wait(int ms);
    // Queues one message; false (printed) after the connection was lost, or before it is made.
    bool Send(const uint8_t* bytes, size_t size, bool text);
    // The next whole message; its bytes stay valid until the next call.
    bool Receive(const uint8_t** bytes, size_t* size, bool* text);
    bool IsLost();

private:
    struct Message {
        std::vector<uint8_t> bytes;  // the whole payload
        bool text = false;           // a text message (else binary)
    };
    void Run();
    // A plain connection (ws); the handle, or -1 (printed).
    int Connect();
    // TLS through libcurl's connect-only mode on the matching https URL (wss), peer and host
    // verified; the handle of the connection, or -1 (printed).
    int ConnectSecure();
    bool Upgrade(int fd);
    void Exchange(int fd);
    bool WriteAll(int fd, const uint8_t* bytes, size_t n);
    // Bytes moved (> 0); 0 when the peer closed; -1 when it would block; -2 on an error.
    long SendSome(int fd, const uint8_t* bytes, size_t n);
    long RecvSome(int fd, uint8_t* bytes, size_t n);
    // Waits for the handle (and the wake-up pipe); false when the client is being deleted.
    bool WaitFor(int fd, short events);
    void SetFailed();
    // The connection has ended: messages already queued are still handed out, and the loss is
    // printed once the game has taken them.
    void SetLost();
    void ReportLost();  // under the receive lock
    // Queues a whole received message; false (printed) when the game has left too many waiting.
    bool Queue(Message message);

    const int32_t id_;            // the socket's table slot, for the console lines
    const WebSocketUrl url_;      // the target; wss connects through TLS
    const std::string protocol_;  // the sub-protocol asked for; empty: none
    const int64_t maxMessage_;    // a longer message ends the connection

    std::mutex stateLock_;
    std::condition_variable stateChanged_;
    // Connecting, then the upgrade sent and its answer awaited, then one of connected and failed.
    bool requesting_ = true, awaitingResponse_ = false, connected_ = false, failed_ = false;

    std::recursive_mutex receiveLock_;
    std::deque<Message> received_;  // whole messages the game has not taken, oldest first
    Message handedOut_;             // the last one taken: its bytes live until the next Receive
    int64_t queuedBytes_ = 0;       // bytes in received_, charged against the held-bytes limit
    bool lost_ = false;             // the connection ended; what is queued is still handed out
    bool lostReported_ = false;     // the loss was printed (once the queue ran dry)

    std::recursive_mutex sendLock_;
    std::deque<Message> sendQueue_;  // written by the worker one at a time, oldest first

    std::vector<uint8_t> pending_;  // the worker's bytes not yet cut into frames
    void* curl_ = nullptr;          // the TLS connection of a wss client

    std::atomic<bool> stop_{false};  // set by the destructor: the worker leaves its loop
    int wake_[2] = {-1, -1};         // written to when a message is queued or the client is deleted
    std::thread worker_;             // connects, then reads and writes until stopped or lost
};
