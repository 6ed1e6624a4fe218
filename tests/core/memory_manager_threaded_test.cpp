// Allocation, release and string counts from several threads at once, including blocks freed on a
// thread other than the one that made them, alone or in batches.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "runner/core/memory_manager.h"
#include "runner/core/mutex.h"
#include "runner/core/nursery.h"
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_string.h"

namespace VH_UNITY_ID {

namespace {
// Thread ids run from 0 to 5, which gives block tags 1 to 6.
constexpr int kThreads = 6;
constexpr int kRounds = 1500;
// Sits on both sides of the routing limits: 512 and 513, 16384 and 16385. Growing a block by 40
// bytes therefore often moves it between pool and heap.
const uint64_t kSizes[] = {1, 8, 24, 100, 512, 513, 2000, 16384, 16385, 40000};

// Blocks on their way between threads, each with its size. The lock guards the vector, and whoever
// takes an entry out owns the block and must free it.
struct Handoff {
    std::mutex lock;
    std::vector<std::pair<uint8_t*, uint64_t>> blocks;
};

// Each block is filled with one repeated byte, so a block given to two owners at once or
// overwritten by a neighbour shows as a foreign byte.
bool Intact(const uint8_t* p, uint64_t size, uint8_t tag) {
    for (uint64_t i = 0; i < size; ++i)
        if (p[i] != tag) return false;
    return true;
}
}  // namespace

// Each thread allocates, sometimes grows, then either keeps a block or hands it over, and
// regularly frees one made by some thread. Corruption is only counted in the workers and is
// asserted after the joins.
TEST(MemoryManagerThreaded, ConcurrentAllocFreeAndCrossThreadRelease) {
    MemoryManager::Init();
    Handoff handoff;
    std::atomic<int> corrupted{0};
    auto worker = [&](int id) {
        // Seeded by the thread's id, so every run makes the same choices per thread; only the
        // interleaving differs.
        std::mt19937 rng(id);
        std::vector<std::pair<uint8_t*, uint64_t>> mine;
        for (int round = 0; round < kRounds; ++round) {
            uint64_t size = kSizes[rng() % std::size(kSizes)];
            // Never 0, so a block wrongly cleared is not taken for intact.
            auto tag = static_cast<uint8_t>(id + 1);
            auto* p = static_cast<uint8_t*>(VH_ALLOC_NOCLEAR(size));
            std::memset(p, tag, size);
            if (rng() % 4 == 0) {
                // Grow through Realloc and check the copy.
                auto* q = static_cast<uint8_t*>(VH_REALLOC(p, size + 40));
                // Only the old size is compared. The 40 new bytes are filled just below, so that
                // the later checks can cover the whole block.
                if (!Intact(q, size, tag)) corrupted++;
                std::memset(q, tag, size + 40);
                p = q;
                size += 40;
            }
            if (rng() % 3 == 0) {
                std::lock_guard<std::mutex> hold(handoff.lock);
                // From here on the block belongs to the list: another thread may free it as soon
                // as the lock is dropped.
                handoff.blocks.emplace_back(p, size);
            } else {
                mine.emplace_back(p, size);
            }
            // Keeps at most 32 blocks per thread, so frees mix with allocations instead of all
            // coming at the end.
            if (mine.size() > 32) {
                // The pair is copied out, so b and n stay valid when the entry is erased below.
                auto [b, n] = mine[rng() % mine.size()];
                if (!Intact(b, n, tag)) corrupted++;
                VH_FREE(b);
                std::erase_if(mine, [b = b](const auto& e) { return e.first == b; });
            }
            if (round % 16 == 0) {
                // Half the threads give others' blocks back in batches, as the collector thread does.
                std::optional<MemoryFreeBatch> batch;
                // The batch lives to the end of this round's block, so the one free below is held
                // until then. Even ids free directly.
                if (id % 2) batch.emplace();
                std::pair<uint8_t*, uint64_t> other{nullptr, 0};
                {
                    // Held only for the pop. Checking and freeing run outside it, so that the
                    // threads really meet inside the memory manager.
                    std::lock_guard<std::mutex> hold(handoff.lock);
                    if (!handoff.blocks.empty()) {
                        other = handoff.blocks.back();
                        handoff.blocks.pop_back();
                    }
                }
                if (other.first) {
                    // The maker is not recorded, so the block's first byte serves as the tag. No
                    // size is 0, so that byte exists.
                    if (!Intact(other.first, other.second, other.first[0])) corrupted++;
                    VH_FREE(other.first);
                }
            }
        }
        for (auto [b, n] : mine) {
            if (!Intact(b, n, static_cast<uint8_t>(id + 1))) corrupted++;
            VH_FREE(b);
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) threads.emplace_back(worker, i);
    for (auto& t : threads) t.join();
    // A thread takes over at most 94 blocks in its 1500 rounds but hands over about a third of
    // them, so many remain. All threads have ended, and no lock is needed.
    for (auto [b, n] : handoff.blocks) VH_FREE(b);
    EXPECT_EQ(corrupted.load(), 0);
    uint64_t used, freeBytes, peak;
    Memory_GatherStats(&used, &freeBytes, &peak);
    // Read with no worker running, so the figures belong to one state.
    EXPECT_GE(peak, used);
}

// Six threads make 60000 pairs of copy and release on one string. One lost or doubled count would
// leave the final figure other than 1.
TEST(MemoryManagerThreaded, StringCountsSurviveConcurrentCopiesAndReleases) {
    RValue shared{};
    RValue_InitString(&shared, "shared across threads");
    auto worker = [&] {
        for (int i = 0; i < 10000; ++i) {
            RValue copy;
            RValue_CopyInit(&copy, &shared);
            RValue_Release(&copy);
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) threads.emplace_back(worker);
    for (auto& t : threads) t.join();
    EXPECT_EQ(shared.str->refCount.load(), 1);
    // Drops the one reference left, which belongs to the initial value.
    RValue_Release(&shared);
}

// Six values share one string and each is released on its own thread, so any of them may be the
// last. Nothing is asserted: a second free would show as a crash or in a sanitizer.
TEST(MemoryManagerThreaded, LastReleaseOnAnotherThreadFreesOnce) {
    for (int round = 0; round < 200; ++round) {
        RValue values[kThreads];
        RValue_InitString(&values[0], "handed over");
        for (int i = 1; i < kThreads; ++i) RValue_CopyInit(&values[i], &values[0]);
        std::vector<std::thread> threads;
        // The index is captured by value because the loop goes on changing it. The array is
        // captured by reference and outlives the threads, which are joined inside the round.
        for (int i = 0; i < kThreads; ++i) threads.emplace_back([&values, i] { RValue_Release(&values[i]); });
        for (auto& t : threads) t.join();
    }
}

// Another thread may allocate between a thread's own allocation and its release, and then the
// release gives nothing back. The nursery may therefore grow until the reset.
TEST(MemoryManagerThreaded, NurseryAndNamedLocksFromManyThreads) {
    std::atomic<int> bad{0};
    auto worker = [&](int id) {
        for (int i = 0; i < 2000; ++i) {
            auto* p = static_cast<uint8_t*>(Nursery_Alloc(24));
            if (!p) {
                bad++;
                continue;
            }
            Nursery_Release(p);  // only frees when still the latest
            MemoryManagerMutex_Lock();
            MemoryManagerMutex_Unlock();
        }
        (void)id;
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) threads.emplace_back(worker, i);
    for (auto& t : threads) t.join();
    // Takes back everything at once, so it must wait until no thread can still be using nursery
    // memory.
    Nursery_Reset();
    EXPECT_EQ(bad.load(), 0);
}
}  // namespace VH_UNITY_ID
