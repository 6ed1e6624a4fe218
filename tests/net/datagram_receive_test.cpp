// A UDP socket of the socket table receiving over loopback through its own receive pass.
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
#include "runner/net/qb_socket.h"
#include "runner/net/socket_table.h"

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

}  // namespace

}  // namespace VH_UNITY_ID
