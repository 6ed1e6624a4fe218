// Reliable datagrams between two game sockets through the real frame loop, with a relay of the
// test's between them that can repeat, alter or drop a datagram. The runner's clock is the test's,
// moved on by the frame loop's sleeps and by hand where a time-out has to pass.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "runner/core/base/crc32.h"
#include "runner/net/packet_framing.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/network_game.h"
#include "tests/shell/fake_clock.h"
#include "tests/support/console_capture.h"

namespace VH_UNITY_ID {

namespace {
using e2etest::Real;
using e2etest::Text;
using namespace nettest;
using shelltest::FakeClock;

uint32_t Word(const std::string& d, size_t at) { return Packet_ReadU32(reinterpret_cast<const uint8_t*>(d.data()) + at); }

// What the relay saw: who sent it, in which step, its kind and id, and for acknowledgements the ids.
struct Relayed {
    int step;
    int from;
    uint32_t kind;
    uint32_t id;
    std::string payload;  // after the reliable header
};

// Forwards what one game socket sends to the other. The policy gives each datagram the copies to
// forward, possibly changed, in place of the one that came.
class Relay {
public:
    using Policy = std::function<std::vector<std::string>(const Relayed&, const std::string& datagram)>;
    Relay(Policy policy) : policy_(std::move(policy)) {}
    int Port() const { return peer_.Port(); }
    void Join(int a, int b) { a_ = a, b_ = b; }
    void Pump(int step) {
        for (std::string d; !(d = peer_.ReceiveDatagram(0)).empty();) {
            const int from = peer_.LastSender();
            seen.push_back({step, from, d.size() >= 12 ? Word(d, 4) : 99u, d.size() >= 12 ? Word(d, 8) : 0u,
                            d.size() >= 12 ? d.substr(12) : std::string()});
            for (const std::string& copy : policy_(seen.back(), d)) peer_.SendTo(from == a_ ? b_ : a_, copy);
        }
    }
    // A datagram of the relay's own, as if the other side had sent it.
    void Send(int to, const std::string& d) { peer_.SendTo(to, d); }
    std::vector<Relayed> seen;

private:
    Peer peer_{SOCK_DGRAM};
    Policy policy_;
    int a_ = 0, b_ = 0;
};

std::string Acknowledging(uint32_t ownId, std::vector<uint32_t> ids) {
    Bytes d(12 + 4 * ids.size());
    Packet_WriteU32(d.data() + 4, 2);
    Packet_WriteU32(d.data() + 8, ownId);
    for (size_t i = 0; i < ids.size(); ++i) Packet_WriteU32(d.data() + 12 + 4 * i, ids[i]);
    Packet_WriteU32(d.data(), CRC32_Calc(d.data() + 4, d.size() - 4));
    return std::string(d.begin(), d.end());
}

// Two UDP sockets of the game with reliable delivery on, joined by the relay.
struct Pair {
    double a = -1, b = -1;
    void Open(QBObjectBase* self, Relay& relay) {
        a = Net(self, "network_create_socket_ext", {Real(1), Real(0)}).number;
        b = Net(self, "network_create_socket_ext", {Real(1), Real(0)}).number;
        Net(self, "network_set_config", {Real(2), Real(a)});
        Net(self, "network_set_config", {Real(2), Real(b)});
        relay.Join(LocalPort(int(a)), LocalPort(int(b)));
    }
    double Send(QBObjectBase* self, const Relay& relay, const std::string& bytes) const {
        return Net(self, "network_send_udp", {Real(a), Text("127.0.0.1"), Real(relay.Port()), BufferOf(bytes), Real(double(bytes.size()))})
            .number;
    }
};

// A repeated datagram reaches the game once, an altered one fails its check, a dropped one is sent
// again once the resend time has passed, one waiting datagram per frame.
TEST_F(NetworkGame, ReliableDatagramsSurviveRepeatsChangesAndLosses) {
    vhtest::ConsoleCapture console;
    FakeClock clock;
    FakeClock::Step() = 1;  // the frame loop's precise wait spins on the clock
    std::map<char, int> arrivals;  // by the payload's first byte
    Relay relay([&](const Relayed& r, const std::string& d) -> std::vector<std::string> {
        if (r.kind != 1 || r.payload.empty()) return {d};
        const char which = r.payload[0];
        if (arrivals[which]++ > 0) return {d};
        if (which == 'f') return {d, d};
        if (which == 's') return {d.substr(0, d.size() - 1) + char(d.back() ^ 1)};
        if (which == 't') return {};
        return {d};
    });
    Pair pair;
    double sent = -999;
    int jumpedAt = 0;
    Play([&](QBObjectBase* self, int step) {
        relay.Pump(step);
        if (step == 1) {
            pair.Open(self, relay);
            sent = pair.Send(self, relay, "f" + std::string(99, '1'));
        }
        if (step == 2) pair.Send(self, relay, "second");
        if (step == 3) pair.Send(self, relay, "third");
        if (step == 10) {
            FakeClock::Now() += 3500000;
            jumpedAt = step;
        }
        if (step == 30) End(self);
    });
    EXPECT_EQ(sent, 100);
    std::vector<std::string> delivered;
    for (const Seen& s : g_seen) {
        EXPECT_EQ(s.Num("id"), pair.b);
        EXPECT_EQ(s.Num("port"), relay.Port());
        delivered.push_back(s.bytes.substr(0, 6));
    }
    EXPECT_EQ(delivered, (std::vector<std::string>{"f11111", "second", "third"}));
    const std::string relayText = "127.0.0.1:" + std::to_string(relay.Port());
    EXPECT_TRUE(console.Contains("Already received packet 1 from " + relayText + "\n"));
    EXPECT_TRUE(console.Contains("RELY: crc on incoming packet from " + relayText + " does not match, discarding!\n"));
    // The resends: after the jump, oldest first, each in a frame of its own.
    std::vector<std::pair<uint32_t, int>> resent;  // (id, step)
    std::set<int> steps;
    for (const Relayed& r : relay.seen) {
        if (r.kind == 1 && r.from != relay.Port() && r.step > jumpedAt) resent.emplace_back(r.id, r.step);
    }
    ASSERT_GE(resent.size(), 3u);
    EXPECT_EQ(resent[0].first, 1u);
    EXPECT_EQ(resent[1].first, 2u);
    EXPECT_EQ(resent[2].first, 3u);
    for (const auto& [id, step] : resent) EXPECT_TRUE(steps.insert(step).second) << "two resends in step " << step;
    EXPECT_GE(g_seen.back().step, jumpedAt);
}

// An acknowledgement listing three ids ends the resending of those three; a peer's 254th datagram
// within a second is acknowledged at once.
TEST_F(NetworkGame, AcknowledgementsEndResendsAndAFullRingIsAcknowledgedAtOnce) {
    FakeClock clock;
    FakeClock::Step() = 1;  // the frame loop's precise wait spins on the clock
    bool hold = true;  // the relay keeps A's first datagrams to itself
    Relay relay([&](const Relayed& r, const std::string& d) -> std::vector<std::string> {
        if (hold && r.kind == 1) return {};
        return {d};
    });
    Pair pair;
    std::vector<uint32_t> held;
    int jumpedAt = 0, burstAt = 0;
    Play([&](QBObjectBase* self, int step) {
        relay.Pump(step);
        if (step == 1) {
            pair.Open(self, relay);
            for (int i = 0; i < 4; ++i) pair.Send(self, relay, "held" + std::to_string(i));
        }
        if (step == 2) {
            for (const Relayed& r : relay.seen) held.push_back(r.id);
            if (held.size() == 4) relay.Send(LocalPort(int(pair.a)), Acknowledging(90000, {held[0], held[1], held[2]}));
        }
        if (step == 4) {
            FakeClock::Now() += 3500000;
            jumpedAt = step;
        }
        if (step == 12) {
            hold = false;
            burstAt = step;
            for (int i = 0; i < 127; ++i) pair.Send(self, relay, "b");
        }
        if (step == 13)
            for (int i = 0; i < 127; ++i) pair.Send(self, relay, "b");
        if (step == 20) End(self);
    });
    ASSERT_EQ(held.size(), 4u);
    std::set<uint32_t> resent;
    for (const Relayed& r : relay.seen)
        if (r.kind == 1 && r.step > jumpedAt && r.step < burstAt) resent.insert(r.id);
    EXPECT_EQ(resent, std::set<uint32_t>{held[3]});
    const Relayed* ack = nullptr;
    for (const Relayed& r : relay.seen)
        if (r.kind == 2 && r.step > burstAt && r.payload.size() == 254 * 4) ack = &r;
    ASSERT_NE(ack, nullptr) << "no acknowledgement of 254 ids";
    EXPECT_LE(ack->step, burstAt + 3);  // long before a second of frames has passed
    EXPECT_EQ(g_seen.size(), 254u);  // the burst (the fourth held datagram is not due again yet)
}

}  // namespace
}  // namespace VH_UNITY_ID
