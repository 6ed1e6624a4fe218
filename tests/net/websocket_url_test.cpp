// Addresses of WebSocket sockets: schemes, the default of kind 7, ports and paths, and what fails.
#include <gtest/gtest.h>

#include <string>

#include "runner/net/websocket/websocket_url.h"

namespace VH_UNITY_ID {

namespace {

TEST(WebSocketUrl, ParsesAndRefuses) {
    struct Case {
        const char* text;
        bool defaultSecure;
        bool ok;
        bool secure;
        const char* host;
        int port;
        const char* path;
    };
    const Case cases[] = {
        {"127.0.0.1/chat", true, true, true, "127.0.0.1", 443, "/chat"},
        {"ws://h", false, true, false, "h", 80, "/"},
        {"wss://h:8443/a/b?c=1", false, true, true, "h", 8443, "/a/b?c=1"},
        {"ws://h:65535/", false, true, false, "h", 65535, "/"},
        {"h:99", false, true, false, "h", 99, "/"},
        {"ws://h:99999/", false, false, false, "", 0, ""},
        {"ws:///x", false, false, false, "", 0, ""},
        {"ftp://h/", false, false, false, "", 0, ""},
        {"ws://h:80x", false, false, false, "", 0, ""},
        {"ws://h:/", false, false, false, "", 0, ""},
        {"", false, false, false, "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto url = WebSocketUrl_Parse(c.text, c.defaultSecure);
        ASSERT_EQ(url.has_value(), c.ok);
        // A refused address leaves the optional empty, so the row must stop here before the fields
        // are read through it.
        if (!c.ok) continue;
        EXPECT_EQ(url->secure, c.secure);
        EXPECT_EQ(url->host, c.host);
        EXPECT_EQ(url->port, c.port);
        EXPECT_EQ(url->path, c.path);
    }
}

}  // namespace
}  // namespace VH_UNITY_ID
