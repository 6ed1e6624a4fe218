#pragma once
// libcurl is opened on the first HTTP request, URL crack or secure WebSocket, not at process start:
// it and the TLS, Kerberos and LDAP libraries it needs are a share of the dynamic loader's work
// before main that a game without networking never uses. Member names drop the "curl_" prefix, as
// curl.h makes some of those names macros.
#include <curl/curl.h>

#define VH_CURL_FUNCTIONS(X)             \
    X(easy_cleanup, curl_easy_cleanup)   \
    X(easy_getinfo, curl_easy_getinfo)   \
    X(easy_init, curl_easy_init)         \
    X(easy_perform, curl_easy_perform)   \
    X(easy_recv, curl_easy_recv)         \
    X(easy_send, curl_easy_send)         \
    X(easy_setopt, curl_easy_setopt)     \
    X(easy_strerror, curl_easy_strerror) \
    X(free, curl_free)                   \
    X(global_init, curl_global_init)     \
    X(slist_append, curl_slist_append)   \
    X(slist_free_all, curl_slist_free_all) \
    X(url, curl_url)                     \
    X(url_cleanup, curl_url_cleanup)     \
    X(url_get, curl_url_get)             \
    X(url_set, curl_url_set)

struct CurlLibrary {
#define VH_CURL_MEMBER(member, name) decltype(&(::name)) member = nullptr;
    VH_CURL_FUNCTIONS(VH_CURL_MEMBER)
#undef VH_CURL_MEMBER
};

// The loaded functions, or nullptr when the library or one of them is missing (said once on the
// console; a failed load is not retried).
const CurlLibrary* Curl_Library();

// The loaded functions, for code that runs only once Curl_Library() has answered with them.
inline const CurlLibrary& Curl() { return *Curl_Library(); }
