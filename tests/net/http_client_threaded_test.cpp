// The client's threads beside the main thread: a transfer writes its request while the main thread
// reaps, reads its progress and works on ds maps, other threads post events meanwhile; held
// transfers stop when the client is stopped.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runner/core/async/async_events.h"
#include "runner/core/ds/ds_map.h"
#include "runner/core/ds/ds_map_engine.h"
#include "runner/core/rvalue_local.h"
#include "runner/core/rvalue_string.h"
#include "runner/net/http_client.h"
#include "tests/support/http_test_server.h"
#include "tests/support/process_memory.h"
#include "tests/support/wait_until.h"

namespace VH_UNITY_ID {

namespace {

// Each test starts requests with HTTP_Get against a server in the same process, whose handler
// decides how much of an answer goes out and when. The main thread then calls HTTP_ReapThreads
// until the request's state reads done, and checks status, length and body after that. HTTP_Get
// gives an id, and HttpRequests_Find turns it into the context whose fields are polled while the
// transfer fills them. A handler that holds its connection waits on a condition variable, which
// the test releases at its end.
std::string HeaderValue(int32_t map, const char* name) {
    CDS_Map* m = DsMap_Lookup(map);
    LocalValue key;
    RValue_InitString(key.get(), name);
    const DsMapEntry* e = m ? m->Find(key.get()) : nullptr;
    return e && RValue_Kind(&e->value) == KIND_STRING ? RValueString_Text(e->value.str) : "";
}

// Reaps once a millisecond until the request is done (or a hang's time-out); the progress seen.
// `seen` is raised once progress was read, so a loaded machine cannot finish the body unobserved.
std::vector<int32_t> ReapUntilDone(HTTP_REQ_CONTEXT* r, std::atomic<bool>& seen) {
    std::vector<int32_t> progress;
    // The limit lets a hung transfer end the loop; callers must still check the state, since a
    // return does not mean the request is done.
    const auto until = std::chrono::steady_clock::now() + vhtest::kWaitLimit;
    for (int i = 0; r->state != kHttpStateDone && std::chrono::steady_clock::now() < until; ++i) {
        HTTP_ReapThreads();
        // A transfer that goes from waiting to done between two passes leaves the list empty, so a
        // test that needs a sample must make its handler wait for `seen`.
        if (r->state == kHttpStateInProgress) {
            progress.push_back(r->received);
            seen = true;
        }
        // Game code works on maps while the thread fills the headers map.
        DsMap_Destroy(DsMap_CreateFromList({{"k", double(i), nullptr}}));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return progress;
}

class HttpClientThreads : public ::testing::Test {
protected:
    // Stopping comes first because a running transfer still writes into its request, which the
    // second call frees.
    void TearDown() override {
        HTTP_StopAll();
        HttpRequests_FreeAll();
    }
};

TEST_F(HttpClientThreads, ATransferFillsItsRequestWhileTheMainThreadReadsAndOthersPost) {
    // The length is repeated as a literal in the handler's Content-Length and in the checks, so
    // all of them change together.
    const std::string body(100000, 'b');
    // Declared before the server, whose handler holds a reference to it, so it is destroyed after
    // the server.
    std::atomic<bool> seen{false};
    vhtest::HttpTestServer server([&](const vhtest::HttpTestRequest&, vhtest::HttpTestReply& reply) {
        // The first piece, then the rest once the main thread has read the transfer in progress.
        if (!reply.Write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: 100000\r\n\r\n" +
                         body.substr(0, 8192)))
            return;
        vhtest::WaitUntil([&] { return seen.load(); });
        // The remaining 91808 bytes go out as eleven pieces of 8192 and a last one of 1696, which
        // substr shortens by itself. The pauses spread them over several reaping passes.
        for (size_t at = 8192; at < body.size(); at += 8192) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (!reply.Write(body.substr(at, 8192))) return;
        }
    });
    const int32_t id = HTTP_Get(server.Url("/t").c_str(), nullptr, nullptr, nullptr, 5000);
    HTTP_REQ_CONTEXT* r = HttpRequests_Find(id);
    ASSERT_NE(r, nullptr);
    std::vector<std::thread> posters;
    for (int t = 0; t < 3; ++t)
        posters.emplace_back([t] {
            // The values run 0-19, 100-119 and 200-219, one range per thread. Map creation here
            // competes with the main loop's maps and the transfer's headers.
            for (int i = 0; i < 20; ++i) AsyncEvent_Post(DsMap_CreateFromList({{"n", double(t * 100 + i), nullptr}}), 70);
        });
    const std::vector<int32_t> progress = ReapUntilDone(r, seen);
    // Joining before the first assertion matters: an early return would destroy joinable threads
    // and end the process. It also puts all 60 posts ahead of the drain.
    for (std::thread& t : posters) t.join();
    ASSERT_EQ(r->state, kHttpStateDone);
    EXPECT_EQ(r->statusCode, 200);
    EXPECT_EQ(r->contentLength, 100000);
    ASSERT_EQ(r->received, 100000);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r->data.get()), size_t(r->received)), body);
    EXPECT_EQ(HeaderValue(r->headersMap, "Content-Type"), "application/octet-stream");
    EXPECT_FALSE(progress.empty());
    // Equal neighbours are allowed, since two passes may see the same count when nothing arrived
    // between them.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    const std::vector<AsyncEventRecord> posted = AsyncEvent_Drain();
    EXPECT_EQ(posted.size(), 60u);
    // Drained records leave their maps to the caller, so they are destroyed here.
    for (const AsyncEventRecord& e : posted) DsMap_Destroy(e.map);
}

