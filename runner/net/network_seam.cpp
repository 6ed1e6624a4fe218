/*
 * Gives the socket layer its resolver, datagram send and interface scan through one pointer that
 * can be swapped. The pointer starts at the system record and null puts it back there, so the
 * getter has a record to return from the start.
 */
#include "runner/net/network_seam.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>

#include <cstring>

namespace {

int SystemResolve(const char* host, std::vector<sockaddr_storage>* out) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_flags = AI_ADDRCONFIG;
    // With one socket type named, getaddrinfo does not repeat an address for each type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    const int rc = getaddrinfo(host, nullptr, &hints, &list);
    if (rc != 0) return rc;
    for (addrinfo* a = list; a; a = a->ai_next) {
        sockaddr_storage s{};
        std::memcpy(&s, a->ai_addr, std::min<size_t>(a->ai_addrlen, sizeof s));
        out->push_back(s);
    }
    freeaddrinfo(list);
    return 0;
}

long SystemSend(int handle, const void* bytes, size_t n, const sockaddr_in6& to) {
    return sendto(handle, bytes, n, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

// The prefix is fe80::/10, so only the top two bits of the second byte count: 0xBF matches, 0xC0
// does not.
bool IsLinkLocal(const in6_addr& a) { return a.s6_addr[0] == 0xFE && (a.s6_addr[1] & 0xC0) == 0x80; }

std::set<uint32_t> SystemLinkLocal() {
    std::set<uint32_t> out;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return out;
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET6) continue;
        const auto* a = reinterpret_cast<const sockaddr_in6*>(i->ifa_addr);
        if (!IsLinkLocal(a->sin6_addr)) continue;
        if (const unsigned index = if_nametoindex(i->ifa_name)) out.insert(index);
    }
    freeifaddrs(list);
    return out;
}

const NetworkSeam kSystem{SystemResolve, SystemSend, SystemLinkLocal};
const NetworkSeam* g_seam = &kSystem;

}  // namespace

const NetworkSeam& NetworkSeam_System() { return kSystem; }
const NetworkSeam& NetworkSeam_Get() { return *g_seam; }
// Only the pointer is kept, so the record must outlive its installation.
void NetworkSeam_Install(const NetworkSeam* seam) { g_seam = seam ? seam : &kSystem; }
