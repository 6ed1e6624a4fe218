// The build's workers: every item runs once whatever the count, and a failure is the one a loop in
// index order would have met first.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/gamedata/build_workers.h"

namespace VH_UNITY_ID {

namespace {
struct Workers {
    explicit Workers(unsigned count) { BuildWorkers_SetCount(count); }
    ~Workers() { BuildWorkers_SetCount(0); }
};

TEST(BuildWorkers, RunEveryItemOnceAndRethrowTheLowestFailure) {
    for (unsigned count : {1u, 8u}) {
        const Workers workers(count);
        std::vector<std::atomic<int>> runs(100);
        BuildWorkers_ForEach(runs.size(), [&](size_t i) { ++runs[i]; });
        for (size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(runs[i], 1) << "item " << i << " with " << count;

        // The later item fails first; the earlier one is reported.
        std::string caught;
        try {
            BuildWorkers_ForEach(40, [&](size_t i) {
                if (i == 30) throw std::runtime_error("item 30");
                if (i == 5) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // item 30 fails first on many
                    throw std::runtime_error("item 5");
                }
            });
        } catch (const std::runtime_error& e) {
            caught = e.what();
        }
        EXPECT_EQ(caught, "item 5") << "with " << count;
    }
}
}  // namespace

}  // namespace VH_UNITY_ID
