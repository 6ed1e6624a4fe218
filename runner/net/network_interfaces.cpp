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
#include "runner/net/network_state.h"
#include "runner/net/socket_table.h"

namespace {
NetworkInterfaceState& Interfaces() { return Network_State().interfaces; }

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
    Interfaces().notices = fd;
}

void ReadNotices() {
    NetworkInterfaceState& s = Interfaces();
    if (s.notices < 0) return;
    char buffer[8192];
    while (recv(s.notices, buffer, sizeof buffer, MSG_DONTWAIT) > 0) s.changed = true;
}
}  // namespace

void Winsock_Init() {
    std::lock_guard hold(SocketMutex());
    if (Interfaces().started) return;
    Interfaces().started = true;
    OpenNotices();
}

void Network_MarkInterfacesChanged() { Interfaces().changed = true; }

bool Network_RefreshInterfaces() {
    ReadNotices();
    NetworkInterfaceState& s = Interfaces();
    if (!s.changed.exchange(false)) return false;
    s.interfaces = NetworkSeam_Get().linkLocalInterfaces();
    return true;
}

const std::set<uint32_t>& Network_Interfaces() { return Interfaces().interfaces; }
