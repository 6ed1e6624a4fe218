/*
 * Resolves host names to IPv6 socket addresses and formats addresses as text, wrapping IPv4 as
 * ::ffff:a.b.c.d so callers handle one family. Lookups go through the network seam's resolve hook.
 * A failed lookup leaves its code in a per-thread variable, so it must be read on the thread that
 * resolved; a later success does not clear it.
 */
#include "runner/net/socket_address.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <cstring>

#include "runner/net/network_seam.h"

namespace {
// Per thread: WebSocket clients resolve on their own threads.
thread_local int g_lastError = 0;

sockaddr_in6 Mapped(const in_addr& v4) {
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    a.sin6_addr.s6_addr[10] = 0xFF;
    a.sin6_addr.s6_addr[11] = 0xFF;
    std::memcpy(&a.sin6_addr.s6_addr[12], &v4, 4);
    return a;
}
}  // namespace

// The port in the result is 0; the caller fills it in.
std::optional<sockaddr_in6> Socket_ResolveAddress(const char* host) {
    if (!host) return std::nullopt;
    if (std::strcmp(host, "localhost") == 0) host = "127.0.0.1";
    std::vector<sockaddr_storage> answers;
    const int rc = NetworkSeam_Get().resolve(host, &answers);
    if (rc != 0) {
        g_lastError = rc;
        return std::nullopt;
    }
    // Later answers overwrite earlier ones of their family.
    std::optional<sockaddr_in6> v4, v6;
    for (const sockaddr_storage& s : answers) {
        if (s.ss_family == AF_INET) {
            v4 = Mapped(reinterpret_cast<const sockaddr_in&>(s).sin_addr);
        } else if (s.ss_family == AF_INET6) {
            v6 = reinterpret_cast<const sockaddr_in6&>(s);
            v6->sin6_port = 0;
        }
    }
    if (v4) return v4;
    // The resolver succeeded but gave no usable family, so an error code is supplied here.
    if (!v6) g_lastError = EAI_NONAME;
    return v6;
}

bool SocketAddress_ToText(const sockaddr_in6& a, std::string* text) {
    text->clear();
    if (a.sin6_family != AF_INET6) return false;
    char buffer[INET6_ADDRSTRLEN + 16] = {};
    if (IN6_IS_ADDR_V4MAPPED(&a.sin6_addr)) {
        if (!inet_ntop(AF_INET, &a.sin6_addr.s6_addr[12], buffer, sizeof buffer)) return false;
        *text = buffer;
        return true;
    }
    if (!inet_ntop(AF_INET6, &a.sin6_addr, buffer, sizeof buffer)) return false;
    *text = buffer;
    // Link-local is fe80::/10: FE, then a byte whose top two bits are 10. inet_ntop leaves the
    // scope out, so fe80::1 on interface 3 becomes fe80::1%3.
    if (a.sin6_addr.s6_addr[0] == 0xFE && (a.sin6_addr.s6_addr[1] & 0xC0) == 0x80)
        *text += "%" + std::to_string(a.sin6_scope_id);
    return true;
}

bool SocketAddress_ToText(const sockaddr_storage& address, std::string* text) {
    if (address.ss_family == AF_INET) {
        sockaddr_in6 mapped = Mapped(reinterpret_cast<const sockaddr_in&>(address).sin_addr);
        return SocketAddress_ToText(mapped, text);
    }
    if (address.ss_family == AF_INET6) return SocketAddress_ToText(reinterpret_cast<const sockaddr_in6&>(address), text);
    text->clear();
    return false;
}

std::optional<std::string> Socket_ResolveToText(const char* host) {
    const std::optional<sockaddr_in6> a = Socket_ResolveAddress(host);
    std::string text;
    if (!a || !SocketAddress_ToText(*a, &text)) return std::nullopt;
    return text;
}

int Socket_LastResolveError() { return g_lastError; }
