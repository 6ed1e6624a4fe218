// libcurl is opened on first use, which may come from several request threads at once: every one of
// them gets the same loaded functions and a working URL crack.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "runner/net/curl_library.h"
#include "runner/net/http_url.h"

namespace VH_UNITY_ID {

namespace {

TEST(CurlLibrary, FirstUseFromManyThreadsLoadsOnce) {
    constexpr int kThreads = 8;
    std::atomic<bool> go{false};
    // One record per thread (a vector<bool> would pack the threads' flags into one shared word).
    struct Seen {
        const CurlLibrary* library = nullptr;
        UrlParts parts;
        bool cracked = false;
    };
    std::vector<Seen> seen(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            while (!go.load()) std::this_thread::yield();
            Seen& mine = seen[size_t(i)];
            mine.library = Curl_Library();
            mine.cracked = HTTP_CrackUrl("https://example.org:8443/a?b=1", &mine.parts);
        });
    go = true;
    for (std::thread& t : threads) t.join();
    ASSERT_NE(seen[0].library, nullptr);
    for (int i = 0; i < kThreads; ++i) {
        SCOPED_TRACE(i);
        const Seen& one = seen[size_t(i)];
        EXPECT_EQ(one.library, seen[0].library);
        ASSERT_TRUE(one.cracked);
        EXPECT_EQ(one.parts.host, "example.org");
        EXPECT_EQ(one.parts.port, 8443);
        EXPECT_EQ(one.parts.path, "/a?b=1");
    }
}

}  // namespace

}  // namespace VH_UNITY_ID
