// Asynchronous decodes on real job-manager workers: pixels, the failure path (callback with null,
// -1, -1; the error on the debug console, never thrown) and a task token held until the callback.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runner/core/runtime_errors.h"
#include "runner/gfx/image/jpeg_reader.h"
#include "runner/gfx/image/png_reader.h"
#include "runner/core/base/job_manager.h"
#include "tests/gfx/image_test_support.h"
#include "tests/support/wait_until.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

namespace {

// What one callback received, copied so that the test thread can check it later. gotNull is kept
// apart because an empty pixel vector wouldn't say whether the pointer was null.
struct Outcome {
    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    bool gotNull = false;
    uint8_t extra = 0;
    std::thread::id thread;
};

// Collects callbacks from the workers; the test waits on it with a time-out.
class Results {
public:
    void Add(Outcome outcome) {
        std::lock_guard<std::mutex> hold(m_lock);
        m_outcomes.push_back(std::move(outcome));
        m_changed.notify_all();
    }
    // The condition is a count, so callbacks that arrived before the wait began are included.
    // Returns false if five seconds pass without enough of them.
    bool WaitFor(size_t count) {
        std::unique_lock<std::mutex> hold(m_lock);
        return m_changed.wait_for(hold, std::chrono::seconds(5), [&] { return m_outcomes.size() >= count; });
    }
    // Moves the outcomes out, so it is meant to be called once the expected number has arrived.
    std::vector<Outcome> Take() {
        std::lock_guard<std::mutex> hold(m_lock);
        return std::move(m_outcomes);
    }
    size_t Count() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_outcomes.size();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<Outcome> m_outcomes;
};

// Runs inside the callback, on whichever thread makes it. The callback owns the buffer, so the
// pixels are copied before it is freed. The size is used only when there are pixels, because a
// failure reports -1 for both.
Outcome Record(uint8_t* pixels, int width, int height, uint8_t extra) {
    Outcome o;
    o.width = width;
    o.height = height;
    o.gotNull = pixels == nullptr;
    o.extra = extra;
    o.thread = std::this_thread::get_id();
    if (pixels) o.pixels.assign(pixels, pixels + size_t(width) * height * 4);
    Image_Free(pixels);
    return o;
}

void OnPng(uint8_t* pixels, int width, int height, void* user) {
    static_cast<Results*>(user)->Add(Record(pixels, width, height, 0));
}

void OnJpeg(uint8_t* pixels, int width, int height, void* user, uint8_t extra) {
    static_cast<Results*>(user)->Add(Record(pixels, width, height, extra));
}

std::vector<uint8_t> Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    std::vector<uint8_t> px;
    for (int i = 0; i < w * h; ++i) px.insert(px.end(), {r, g, b, a});
    return px;
}

// Run by a job that waits on a task token: how many decodes had called back by then.
struct AfterDecodes {
    Results* results = nullptr;
    // The largest size_t means the job hasn't run yet, so a count of 0 can be told from no answer.
    std::atomic<size_t> seen{~size_t(0)};
};
void CountDecodes(void* data) {
    auto* after = static_cast<AfterDecodes*>(data);
    after->seen.store(after->results->Count());
}

class ImageDecodeOnWorkers : public ::testing::Test {
protected:
    void SetUp() override {
        // The core state is shared with other tests, so the previous manager is kept and put back
        // in TearDown.
        m_previous = Core_State().jobManager;
        m_jobs.Init(4);  // two workers
        Core_State().jobManager = &m_jobs;
    }
    void TearDown() override {
        // Shutdown goes through the member and not the core state, so it works even after a test
        // has cleared the shared pointer.
        m_jobs.Shutdown();
        Core_State().jobManager = m_previous;
    }

    // Members, so that a failed wait cannot leave a worker calling back into a finished test's stack:
    // TearDown joins the workers first.
    Results m_results, m_more;
    AfterDecodes m_after;
    JobManager m_jobs;
    JobManager* m_previous = nullptr;
};

}  // namespace

