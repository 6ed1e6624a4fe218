// The background extraction on a real job worker: the archive unpacks there, the files are written
// from the main thread, and exactly one event follows the last of them.
#include <chrono>
#include <optional>
#include <thread>

#include "tests/support/one_worker.h"
#include "tests/sys/zip_fixture.h"
#include "tests/support/wait_until.h"

namespace VH_UNITY_ID {

namespace {

class ZipOnWorkers : public ziptest::ZipWorld {
protected:
    void SetUp() override {
        ZipWorld::SetUp();
        worker_.emplace();
    }
    void TearDown() override {
        worker_.reset();
        ZipWorld::TearDown();
    }
    // Runs main-thread jobs, as the frame loop does each step, until an event arrives.
    std::vector<ziptest::Finished> Step() {
        std::vector<ziptest::Finished> events;
        vhtest::WaitUntil([&] { return !events.empty(); },
                          [&] {
                              Jobs().UpdateMainThread(1000);
                              events = Events();
                              if (events.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                          });
        return events;
    }
    JobManager& Jobs() { return worker_->Jobs(); }
    std::optional<vhtest::OneWorker> worker_;
};

TEST_F(ZipOnWorkers, FilesAreWrittenBeforeTheOneEvent) {
    Archive("pack.zip", ziptest::FiveEntries());
    const double id = Unzip("zip_unzip_async", "pack.zip", "out2");
    ASSERT_GE(id, 0);
    const auto events = Step();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, id);
    EXPECT_EQ(events[0].status, 0);
    EXPECT_EQ(ReadFile(SaveFolder() / "out2/a.txt"), "alpha");
    EXPECT_EQ(ReadFile(SaveFolder() / "out2/sub/b.txt"), "bravo in a folder");
    for (int i = 0; i < 20; ++i) Jobs().UpdateMainThread(1000);
    EXPECT_TRUE(Events().empty()) << "exactly one event";
}

}  // namespace
}  // namespace VH_UNITY_ID