TEST_F(HttpClientThreads, AnAnnouncedLengthNeverSentCostsOnlyWhatArrives) {
    const std::string sent(1000, 's');
    vhtest::HttpTestServer server([&](const vhtest::HttpTestRequest&, vhtest::HttpTestReply& reply) {
        reply.Write("HTTP/1.1 200 OK\r\nContent-Length: 2000000000\r\n\r\n" + sent);
    });
    // The peak is reset before the request starts, so that VmHWM covers this transfer and not an
    // earlier test's larger one.
    if (!vhtest::ResetPeakResident()) GTEST_SKIP() << "no /proc/self/clear_refs";
    const long before = vhtest::StatusKiB("VmRSS:");
    const int32_t id = HTTP_Get(server.Url("/huge").c_str(), nullptr, nullptr, nullptr, 5000);
    HTTP_REQ_CONTEXT* r = HttpRequests_Find(id);
    ASSERT_NE(r, nullptr);
    std::atomic<bool> seen{false};
    ReapUntilDone(r, seen);
    const long peak = vhtest::StatusKiB("VmHWM:");
    ASSERT_EQ(r->state, kHttpStateDone);
    ASSERT_GT(before, 0);
    // Both readings are in KiB, so the limit is 64 MiB. The announced two billion bytes are about
    // 1.9 million KiB, some thirty times that, if they were allocated and touched. Memory merely
    // reserved does not count as resident.
    EXPECT_LT(peak - before, 64 * 1024) << "peak " << peak << " KiB, before " << before << " KiB";
    EXPECT_EQ(r->contentLength, 2000000000);
    // This has to stop the test on a mismatch, because the next line reads that many bytes from
    // the buffer.
    ASSERT_EQ(r->received, int32_t(sent.size()));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r->data.get()), sent.size()), sent);
}

TEST_F(HttpClientThreads, ABodyLongerThanItsHeadStartArrivesWhole) {
    std::string body((size_t(5) << 20) + 4097, '\0');
    // The first term alone repeats every 256 bytes. Adding i / 7919 shifts the pattern by one
    // every 7919 bytes, so a 4096-byte block lost or written twice changes the body.
    for (size_t i = 0; i < body.size(); ++i) body[i] = char((i * 131 + i / 7919) & 0xFF);
    vhtest::HttpTestServer server(
        [&](const vhtest::HttpTestRequest&, vhtest::HttpTestReply& reply) { reply.Send(200, body); });
    const int32_t id = HTTP_Get(server.Url("/big").c_str(), nullptr, nullptr, nullptr, 5000);
    HTTP_REQ_CONTEXT* r = HttpRequests_Find(id);
    ASSERT_NE(r, nullptr);
    std::atomic<bool> seen{false};
    ReapUntilDone(r, seen);
    ASSERT_EQ(r->state, kHttpStateDone);
    EXPECT_EQ(r->statusCode, 200);
    EXPECT_EQ(r->contentLength, int32_t(body.size()));
    ASSERT_EQ(r->received, int32_t(body.size()));
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing two strings of five megabytes.
    EXPECT_TRUE(std::string(reinterpret_cast<const char*>(r->data.get()), body.size()) == body);
}

