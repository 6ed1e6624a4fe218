#pragma once
// The hostile or honest other end of the socket tests: a plain TCP connection on loopback that the
// test writes and reads by hand, and the networking events the socket layer posted.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runner/net/net_settings.h"
#include "runner/net/network_seam.h"

namespace netpeer {

using Pump = std::function<void()>;

class Peer {
public:
    // Connected to 127.0.0.1:port (fd -1 when the connect failed).
    explicit Peer(int port);
    ~Peer();
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    int fd() const { return fd_; }
    bool Send(const std::string& bytes);
    // Exactly n bytes, pumping between polls; fewer when the connection ends or after timeoutMs.
    std::string Read(size_t n, const Pump& pump, int timeoutMs = 20000);
    // True once the other side has closed (the pump runs meanwhile).
    bool WaitClosed(const Pump& pump, int timeoutMs = 20000);
    void Close();

private:
    int fd_ = -1;
};

// A listener on 127.0.0.1 (port 0: the system's choice) for peers that play the server.
class Listener {
public:
    Listener();
    ~Listener();
    int port() const { return port_; }
    // The next connection, or -1 after timeoutMs.
    int Accept(int timeoutMs = 20000);

private:
    int fd_ = -1;
    int port_ = 0;
};

// A client's WebSocket frame: masked, in the shortest length form.
std::string MaskedFrame(int opcode, const std::string& payload, bool fin = true);
// {magic, 12, length} and the payload.
std::string FramedPacket(const std::string& payload);
// An upgrade request with the key of RFC 6455's example.
std::string UpgradeRequest();

// The client's side of the login with a server that is not raw: the greeting, the answer, the
// acknowledgement; false when a step did not come.
bool LogIn(Peer& peer, const Pump& pump);

struct Event {
    int type = 0;  // the map's "type": 1 arrival, 2 departure, 3 data
    std::string bytes;  // a data event's buffer
};
// Takes every posted networking event (freeing maps and buffers).
std::vector<Event> DrainEvents();

// Sockets of a test: binds on loopback only, the settings restored, the table emptied and every
// posted event taken afterwards.
class SocketFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    NetworkSeam seam_{};
    NetworkSettings saved_;
};

// Calls pump until done() (true) or timeoutMs have passed (false).
bool PumpUntil(const std::function<bool()>& done, const Pump& pump, int timeoutMs = 20000);

}  // namespace netpeer
