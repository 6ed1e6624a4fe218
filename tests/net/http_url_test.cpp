// Cracking request URLs: host, port, path with query, and when TLS is used.
#include <gtest/gtest.h>

#include "runner/net/http_url.h"

namespace VH_UNITY_ID {

namespace {

// The tests crack URLs into host, port, path and user info, then rebuild the transfer URL from
// those parts. Each table row gives the expected parts and the rebuilt URL, which names its port
// even where the input left it out.
TEST(HttpUrl, CrackingTable) {
    struct Case {
        const char* url;
        const char* host;
        int port;
        const char* path;
        bool secure;
        const char* transfer;
    };
    const Case cases[] = {
        {"https://h/p", "h", 443, "/p", true, "https://h:443/p"},
        {"http://h:443/", "h", 443, "/", true, "https://h:443/"},
        {"http://h:8080/p?q=1", "h", 8080, "/p?q=1", false, "http://h:8080/p?q=1"},
        {"http://h", "h", 80, "/", false, "http://h:80/"},
        {"https://h:8443/a/b?x=1&y=2", "h", 8443, "/a/b?x=1&y=2", true, "https://h:8443/a/b?x=1&y=2"},
        {"HTTP://Example.ORG/", "Example.ORG", 80, "/", false, "http://Example.ORG:80/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        UrlParts parts;
        ASSERT_TRUE(HTTP_CrackUrl(c.url, &parts));
        EXPECT_EQ(parts.host, c.host);
        EXPECT_EQ(parts.port, c.port);
        EXPECT_EQ(parts.path, c.path);
        EXPECT_EQ(parts.Secure(), c.secure);
        EXPECT_EQ(UrlParts_TransferUrl(parts), c.transfer);
    }
}

TEST(HttpUrl, UserInfoIsKeptApartFromTheTransferUrl) {
    UrlParts parts;
    ASSERT_TRUE(HTTP_CrackUrl("http://ann:secret@h:81/x", &parts));
    EXPECT_EQ(parts.user, "ann");
    EXPECT_EQ(parts.password, "secret");
    // The credentials must not reappear here; they are found only in the user and password fields.
    EXPECT_EQ(UrlParts_TransferUrl(parts), "http://h:81/x");
}

TEST(HttpUrl, OtherSchemesAndBrokenUrlsAreRefused) {
    for (const char* url : {"ftp://h/", "file:///etc/passwd", "http://", "http://h:99999/", "not a url", ""}) {
        // Fresh parts for each URL, so the empty host checked below cannot be left over from
        // another one.
        UrlParts parts;
        EXPECT_FALSE(HTTP_CrackUrl(url, &parts)) << url;
        EXPECT_TRUE(parts.host.empty()) << url;
    }
    UrlParts parts;
    EXPECT_FALSE(HTTP_CrackUrl(nullptr, &parts));
}

}  // namespace
}  // namespace VH_UNITY_ID
