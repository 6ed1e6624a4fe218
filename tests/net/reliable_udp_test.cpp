// The receive filter of reliable datagrams, fed directly: checksums, kinds, repeats, and the bound
// on peer records that keeps forged senders from growing memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/core/base/crc32.h"
#include "runner/net/packet_framing.h"
#include "runner/net/reliable_udp.h"
#include "tests/support/console_capture.h"

namespace VH_UNITY_ID {

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Datagram(uint32_t kind, uint32_t id, const std::string& payload) {
    Bytes d(12);
    Packet_WriteU32(d.data() + 4, kind);
    Packet_WriteU32(d.data() + 8, id);
    d.insert(d.end(), payload.begin(), payload.end());
    Packet_WriteU32(d.data(), CRC32_Calc(d.data() + 4, d.size() - 4));
    return d;
}

// The payload the filter lets through, or "<dropped>". Socket -1: acknowledgements go nowhere.
std::string Filter(const Bytes& d, int port, const char* address = "10.0.0.1") {
    const uint8_t* position = d.data();
    if (!ReliableUdp_Receive(-1, &position, d.data() + d.size(), address, port)) return "<dropped>";
    return std::string(reinterpret_cast<const char*>(position), size_t(d.data() + d.size() - position));
}

class ReliableUdp : public ::testing::Test {
protected:
    void SetUp() override { ReliableUdp_Reset(); }
    void TearDown() override { ReliableUdp_Reset(); }
};

TEST_F(ReliableUdp, KindsChecksumsAndRepeats) {
    vhtest::ConsoleCapture console;
    Bytes changed = Datagram(1, 9, "abc");
    changed.back() ^= 0x20;
    Bytes unreliable(8);
    Packet_WriteU32(unreliable.data() + 4, 0);
    unreliable.insert(unreliable.end(), {'u', 'n'});
    Packet_WriteU32(unreliable.data(), CRC32_Calc(unreliable.data() + 4, unreliable.size() - 4));
    struct Case {
        const char* name;
        Bytes datagram;
        std::string out;
        const char* printed;
    };
    const Case cases[] = {
        {"data", Datagram(1, 7, "hello"), "hello", ""},
        {"the same id again", Datagram(1, 7, "hello"), "<dropped>", "Already received packet 7 from 10.0.0.1:5000\n"},
        {"a changed byte", changed, "<dropped>", "RELY: crc on incoming packet from 10.0.0.1:5000 does not match, discarding!\n"},
        {"unreliable: payload after 8 bytes", unreliable, "un", ""},
        {"acknowledgement", Datagram(2, 8, std::string(4, '\0')), "<dropped>", ""},
        {"unknown kind", Datagram(5, 10, "x"), "<dropped>", "RELY: malformed packet from 10.0.0.1:5000 (unknown type).  discarding!\n"},
        {"too short for a kind", Bytes{1, 2, 3}, "<dropped>", "RELY: malformed packet from 10.0.0.1:5000 (unknown type).  discarding!\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        console.Clear();
        EXPECT_EQ(Filter(c.datagram, 5000), c.out);
        EXPECT_EQ(console.Text(), c.printed);
    }
}

// Past the bound the peer heard from least recently is forgotten with its ring: its old id counts as
// new again, while a peer heard from since still knows its ids.
TEST_F(ReliableUdp, PeerRecordsAreBoundedByForgettingTheLeastRecentlyHeard) {
    vhtest::ConsoleCapture console;
    for (int port = 1; port <= kReliableMaxPeers; ++port) ASSERT_EQ(Filter(Datagram(1, 1, "x"), port), "x");
    EXPECT_EQ(Filter(Datagram(1, 2, "y"), 1), "y");  // port 1 is now heard from recently; port 2 is the oldest
    EXPECT_EQ(Filter(Datagram(1, 1, "z"), 99999), "z");
    EXPECT_EQ(ReliableUdp_PeerCount(), kReliableMaxPeers);
    console.Clear();
    EXPECT_EQ(Filter(Datagram(1, 1, "x"), 1), "<dropped>");
    EXPECT_EQ(Filter(Datagram(1, 1, "x"), 3), "<dropped>");
    EXPECT_EQ(Filter(Datagram(1, 1, "x"), 2), "x") << "port 2's record should have been forgotten";
    EXPECT_LE(ReliableUdp_PeerCount(), kReliableMaxPeers);
}

}  // namespace
}  // namespace VH_UNITY_ID