TEST_F(HttpClientThreads, EightRunAtOnceAndStoppingEndsThemAll) {
    std::mutex lock;
    std::condition_variable released;
    bool release = false;
    vhtest::HttpTestServer server([&](const vhtest::HttpTestRequest&, vhtest::HttpTestReply& reply) {
        // Five of the ten announced bytes leave the transfer unfinished, so it keeps its thread
        // until it is stopped.
        reply.Write("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n12345");
        std::unique_lock hold(lock);
        released.wait(hold, [&] { return release; });
    });
    std::vector<int32_t> ids;
    for (int i = 0; i < 9; ++i) ids.push_back(HTTP_Get(server.Url("/h").c_str(), nullptr, nullptr, nullptr, 5000));
    // Waiting for eight arrivals makes the count below stable: none of these can finish, so
    // reaping frees no thread for the ninth.
    EXPECT_TRUE(server.WaitForRequests(8, 5000));
    HTTP_ReapThreads();
    EXPECT_EQ(HTTP_RunningThreads(), 8);
    EXPECT_EQ(HttpRequests_Find(ids[8])->state, kHttpStateWaitingGet);
    // The handlers are still holding their connections here, so the stop has to work without any
    // help from the server.
    HTTP_StopAll();
    EXPECT_EQ(HTTP_RunningThreads(), 0);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(HttpRequests_Find(ids[size_t(i)])->state, kHttpStateDone) << i;
    // The flag changes under the mutex the handlers' wait uses, so no wake-up is lost. As the last
    // local, `hold` unlocks before the server is destroyed. The checks above are EXPECTs because
    // an early return would leave the handlers waiting.
    std::lock_guard hold(lock);
    release = true;
    released.notify_all();
}

TEST_F(HttpClientThreads, ARequestThatNeverReachesAServerHasNoStatus) {
    // An unclosed IPv6 bracket, a missing host and a port above 65535 each fail while the URL is
    // parsed.
    for (const char* url : {"http://[::1", "http://", "http://127.0.0.1:99999/"}) {
        const int32_t id = HTTP_Get(url, nullptr, nullptr, nullptr, 5000);
        HTTP_REQ_CONTEXT_CURL* r = static_cast<HTTP_REQ_CONTEXT_CURL*>(HttpRequests_Find(id));
        ASSERT_NE(r, nullptr) << url;
        for (int i = 0; i < 30000 && r->state != kHttpStateDone; ++i) {
            HTTP_ReapThreads();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(r->state, kHttpStateDone) << url;
        EXPECT_EQ(r->statusCode, 0) << url;
        EXPECT_EQ(r->errorText, "InternetConnect: the URL could not be parsed\n") << url;
    }
}

TEST_F(HttpClientThreads, PeersThatNeverAnswerFreeTheirThreadsForTheRequestsWaiting) {
    std::mutex lock;
    std::condition_variable released;
    bool release = false;
    vhtest::HttpTestServer server([&](const vhtest::HttpTestRequest&, vhtest::HttpTestReply&) {
        std::unique_lock hold(lock);  // read the request, answer nothing
        released.wait(hold, [&] { return release; });
    });
    // The setting is not tied to a request, so it is set before the first one starts and set to 60
    // again before the checks, for the tests that follow.
    HTTP_SetStallTimeout(1);
    std::vector<int32_t> ids;
    // Two requests more than there are threads: the last two can start only after stalled ones
    // have been given up.
    for (int i = 0; i < kHttpMaxThreads + 2; ++i)
        ids.push_back(HTTP_Get(server.Url("/stall").c_str(), nullptr, nullptr, nullptr, 5000));
    const auto allDone = [&] {
        for (int32_t id : ids)
            if (HttpRequests_Find(id)->state != kHttpStateDone) return false;
        return true;
    };
    for (int i = 0; i < 60000 && !allDone(); ++i) {
        HTTP_ReapThreads();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    HTTP_SetStallTimeout(60);
    EXPECT_TRUE(allDone()) << "the waiting requests got the stalled ones' threads";
    // Being done is not enough, as a request could be failed without ever being sent; the server's
    // own count shows each one arrived.
    EXPECT_EQ(server.Requests().size(), ids.size()) << "every request reached the server";
    for (int32_t id : ids) {
        auto* r = static_cast<HTTP_REQ_CONTEXT_CURL*>(HttpRequests_Find(id));
        EXPECT_EQ(r->statusCode, 0);
        // The words come from curl's message for a transfer below its speed limit, which tells a
        // stall from a refused connection.
        EXPECT_NE(r->errorText.find("too slow"), std::string::npos) << r->errorText;
    }
    std::lock_guard hold(lock);
    release = true;
    released.notify_all();
}

}  // namespace
}  // namespace VH_UNITY_ID