TEST_F(ImageDecodeOnWorkers, PngAndJpegDecodeOffTheCallingThread) {
    const auto png = imagetest::EncodePng(Solid(9, 7, 200, 100, 50, 128), 9, 7);
    const auto jpeg = imagetest::EncodeJpeg(std::vector<uint8_t>(16 * 8, 90), 16, 8, 1);
    Results& pngs = m_results;
    Results& jpegs = m_more;
    constexpr int kEach = 6;
    for (int i = 0; i < kEach; ++i) {
        // -1 means that the decode isn't tied to a task token.
        ASSERT_TRUE(ReadPNG_Async(png.data(), png.size(), OnPng, &pngs, -1, false));
        ASSERT_TRUE(ReadJPEG_Async(jpeg.data(), jpeg.size(), OnJpeg, &jpegs, -1, uint8_t(i)));
    }
    ASSERT_TRUE(pngs.WaitFor(kEach));
    ASSERT_TRUE(jpegs.WaitFor(kEach));
    for (const auto& o : pngs.Take()) {
        EXPECT_NE(o.thread, std::this_thread::get_id());
        EXPECT_EQ(o.width, 9);
        EXPECT_EQ(o.height, 7);
        // PNG is lossless, so the pixels must match exactly, including the alpha of 128.
        EXPECT_EQ(o.pixels, Solid(9, 7, 200, 100, 50, 128));
    }
    int extras = 0;
    for (const auto& o : jpegs.Take()) {
        EXPECT_NE(o.thread, std::this_thread::get_id());
        ASSERT_EQ(o.width, 16);
        ASSERT_EQ(o.height, 8);
        for (size_t p = 0; p < o.pixels.size(); p += 4) {
            // JPEG is lossy, so the level may be off by 2. The source has one channel, though, so
            // red, green and blue must be equal, and alpha is filled with 255.
            ASSERT_NEAR(o.pixels[p], 90, 2);
            ASSERT_EQ(o.pixels[p + 1], o.pixels[p]);
            ASSERT_EQ(o.pixels[p + 2], o.pixels[p]);
            ASSERT_EQ(o.pixels[p + 3], 255);
        }
        // Callbacks can arrive in any order, so each one sets the bit for its number. Six
        // different numbers give 63, while a lost or repeated one leaves a gap.
        extras |= 1 << o.extra;
    }
    EXPECT_EQ(extras, (1 << kEach) - 1);
}

TEST_F(ImageDecodeOnWorkers, FailuresCallBackWithNullAndPrintOnTheDebugConsole) {
    const auto jpeg = imagetest::EncodeJpeg(std::vector<uint8_t>(32 * 32 * 3, 40), 32, 32, 3);
    const auto png = imagetest::EncodePng(Solid(4, 4, 1, 2, 3, 4), 4, 4);
    char message[200];
    int w, h;
    // The same cut-off data is decoded directly first, to learn the exact message that the worker
    // should print.
    ASSERT_EQ(JPEG_Decode(jpeg.data(), jpeg.size() / 2, &w, &h, message), nullptr);
    const std::string lastBefore = Error_LastText();

    // Capturing has to start before the jobs are submitted, or a fast worker could print too early
    // to be seen.
    imagetest::ConsoleCapture console;
    Results& results = m_results;
    ASSERT_TRUE(ReadJPEG_Async(jpeg.data(), jpeg.size() / 2, OnJpeg, &results, -1, 7));
    ASSERT_TRUE(ReadPNG_Async(png.data(), 40, OnPng, &results, -1, false));
    ASSERT_TRUE(results.WaitFor(2));
    for (const auto& o : results.Take()) {
        EXPECT_TRUE(o.gotNull);
        EXPECT_EQ(o.width, -1);
        EXPECT_EQ(o.height, -1);
    }
    // Printed after the callback; a worker never raises, so the main thread's error state is as it was.
    vhtest::WaitUntil([&] { return console.Text().find(message) != std::string::npos; });
    EXPECT_NE(console.Text().find(std::string(message) + "\n"), std::string::npos) << console.Text();
    // The text must appear as a plain line, without the prefix of a raised error.
    EXPECT_EQ(console.Text().find("ERROR!!! :: "), std::string::npos);
    EXPECT_EQ(Error_LastText(), lastBefore);
}

TEST_F(ImageDecodeOnWorkers, DecodesHoldTheirTaskTokenUntilTheyHaveCalledBack) {
    const auto png = imagetest::EncodePng(Solid(64, 64, 5, 6, 7, 255), 64, 64);
    Results& results = m_results;
    AfterDecodes& after = m_after;
    after.results = &results;
    const int32_t token = m_jobs.CreateTaskToken();
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(ReadPNG_Async(png.data(), png.size(), OnPng, &results, token, false));
    // The test gives up its own hold once all four decodes have the token, which leaves only them
    // to keep it open.
    m_jobs.ReleaseTaskToken(token);
    // This job waits on the token and then counts the callbacks. If a decode let go of the token
    // before calling back, the count could be below 4.
    ASSERT_GE(m_jobs.Submit(CountDecodes, 0, &after, -1, &token, 1, false), 0);
    ASSERT_TRUE(results.WaitFor(4));
    // All four callbacks can be in before the counting job has run, so its result is waited for
    // separately.
    vhtest::WaitUntil([&] { return after.seen.load() != ~size_t(0); });
    EXPECT_EQ(after.seen.load(), 4u);
}

TEST_F(ImageDecodeOnWorkers, SubmitRefusesANullJobWithOrWithoutTheManager) {
    EXPECT_EQ(Jobs_SubmitOrRun(nullptr, nullptr), -1);
    // Without a manager there is no queue to refuse the job, so the null check has to work on that
    // path as well.
    Core_State().jobManager = nullptr;
    EXPECT_EQ(Jobs_SubmitOrRun(nullptr, nullptr), -1);
}
}  // namespace VH_UNITY_ID
