#pragma once
// What the network tests through the real frame loop share: a one-object game written with the
// tool's writer, whose compiled Step runs the test's script and whose networking event (68) reads
// async_load as a game does; built-ins called through the call gate; and plain POSIX peers on
// 127.0.0.1 with ports from binding port 0.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "runner/core/rvalue.h"

namespace nettest {

using Bytes = std::vector<uint8_t>;

// A game that has not ended after this long of wall-clock time ends (a hang): tests end their game on
// the events they wait for, never on a count of steps, which a loaded machine stretches.
inline constexpr int kSecondsLimit = 60;
// How long the test's peer waits for what a thread of the game (a WebSocket client's worker, a
// connect) does: only a hang runs it out.
inline constexpr int kPeerWaitMs = 60000;
// How long it waits for what the game's own thread sends: that thread is blocked in the script while
// the peer waits, so what has not arrived will not (tests read what a step sent in the next step).
inline constexpr int kSameThreadMs = 1000;

// What one networking event showed its handler.
struct Seen {
    int step = 0;
    std::map<std::string, double> numbers;
    std::map<std::string, std::string> texts;
    int buffer = -1;
    std::string bytes;  // the buffer's used bytes
    double Num(const char* key) const { return numbers.count(key) ? numbers.at(key) : -999; }
    std::string Str(const char* key) const { return texts.count(key) ? texts.at(key) : "<none>"; }
};

// The step count of the running game and the events it has seen.
extern int g_step;
extern std::vector<Seen> g_seen;

// A built-in called as compiled code calls it; a raised error comes back as its message.
struct Outcome {
    double number = -999;
    std::string text;
    std::string error;
};
Outcome Net(QBObjectBase* self, const char* name, std::initializer_list<RValue> args);

// A buffer of the game's holding bytes, as its reference value.
RValue BufferOf(const std::string& bytes, int* index = nullptr);
// The payload behind a packet header with the magic given.
std::string Framed(const std::string& payload, uint32_t magic = 0xDEADC0DEu);
// The server's answer to a correct login, and a client's login answer.
std::string Acknowledgement();
std::string LoginAnswer(uint32_t word1 = 0, uint32_t word2 = 0);

// The test's side of a connection: plain POSIX calls on 127.0.0.1.
class Peer {
public:
    // A listening stream socket or a bound datagram socket, on a port the system picks.
    explicit Peer(int type);
    // A stream socket connected to port (no listener of its own).
    static Peer Connected(int port);
    Peer(Peer&& other) noexcept;
    ~Peer();
    int Port() const { return port_; }
    // Takes the waiting connection (up to kPeerWaitMs).
    bool Accept();
    void Send(const std::string& bytes);
    // Exactly n bytes, waiting up to ms for them; fewer when they do not come.
    std::string Receive(size_t n, int ms = kSameThreadMs);
    // What arrives within a second, until the peer closes or nothing more comes for 100 ms.
    std::string ReceiveAll();
    size_t Waiting() const;
    // Whether the other side has closed (reads the end within a second).
    bool Closed();
    void CloseConnection();
    void SendTo(int port, const std::string& bytes);
    std::string ReceiveDatagram(int ms = kSameThreadMs);
    // The sender's port of the last datagram received.
    int LastSender() const { return lastSender_; }

private:
    Peer() = default;
    int fd_ = -1;
    int conn_ = -1;
    int port_ = 0;
    int lastSender_ = 0;
};

// The local port of a game socket, or of a server's listener (read only; the game has no built-in
// for it).
int LocalPort(int socketId);
std::string Hex(const std::string& s);

class NetworkGame : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Runs the game with the script called once per step.
    int Play(std::function<void(QBObjectBase*, int)> script, std::vector<std::string> extra = {});
    static void End(QBObjectBase* self);

    std::filesystem::path game;
};

}  // namespace nettest
