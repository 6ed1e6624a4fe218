#pragma once
// The client side of WebSocket sockets (kinds 6 and 7): one worker thread per client connects,
// sends the HTTP/1.1 upgrade, checks the server's accept key, then reads frames through the one frame
// reader (websocket_frame.h), answering pings and a server's Close, and writes the queued messages one
// at a time, masked with keys from the system's random source. Deleting the client ends the
// connection with the closing handshake (RFC 6455 7.1.2), waiting a bounded time for the answer.
// The main thread only calls GetState, Wait, Send, Receive and IsLost.
//
// Locks: the state lock with its condition variable (requesting, awaitingResponse, connected,
// failed), the receive lock (received messages, the bytes held, lost) and the send lock (the queue).
// No lock is held while another is taken.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runner/net/websocket/websocket_frame.h"
#include "runner/net/websocket/websocket_url.h"

class WebSocketClient {
public:
    enum State { kConnecting = 0, kConnected = 1, kFailed = 2 };

    // Starts connecting at once; the sub-protocol, when not empty, is asked for in the upgrade.
    // Messages above maxMessage bytes end the connection (the client counts as lost), and so does a
    // peer that makes the client hold more than the settings allow (messages waiting, bytes held).
    WebSocketClient(int32_t socketId, const WebSocketUrl& url, const std::string& protocol, int64_t maxMessage);
    ~WebSocketClient();
    WebSocketClient(const WebSocketClient&) = delete;
    WebSocketClient& operator=(const WebSocketClient&) = delete;

    int GetState();
    // Waits at most ms milliseconds (without limit when negative) for the connect to end.
    int Wait(int ms);
    // Queues one message; false (printed) after the connection was lost, or before it is made.
    bool Send(const uint8_t* bytes, size_t size, bool text);
    // The next whole message; its bytes stay valid until the next call, which gives them back.
    bool Receive(const uint8_t** bytes, size_t* size, bool* text);
    bool IsLost();
    // Whole messages waiting for the game (tests, benchmarks).
    size_t Waiting();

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
    // Reads, answers and writes until the connection ends, then ends it.
    void Exchange(int fd);
    // Cuts the frames read so far; false when the connection must end (printed).
    bool CutFrames(int fd);
    // A data frame's header has been read: its payload goes into the message being assembled (or
    // nowhere, once closing). False when the bytes it would hold are refused.
    bool BeginDataFrame(const WsFrameHeader& h);
    // Payload bytes of the data frame being read, unmasked into place; false when the message they
    // end is refused.
    bool TakePayload(const uint8_t* bytes, size_t n);
    bool EndDataFrame();
    // Reads what the peer sent into the pending bytes, or straight into the message being
    // assembled: RecvSome's result.
    long ReadMore(int fd);
    // Writes the queued messages in order; false when a write failed.
    bool SendQueued(int fd);
    bool SendFrame(int fd, uint8_t opcode, const uint8_t* bytes, size_t n);
    // After the Close frames: reads and drops until the peer ends the connection, at most kCloseWait.
    void AwaitEnd(int fd);
    // The client is being deleted and its closing handshake has run out of time.
    bool CloseOverdue() const;
    bool WriteAll(int fd, const uint8_t* bytes, size_t n);
    // Bytes moved (> 0); 0 when the peer closed; -1 when it would block; -2 on an error.
    long SendSome(int fd, const uint8_t* bytes, size_t n);
    long RecvSome(int fd, uint8_t* bytes, size_t n);
    // Waits for the handle (or the wake-up pipe, which it empties); false when the client is being
    // deleted before the connection was made, or when the deadline (the close's, once the client is
    // being deleted) has passed.
    bool WaitFor(int fd, short events, std::chrono::steady_clock::time_point deadline = {});
    void SetFailed();
    // The connection has ended: messages already queued are still handed out, and the loss is
    // printed once the game has taken them.
    void SetLost();
    void ReportLost();  // under the receive lock
    // Charges n more bytes of a message being read, after giving back `dropped` (an unfinished
    // message replaced); false (printed) above the held-bytes bound.
    bool Hold(uint64_t n, uint64_t dropped);
    // Queues a whole received message (its bytes already held); false (printed) when the game has
    // left too many waiting.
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
    // Bytes of received_, handedOut_ and the message being read, bounded by the held-bytes setting:
    // all a flooding peer can make the client hold.
    int64_t heldBytes_ = 0;
    bool lost_ = false;          // the connection ended; what is queued is still handed out
    bool lostReported_ = false;  // the loss was printed (once the queue ran dry)

    std::recursive_mutex sendLock_;
    std::deque<Message> sendQueue_;  // written by the worker one at a time, oldest first

    // The worker's own (no lock): the reading state between two reads.
    std::vector<uint8_t> pending_;  // bytes read and not yet cut into frames (at most about a read)
    Message assembling_;            // the message whose data frames are being read
    WsFrameHeader frame_;           // the data frame whose payload is being read
    uint64_t frameRead_ = 0;        // its payload bytes read so far
    bool inFrame_ = false;          // a data frame's payload is being read
    bool exchanging_ = false;       // connected: deleting the client closes with a handshake
    bool closeSent_ = false;        // our Close went out: nothing but its answer is read now
    bool closeReceived_ = false;    // the peer's Close came (and was answered)
    void* curl_ = nullptr;          // the TLS connection of a wss client

    // Set by the destructor: the worker closes (when connected) and leaves; closeBy_ is written first.
    std::atomic<bool> stop_{false};
    std::chrono::steady_clock::time_point closeBy_;  // when a closing handshake is given up
    int wake_[2] = {-1, -1};  // written to when a message is queued or the client is deleted
    std::thread worker_;      // connects, then reads and writes until stopped or lost
};
