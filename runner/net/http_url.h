#pragma once
// Cracking a request URL into what a connection needs, with libcurl's URL parser.
#include <cstdint>
#include <string>

constexpr int32_t kUrlSchemePlain = 3;
constexpr int32_t kUrlSchemeSecure = 4;

struct UrlParts {
    std::string host;                  // as written in the URL
    std::string path;                  // the path followed by the query, "/" when the URL has none
    std::string user;                  // from "user:password@"; empty when absent
    std::string password;              // likewise
    uint16_t port = 0;                 // the URL's, else 443 for https and 80 for http
    int32_t scheme = kUrlSchemePlain;  // kUrlSchemePlain or kUrlSchemeSecure
    // TLS is used for the secure scheme and for port 443 whatever the scheme.
    bool Secure() const { return scheme == kUrlSchemeSecure || port == 443; }
};

// False (parts left empty) for a URL that is not "http://" or "https://" or does not parse.
bool HTTP_CrackUrl(const char* url, UrlParts* out);
// The URL a transfer asks for: the parts again, with the scheme the secure rule chose.
std::string UrlParts_TransferUrl(const UrlParts& parts);
