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
    std::vector<const CurlLibrary*> seen(kThreads, nullptr);
    std::vector<UrlParts> parts(kThreads);
    std::vector<bool> cracked(kThreads, false);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            while (!go.load()) std::this_thread::yield();
            seen[size_t(i)] = Curl_Library();
            cracked[size_t(i)] = HTTP_CrackUrl("https://example.org:8443/a?b=1", &parts[size_t(i)]);
        });
    go = true;
    for (std::thread& t : threads) t.join();
    ASSERT_NE(seen[0], nullptr);
    for (int i = 0; i < kThreads; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[size_t(i)], seen[0]);
        ASSERT_TRUE(cracked[size_t(i)]);
        EXPECT_EQ(parts[size_t(i)].host, "example.org");
        EXPECT_EQ(parts[size_t(i)].port, 8443);
        EXPECT_EQ(parts[size_t(i)].path, "/a?b=1");
    }
}

}  // namespace

}  // namespace VH_UNITY_ID
