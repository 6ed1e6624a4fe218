// The link-local interface set multicast runs on, and the notice that it may have changed: a
// netlink socket on the link and IPv6 address groups, read without waiting by the per-frame pass.
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "runner/core/base/console.h"
#include "runner/net/network_seam.h"
#include "runner/net/socket_table.h"

namespace {
bool g_started = false;
int g_notices = -1;
// Raised at start so that the first pass builds the set.
std::atomic<bool> g_changed{true};
std::set<uint32_t> g_interfaces;

void OpenNotices() {
    const int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
    sockaddr_nl local{};
    local.nl_family = AF_NETLINK;
    local.nl_groups = RTMGRP_LINK | RTMGRP_IPV6_IFADDR;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        Console_Printf("Unable to register for network interface change events (%u)\n", unsigned(errno));
        if (fd >= 0) close(fd);
        return;
    }
    g_notices = fd;
}

void ReadNotices() {
    if (g_notices < 0) return;
    char buffer[8192];
    while (recv(g_notices, buffer, sizeof buffer, MSG_DONTWAIT) > 0) g_changed = true;
}
}  // namespace

void Winsock_Init() {
    std::lock_guard hold(SocketMutex());
    if (g_started) return;
    g_started = true;
    OpenNotices();
}

void Network_MarkInterfacesChanged() { g_changed = true; }

bool Network_RefreshInterfaces() {
    ReadNotices();
    if (!g_changed.exchange(false)) return false;
    g_interfaces = NetworkSeam_Get().linkLocalInterfaces();
    return true;
}

const std::set<uint32_t>& Network_Interfaces() { return g_interfaces; }
