// The heap made ready for the driver's storage: memory readied for a size is where the next allocation
// of that size lands, mapped in, and a warmed heap hands out mapped memory.
#include "platform/gpu/gpu_heap.h"
#include "tests/support/test_env.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace VH_UNITY_ID {

namespace {

bool Drained() {
    return vhtest::WaitUntil([] { return GpuHeap_Pending() == 0; });
}

// Whether every page of [p, p + n) is mapped in.
bool Resident(const void* p, size_t n) {
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<uintptr_t>(p) & ~uintptr_t(page - 1);
    const auto end = reinterpret_cast<uintptr_t>(p) + n;
    std::vector<unsigned char> in((end - begin + page - 1) / page);
    if (mincore(reinterpret_cast<void*>(begin), end - begin, in.data()) != 0) return false;
    for (unsigned char c : in)
        if (!(c & 1)) return false;
    return true;
}

// A 2046 x 2048 page, as a driver asks for it: a little more than the pixels, aligned, then filled.
TEST(GpuHeap, StorageAllocatedRightAfterItsSizeIsReadiedIsAlreadyMappedIn) {
    if (vhtest::kSanitized)
        GTEST_SKIP() << "the sanitizer's allocator stands in for the C library's, whose free memory this looks at";
    GpuHeap_KeepLargeBlocks();
    // On a thread of its own, as a worker making a texture: its heap starts without free memory.
    std::thread([] {
        for (size_t pixels : {size_t(2046) * 2048 * 4, size_t(1000) * 1001 * 4}) {
            GpuHeap_Ready(pixels);
            void* storage = nullptr;
            ASSERT_EQ(posix_memalign(&storage, 64, pixels + 4096), 0);
            EXPECT_TRUE(Resident(storage, pixels + 4096)) << pixels << " bytes, mapped in before the driver writes them";
            std::memset(storage, 0xAB, pixels + 4096);  // sound memory to write
            std::free(storage);
        }
    }).join();
}

// A page readied in the driver's own size and alignment: where a freed chunk given back to the system
// fits the driver's storage but not much more, the heap hands the driver that chunk, and it is the
// one made ready (a block readied a share larger came from elsewhere and stayed unused).
TEST(GpuHeap, ATexturesStorageLandsOnTheMemoryReadiedForIt) {
    if (vhtest::kSanitized)
        GTEST_SKIP() << "the sanitizer's allocator stands in for the C library's, whose free memory this looks at";
    GpuHeap_KeepLargeBlocks();
    std::thread([] {
        // 1378 x 2046: rows of 1380 pixels on 64-byte lines, 2048 rows, as the software driver lays
        // them out and asks for them.
        const size_t storage = size_t(5568) * 2048;
        void* hole = std::malloc(storage + 4096);
        void* below = std::malloc(4096);  // keeps the hole off the heap's top
        ASSERT_TRUE(hole && below);
        std::free(hole);
        malloc_trim(0);
        GpuHeap_ReadyTexture(1378, 2046, 4);
        void* p = nullptr;
        ASSERT_EQ(posix_memalign(&p, 64, storage), 0);
        EXPECT_TRUE(Resident(p, storage)) << "the driver's storage is the readied memory";
        std::memset(p, 0x42, storage);
        std::free(p);
        std::free(below);
    }).join();
}

// A worker readies the heap and makes its page while the game's thread reaches a give-back asked for:
// the readied block is still mapped in when the driver's storage is carved from it, and the game's
// thread does not wait for the worker: the memory goes back at its first give-back after the hold.
TEST(GpuHeap, AGiveBackLeavesAReadyHoldAndComesAfterIt) {
    if (vhtest::kSanitized)
        GTEST_SKIP() << "the sanitizer's allocator stands in for the C library's, whose free memory this looks at";
    GpuHeap_KeepLargeBlocks();
    const size_t pixels = size_t(1500) * 1500 * 4;
    std::mutex lock;
    std::condition_variable changed;
    int step = 0;  // 1: readied under the hold; 2: the game's thread went by; 3: hold let go
    const auto reach = [&](int s) {
        std::lock_guard<std::mutex> hold(lock);
        step = s;
        changed.notify_all();
    };
    const auto await = [&](int s) {
        std::unique_lock<std::mutex> hold(lock);
        return changed.wait_for(hold, std::chrono::seconds(60), [&] { return step >= s; });
    };
    std::thread worker([&] {
        // Free memory below a block in use, as a heap has after pages came and went: a give-back
        // hands such memory to the system.
        void* room = std::malloc(pixels * 2);
        void* below = std::malloc(4096);
        ASSERT_TRUE(room && below);
        std::free(room);
        {
            GpuHeapReadyHold hold;
            GpuHeap_Ready(pixels);
            reach(1);
            ASSERT_TRUE(await(2));
            void* storage = nullptr;
            ASSERT_EQ(posix_memalign(&storage, 64, pixels), 0);
            EXPECT_TRUE(Resident(storage, pixels)) << "the readied block was given back under the hold";
            std::memset(storage, 0x21, pixels);
            std::free(storage);
        }
        std::free(below);
        reach(3);
    });
    ASSERT_TRUE(await(1));
    GpuHeap_GiveBackFree();
    GpuHeap_GiveBackAsked();  // returns at once: the worker holds
    EXPECT_TRUE(GpuHeap_GivingBack()) << "still asked for";
    reach(2);
    ASSERT_TRUE(await(3));
    GpuHeap_GiveBackAsked();
    EXPECT_FALSE(GpuHeap_GivingBack()) << "given back once the hold is gone";
    worker.join();
}

// Storage smaller than a readied block's spare room is left to the driver, which faults in fewer pages
// writing it than the block would: readying a 1 x 1 texture over memory the heap gave back writes
// next to nothing.
TEST(GpuHeap, ReadyingATinyTextureWritesNoBlockOfItsOwn) {
    if (vhtest::kSanitized)
        GTEST_SKIP() << "the sanitizer's allocator stands in for the C library's, whose free memory this looks at";
    GpuHeap_KeepLargeBlocks();
    GpuHeap_GiveBackAsked();
    std::thread([] {
        void* room = std::malloc(size_t(4) << 20);  // free memory the heap then gives back
        void* below = std::malloc(4096);
        ASSERT_TRUE(room && below);
        std::free(room);
        malloc_trim(0);
        rusage before{}, after{};
        getrusage(RUSAGE_THREAD, &before);
        GpuHeap_Ready(4);
        getrusage(RUSAGE_THREAD, &after);
        EXPECT_LT(after.ru_minflt - before.ru_minflt, 8) << "page faults readying 4 bytes";
        std::free(below);
    }).join();
}

TEST(GpuHeap, AWarmedHeapHandsOutMemoryAlreadyMappedIn) {
    if (vhtest::kSanitized)
        GTEST_SKIP() << "the sanitizer's allocator stands in for the C library's, whose free memory this looks at";
    GpuHeap_KeepLargeBlocks();
    // A give-back an earlier test started hands free memory to the system whenever it gets to run: on
    // a loaded machine that can be after the warm-up, which it would undo.
    GpuHeap_GiveBackAsked();
    GpuHeap_Warm(size_t(24) << 20);
    ASSERT_TRUE(Drained());
    const size_t n = size_t(6) << 20;
    void* p = std::malloc(n);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(Resident(p, n)) << "mapped in before the thread writes it";
    std::memset(p, 0x3C, n);
    std::free(p);
}

TEST(GpuHeap, ABufferFaultedInForWritingKeepsItsBytes) {
    const size_t n = size_t(3) << 20;
    auto* p = static_cast<uint8_t*>(std::malloc(n));
    ASSERT_NE(p, nullptr);
    std::memset(p, 0x5C, 4096);
    GpuHeap_PrefaultForWrite(p + 1, n - 1);
    for (size_t i = 0; i < 4096; ++i) ASSERT_EQ(p[i], 0x5C) << i;
    std::memset(p, 0x11, n);
    EXPECT_EQ(p[n - 1], 0x11);
    std::free(p);
}

}  // namespace

}  // namespace VH_UNITY_ID
