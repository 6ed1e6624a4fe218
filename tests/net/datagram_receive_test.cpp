// UDP sockets and servers of the socket table receiving over loopback through their receive passes.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <vector>

#include "runner/core/async/async_events.h"
#include "runner/core/buffers/buffer_table.h"
#include "runner/core/buffers/ibuffer.h"
#include "runner/core/ds/ds_map_engine.h"
#include "runner/net/net_settings.h"
#include "runner/net/qb_server.h"
#include "runner/net/qb_socket.h"
#include "runner/net/socket_table.h"
#include "tests/net/loopback_peer.h"

namespace VH_UNITY_ID {

namespace {

// An empty datagram counts as nothing waiting: left on the queue it hid every datagram behind it,
// so one empty datagram from anyone silenced the socket for good.
TEST(DatagramReceive, AnEmptyDatagramHidesNoneBehindIt) {
    auto* socket = new qbSocket(kSocketUdp);
    int32_t slot = -1;
    {
        std::lock_guard hold(SocketMutex());
        slot = SocketTable_Alloc();
        ASSERT_GE(slot, 0);
        ASSERT_EQ(socket->Create(), 0);
        ASSERT_EQ(socket->Bind(0, true), 0);
        SocketTable_Set(slot, socket);
    }
    sockaddr_in6 local{};
    socklen_t n = sizeof local;
    getsockname(socket->handle, reinterpret_cast<sockaddr*>(&local), &n);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = local.sin6_port;
    const int sender = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(sender, 0);
    const auto send = [&](const std::string& text) {
        ASSERT_EQ(sendto(sender, text.data(), text.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to),
                  ssize_t(text.size()));
    };
    send("");
    send("hello");
    send("");
    send("again");
    std::vector<std::string> delivered;
    {
        std::lock_guard hold(SocketMutex());
        socket->ReceiveDatagrams();
    }
    for (const AsyncEventRecord& r : AsyncEvent_Drain()) {
        if (IBuffer* b = Buffer_Lookup(r.buffer)) {
            delivered.emplace_back(reinterpret_cast<const char*>(b->m_pData), size_t(b->m_UsedSize));
            Buffer_Destroy(r.buffer);
        }
        DsMap_Destroy(r.map);
    }
    EXPECT_EQ(delivered, (std::vector<std::string>{"hello", "again"}));
    close(sender);
    std::lock_guard hold(SocketMutex());
    FreeSocket(slot);
}

// A peer that keeps sending cannot hold the frame in one socket pass: each per-frame pass hands on
// at most messagesPerPass datagrams (empty ones count too) and leaves the rest queued for the next.
class DatagramFlood : public netpeer::SocketFixture {};

TEST_F(DatagramFlood, EachFramePassTakesABoundedShareAndLosesNone) {
    Network_Settings().messagesPerPass = 3;
    int32_t clientSlot = -1;
    {
        std::lock_guard hold(SocketMutex());
        clientSlot = SocketTable_Alloc();
        ASSERT_GE(clientSlot, 0);
        // As network_create_socket_ext makes it.
        auto* socket = new qbSocket(kSocketUdp);
        socket->AllocReceiveBuffer(kSocketReceiveSize);
        ASSERT_EQ(socket->Create(), 0);
        ASSERT_EQ(socket->Bind(0, true), 0);
        SocketTable_Set(clientSlot, socket);
    }
    const int32_t server = Network_CreateServer(kSocketUdp, 0, 8, true);
    ASSERT_GE(server, 0);
    const auto portOf = [](int handle) {
        sockaddr_in6 local{};
        socklen_t n = sizeof local;
        getsockname(handle, reinterpret_cast<sockaddr*>(&local), &n);
        return local.sin6_port;
    };
    const int sender = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(sender, 0);
    const std::vector<std::string> sent = {"a", "", "b", "c", "", "d", "e"};
    for (const uint16_t port : {portOf(SocketTable_Get(clientSlot)->handle), portOf(SocketTable_GetServer(server)->listener->handle)}) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = port;
        for (const std::string& text : sent)
            ASSERT_EQ(sendto(sender, text.data(), text.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to),
                      ssize_t(text.size()));
    }
    // Datagrams sent on loopback are queued before sendto returns: each pass finds them all waiting.
    std::vector<std::vector<std::string>> passes;
    for (int i = 0; i < 4; ++i) {
        Network_Update();
        std::vector<std::string> got;
        for (const netpeer::Event& e : netpeer::DrainEvents()) got.push_back(e.bytes);
        passes.push_back(got);
    }
    // Socket and server each: {a, "", b}, {c, "", d}, {e}.
    const std::vector<std::vector<std::string>> expected = {{"a", "b", "a", "b"}, {"c", "d", "c", "d"}, {"e", "e"}, {}};
    EXPECT_EQ(passes, expected);
    close(sender);
}

}  // namespace

}  // namespace VH_UNITY_ID
