/*
 * Splits a URL into connection parts through libcurl's URL handle and joins such parts into a URL
 * again. Cracking gathers everything in a local UrlParts and hands it over at the end, so a
 * failure at any step leaves the caller's copy empty.
 */
#include "runner/net/http_url.h"

#include "runner/net/curl_library.h"

#include <cstdlib>
#include <memory>

namespace {

struct UrlDeleter {
    void operator()(CURLU* u) const { Curl().url_cleanup(u); }
};

bool Part(CURLU* u, CURLUPart what, std::string* out) {
    char* text = nullptr;
    // libcurl allocates the text, so it is copied out and released with curl's own free. A false
    // result leaves out untouched, which lets optional parts keep their defaults.
    if (Curl().url_get(u, what, &text, 0) != CURLUE_OK || !text) return false;
    *out = text;
    Curl().free(text);
    return true;
}

}  // namespace

bool HTTP_CrackUrl(const char* url, UrlParts* out) {
    *out = UrlParts{};
    if (!url || !Curl_Library()) return false;
    std::unique_ptr<CURLU, UrlDeleter> u(Curl().url());
    if (!u || Curl().url_set(u.get(), CURLUPART_URL, url, 0) != CURLUE_OK) return false;
    UrlParts parts;
    std::string scheme;
    if (!Part(u.get(), CURLUPART_SCHEME, &scheme)) return false;
    if (scheme == "https") parts.scheme = kUrlSchemeSecure;
    else if (scheme != "http") return false;
    if (!Part(u.get(), CURLUPART_HOST, &parts.host)) return false;
    Part(u.get(), CURLUPART_PATH, &parts.path);
    if (parts.path.empty()) parts.path = "/";
    std::string query;
    if (Part(u.get(), CURLUPART_QUERY, &query)) parts.path += "?" + query;
    Part(u.get(), CURLUPART_USER, &parts.user);
    Part(u.get(), CURLUPART_PASSWORD, &parts.password);
    std::string port;
    // With no flags given, libcurl reports a port only when the URL names one, so the default is
    // chosen here from the scheme.
    if (!Part(u.get(), CURLUPART_PORT, &port)) port = parts.scheme == kUrlSchemeSecure ? "443" : "80";
    const long number = std::strtol(port.c_str(), nullptr, 10);
    if (number <= 0 || number > 65535) return false;
    parts.port = uint16_t(number);
    *out = std::move(parts);
    return true;
}

std::string UrlParts_TransferUrl(const UrlParts& parts) {
    std::string url = parts.Secure() ? "https://" : "http://";
    // An IPv6 literal keeps its brackets.
    url += parts.host.find(':') != std::string::npos && parts.host[0] != '[' ? "[" + parts.host + "]" : parts.host;
    url += ":" + std::to_string(parts.port) + parts.path;
    return url;
}
