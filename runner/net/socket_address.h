#pragma once
// Host names to socket addresses and addresses to text. Addresses are IPv6; IPv4 ones are mapped
// (::ffff:a.b.c.d) so that one dual-stack socket reaches both.
#include <netinet/in.h>

#include <optional>
#include <string>

// "localhost" is 127.0.0.1; of the resolver's answers the last IPv4 one wins over the last IPv6
// one. Nothing when the host does not resolve (the resolver's error is kept for Socket_LastError).
std::optional<sockaddr_in6> Socket_ResolveAddress(const char* host);
// Dotted quads for IPv4-mapped addresses, the standard IPv6 form otherwise with "%<scope>" after a
// link-local one; false and an empty text for other families.
bool SocketAddress_ToText(const sockaddr_storage& address, std::string* text);
bool SocketAddress_ToText(const sockaddr_in6& address, std::string* text);
// Resolved and formatted; nothing when either fails.
std::optional<std::string> Socket_ResolveToText(const char* host);
int Socket_LastResolveError();
