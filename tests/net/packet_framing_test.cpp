// Cutting received bytes into messages: framed stream packets split over reads or merged in one,
// malformed and oversized announcements, raw streams and datagrams.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/net/net_settings.h"
#include "runner/net/packet_framing.h"
#include "runner/net/qb_socket.h"
#include "tests/support/console_capture.h"

namespace VH_UNITY_ID {

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Packet(const std::string& payload, uint32_t magic = kPacketMagic, uint32_t announced = ~0u) {
    Bytes b(12);
    Packet_WriteU32(b.data(), magic);
    Packet_WriteU32(b.data() + 4, kPacketHeaderSize);
    Packet_WriteU32(b.data() + 8, announced == ~0u ? uint32_t(payload.size()) : announced);
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Every message each read gives, one list per read, cut from the socket's inbox as its receive does.
std::vector<std::vector<std::string>> Cut(qbSocket& socket, const std::vector<Bytes>& reads) {
    std::vector<std::vector<std::string>> out;
    for (const Bytes& read : reads) {
        out.emplace_back();
        socket.inbox.Append(read.data(), read.size());
        socket.inbox.Consume(Packet_CutAll(&socket, socket.inbox.Data(), socket.inbox.Size(), [&](const uint8_t* start, int32_t size) {
            out.back().emplace_back(reinterpret_cast<const char*>(start), size_t(size));
        }));
    }
    return out;
}

using Reads = std::vector<std::vector<std::string>>;

TEST(PacketFraming, StreamAndDatagramCuts) {
    const Bytes hello = Packet("hello");
    const Bytes split1(hello.begin(), hello.begin() + 7), split2(hello.begin() + 7, hello.end());
    struct Case {
        const char* name;
        int32_t kind;
        bool raw;
        std::vector<Bytes> reads;
        Reads expected;
    };
    const Case cases[] = {
        {"header split from its payload", kSocketTcp, false,
         {Bytes(hello.begin(), hello.begin() + 12), Bytes(hello.begin() + 12, hello.end())}, {{}, {"hello"}}},
        {"header itself split", kSocketTcp, false, {split1, split2}, {{}, {"hello"}}},
        {"two packets in one read", kSocketTcp, false, {Join({Packet("ab"), Packet("cde")})}, {{"ab", "cde"}}},
        {"a packet and the start of the next", kSocketTcp, false,
         {Join({Packet("ab"), split1}), split2}, {{"ab"}, {"hello"}}},
        {"empty payload", kSocketTcp, false, {Packet("")}, {{""}}},
        {"raw stream takes the read whole", kSocketTcp, true, {Bytes{'h', 'e', 'l', 'l', 'o'}}, {{"hello"}}},
        {"datagram without a header", kSocketUdp, false, {Bytes{'h', 'e', 'l', 'l', 'o'}}, {{"hello"}}},
        {"framed datagram", kSocketUdp, false, {Packet("xyz")}, {{"xyz"}}},
        {"datagram shorter than its announced payload", kSocketUdp, false, {Packet("xyz", kPacketMagic, 9)},
         {{std::string("\xDE\xC0\xAD\xDE\x0C\0\0\0\x09\0\0\0xyz", 15)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qbSocket socket(c.kind);
        socket.raw = c.raw;
        EXPECT_EQ(Cut(socket, c.reads), c.expected);
        EXPECT_EQ(socket.inbox.Size(), 0u);
    }
}

// A server's client sends its 16-byte login answer first (kept until whole; what follows is framed
// once the login has moved the client on) or, on a WebSocket server, its upgrade request whole.
TEST(PacketFraming, AServersClientFirstSendsItsLoginOrUpgrade) {
    qbServer* owner = reinterpret_cast<qbServer*>(uintptr_t(1));  // only its presence is looked at
    const Bytes answer(16, 'a');
    qbSocket login(kSocketTcp);
    login.owner = owner;
    login.state = kSocketLoginPending;
    EXPECT_EQ(Cut(login, {Bytes(answer.begin(), answer.begin() + 10), Join({Bytes(answer.begin() + 10, answer.end()), Packet("p")})}),
              (Reads{{}, {std::string(16, 'a')}}));
    login.state = kSocketConnected;
    EXPECT_EQ(Cut(login, {Bytes{}}), (Reads{{"p"}}));
    qbSocket upgrade(kSocketWs);
    upgrade.owner = owner;
    upgrade.state = kSocketUpgradePending;
    upgrade.raw = true;
    EXPECT_EQ(Cut(upgrade, {Bytes{'G', 'E', 'T', ' ', '/'}}), (Reads{{"GET /"}}));
}

// Another magic, and a payload longer than the settings allow (a u32 near 4 GiB must not wrap when
// the header is added), drop what is pending with the warning; the socket goes on with later bytes.
TEST(PacketFraming, MalformedAndOversizedDataIsDroppedWithTheWarning) {
    const NetworkSettings saved = Network_Settings();
    Network_Settings().maxMessageBytes = 1000;
    struct Case {
        const char* name;
        Bytes bad;
    };
    const Case cases[] = {
        {"other magic", Packet("hello", 0x12345678u)},
        {"over the largest message", Packet("hello", kPacketMagic, 1001)},
        {"length that wraps in 32 bits", Packet("hello", kPacketMagic, 0xFFFFFFF8u)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vhtest::ConsoleCapture console;
        qbSocket socket(kSocketTcp);
        socket.id = 7;
        const Bytes head(c.bad.begin(), c.bad.begin() + 4);
        const Bytes rest(c.bad.begin() + 4, c.bad.end());
        EXPECT_EQ(Cut(socket, {head, rest, Packet("ok")}), (Reads{{}, {}, {"ok"}}));
        EXPECT_EQ(console.Text(),
                  "WARNING: Discarding malformed data on socket 7 - are you mixing raw/non-raw network APIs?\n");
    }
    Network_Settings() = saved;
}

}  // namespace
}  // namespace VH_UNITY_ID
