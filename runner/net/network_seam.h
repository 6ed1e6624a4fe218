#pragma once
// What the socket layer asks of the machine's network set-up, behind one replaceable record: name
// resolution, the datagrams of broadcasts and multicasts, and the link-local interfaces. Tests
// install their own so that nothing leaves the machine and no name server is asked.
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <set>
#include <vector>

struct NetworkSeam {
    // Every address the system resolver gives for host (getaddrinfo's rules: all addresses, only
    // the families configured here); 0, or the resolver's error.
    int (*resolve)(const char* host, std::vector<sockaddr_storage>* out);
    // One datagram of a broadcast or multicast; sendto's result (errno set on failure).
    long (*sendDatagram)(int handle, const void* bytes, size_t n, const sockaddr_in6& to);
    // The IPv6 interface indices that have a link-local address.
    std::set<uint32_t> (*linkLocalInterfaces)();
    // Binds take the IPv4 loopback address in place of every local address, so that nothing a
    // test opens is reachable from outside the machine.
    bool loopbackBinds = false;
    // The certificates secure WebSocket connects trust in place of the system's, when set.
    const char* caFile = nullptr;
    // A connected, non-blocking stream handle in place of a plain WebSocket client's TCP connect to
    // the address, when set (a fuzz target's end of a local socket pair: no port, nothing left in
    // TIME_WAIT per input); -1 when there is none.
    int (*connectStream)(const sockaddr_in6& to) = nullptr;
    // How long a WebSocket client's closing handshake may take: deleting a connected client (on the
    // game's thread) waits this long at most for the peer's answer and its end of the connection.
    // Tests set 0 to stand for a client whose worker runs only after the bound has passed.
    int closeWaitMs = 1000;
};

// The system's: getaddrinfo, sendto with MSG_NOSIGNAL, getifaddrs.
const NetworkSeam& NetworkSeam_System();
const NetworkSeam& NetworkSeam_Get();
// Null restores the system's.
void NetworkSeam_Install(const NetworkSeam* seam);
