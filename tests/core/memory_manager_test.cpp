/*
 * Checks how blocks are routed by size between pools and the C library's heap, and that the live,
 * peak and free byte counts follow each step. Most cases take a reading, allocate or free, and
 * compare the next reading with an exact difference, so they hold whatever was allocated before
 * them. Freed memory is recognised by its address coming back from the next allocation of its
 * class. The private pools, for interpreter stacks and value cells, are driven through their own
 * entry points.
 */
#include "runner/core/memory_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runner/core/bucket.h"
#include "runner/core/chunk_registry.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/value_cell_pool.h"
#include "runner/core/base/console.h"
#include "tests/support/test_env.h"
#include "tests/support/console_capture.h"

namespace VH_UNITY_ID {

using vhtest::ConsoleCapture;

namespace {
// The registry knows the chunks of the shared pools. Heap blocks and elements of private pools
// give null here, so false does not by itself mean a heap block.
bool IsPoolElement(const void* p) { return ChunkRegistry_Find(p) != nullptr; }

}  // namespace

// Sizes up to 512 come from a pool and 513 already from the heap. 16384 is a class of its own that
// only the exact size reaches: 16383 and 16385 both go to the heap. A request for 0 bytes gives
// null.
TEST(MemoryManager, SizeClassesPickPoolOrHeap) {
    EXPECT_EQ(VH_ALLOC(0), nullptr);
    const struct {
        uint64_t size;
        bool pool;
    } cases[] = {{1, true}, {8, true}, {9, true}, {512, true}, {513, false}, {16383, false}, {16384, true}, {16385, false}};
    for (const auto& c : cases) {
        void* p = VH_ALLOC(c.size);
        ASSERT_NE(p, nullptr) << c.size;
        EXPECT_EQ(IsPoolElement(p), c.pool) << c.size;
        // The two answers exclude each other: a pool element is not a managed block, and the
        // reverse.
        EXPECT_EQ(MemoryManager::IsManagedBlock(p), !c.pool) << c.size;
        auto* bytes = static_cast<uint8_t*>(p);
        for (uint64_t i = 0; i < c.size; ++i) ASSERT_EQ(bytes[i], 0) << c.size;  // zero fill
        VH_FREE(p);
    }
}

// The live count moves by the 1000 bytes asked for, with no header or rounding in it. The peak is
// only bounded from below, because earlier tests may have pushed it higher.
TEST(MemoryManager, HeapBlocksAreCountedWhileLive) {
    uint64_t before = MemoryManager::GetLiveBytes();
    void* p = VH_ALLOC(1000);
    EXPECT_EQ(MemoryManager::GetLiveBytes(), before + 1000);
    EXPECT_GE(MemoryManager::GetPeakBytes(), before + 1000);
    VH_FREE(p);
    EXPECT_EQ(MemoryManager::GetLiveBytes(), before);
}

// Frees in a batch wait for its end, where each pool's elements and the heap blocks go back at once:
// the same elements are handed out again and the live bytes fall by the blocks' sizes. The batch
// gives back what it gathered whenever it is full, so a long one holds no more than that.
TEST(MemoryManager, BatchedFreesGoBackWhenTheBatchEnds) {
    // Two classes are mixed: 24 bytes take a 32-byte element and 100 bytes a 128-byte one.
    void* small[3] = {VH_ALLOC(24), VH_ALLOC(100), VH_ALLOC(24)};
    void* heap = VH_ALLOC(3000);
    void* outsider = std::malloc(40);  // taken straight from the C library
    // Read after the allocations, so a chunk added for them is already in the figures.
    const uint64_t poolFree = MemoryManager::GetPoolFreeBytes(), live = MemoryManager::GetLiveBytes();
    {
        MemoryFreeBatch outer;
        {
            MemoryFreeBatch inner;  // nested: only the outermost gives back
            for (void* p : small) VH_FREE(p);
        }
        VH_FREE(heap);
        VH_FREE(outsider);
        EXPECT_EQ(MemoryManager::GetPoolFreeBytes(), poolFree);
        EXPECT_EQ(MemoryManager::GetLiveBytes(), live);
    }
    // The pools gain class sizes, not requested sizes: 32 + 32 + 128 = 192 bytes. The two blocks
    // from the C library add nothing here.
    EXPECT_EQ(MemoryManager::GetPoolFreeBytes(), poolFree + 32 + 32 + 128);
    // Only the 3000-byte block was counted. The malloc block never entered the live count, so
    // giving it back must not lower it.
    EXPECT_EQ(MemoryManager::GetLiveBytes(), live - 3000);
    // Each pool's list: the last freed first, as single frees leave it.
    EXPECT_EQ(VH_ALLOC(24), small[2]);
    EXPECT_EQ(VH_ALLOC(24), small[0]);
    EXPECT_EQ(VH_ALLOC(100), small[1]);
    // The three allocations above returned these same addresses, so the array still names each
    // live element once.
    for (void* p : small) VH_FREE(p);

    std::vector<void*> many(10000);
    for (void*& p : many) p = VH_ALLOC(16);
    const uint64_t before = MemoryManager::GetPoolFreeBytes();
    {
        MemoryFreeBatch batch;
        for (void* p : many) VH_FREE(p);
        // Read while the batch is still open, so it shows only what the batch gave back by filling
        // up.
        const uint64_t given = MemoryManager::GetPoolFreeBytes() - before;
        EXPECT_GT(given, 0u);  // full batches went back on the way
        // The last frees are still held by the batch, so less than the full 160000 bytes has come
        // back.
        EXPECT_LT(given, 10000u * 16);
    }
    EXPECT_EQ(MemoryManager::GetPoolFreeBytes(), before + 10000u * 16);
}

TEST(MemoryManager, BlocksOfFourGigabytesAndMoreKeepTheirFullSize) {
    if (vhtest::kSanitized) GTEST_SKIP() << "sanitizers poison the whole 4 GB";
    // 4294967312 bytes. Cut to 32 bits this would be 16, so a size kept in a narrower field would
    // show at once in the live count.
    const uint64_t size = (uint64_t(1) << 32) + 16;
    uint64_t before = MemoryManager::GetLiveBytes();
    void* p = VH_ALLOC_NOCLEAR(size);  // untouched pages: no real memory used
    if (!p) GTEST_SKIP() << "no address space for a 4 GB block";
    EXPECT_EQ(MemoryManager::GetLiveBytes(), before + size);
    VH_FREE(p);
    EXPECT_EQ(MemoryManager::GetLiveBytes(), before);
}

// Alignment is got by asking for more room: small requests end in a pool element, larger ones in a
// heap block whose returned address may lie past its start. Both kinds go back through the
// ordinary free.
TEST(MemoryManager, AlignedBlocks) {
    void* small = MemoryManager::AllocAligned(100, 64, __FILE__, __LINE__);
    EXPECT_TRUE(IsPoolElement(small));  // 163 bytes: a 256-byte element, aligned by its class
    EXPECT_EQ(reinterpret_cast<uintptr_t>(small) % 256, 0u);
    EXPECT_FALSE(MemoryManager::IsManagedBlock(small));
    VH_FREE(small);

    uint64_t before = MemoryManager::GetLiveBytes();
    std::vector<void*> blocks;
    for (int i = 0; i < 16; ++i) {
        void* p = MemoryManager::AllocAligned(1000, 64, __FILE__, __LINE__);
        ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u);
        EXPECT_TRUE(MemoryManager::IsManagedBlock(p));
        // Writes all 1000 bytes from the aligned address, so the whole requested size must lie
        // inside the block even after the shift.
        std::memset(p, 0xAB, 1000);
        blocks.push_back(p);
    }
    for (void* p : blocks) VH_FREE(p);
    // Only the return to the starting figure is checked, since the padding makes the counted size
    // differ from 1000.
    EXPECT_EQ(MemoryManager::GetLiveBytes(), before);
}

// Heap blocks resize in place through the C library: contents kept, growth zeroed, live bytes
// following the new size both ways.
TEST(MemoryManager, HeapReallocKeepsContentsAndCountsLiveBytes) {
    auto* p = static_cast<uint8_t*>(VH_ALLOC(3000));
    std::memset(p, 0x77, 3000);
    const uint64_t live = MemoryManager::GetLiveBytes();
    // The block may move, so only the returned pointer is used from here on.
    auto* q = static_cast<uint8_t*>(VH_REALLOC(p, 1 << 20));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(MemoryManager::GetLiveBytes(), live - 3000 + (1 << 20));
    for (int i = 0; i < 3000; ++i) ASSERT_EQ(q[i], 0x77) << i;
    for (int i = 3000; i < (1 << 20); ++i) ASSERT_EQ(q[i], 0) << i;
    q = static_cast<uint8_t*>(VH_REALLOC(q, 2000));
    // 2000 replaces the original 3000 in the count, hence 1000 below the first reading; the
    // megabyte in between leaves no trace.
    EXPECT_EQ(MemoryManager::GetLiveBytes(), live - 1000);
    for (int i = 0; i < 2000; ++i) ASSERT_EQ(q[i], 0x77) << i;
    EXPECT_TRUE(MemoryManager::IsManagedBlock(q));
    VH_FREE(q);
    EXPECT_EQ(MemoryManager::GetLiveBytes(), live - 3000);
}

// A pool element does not record the size asked for, so reallocation works with its class size.
// Within the class the pointer stays; beyond it the contents move to a new element.
TEST(MemoryManager, ReallocKeepsClassOrMovesWithZeroTail) {
    auto* p = static_cast<uint8_t*>(VH_ALLOC(10));
    std::memset(p, 0x5A, 10);
    EXPECT_EQ(VH_REALLOC(p, 16), p);  // old size is the class size, 16
    // All 16 bytes count as old contents, although only 10 were first requested, so the whole
    // element is filled before the move.
    std::memset(p, 0x5A, 16);
    auto* q = static_cast<uint8_t*>(VH_REALLOC(p, 17));
    ASSERT_NE(q, p);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(q[i], 0x5A);
    // 17 bytes take a 32-byte element, and the zeros reach its end rather than stopping at byte
    // 17.
    for (int i = 16; i < 32; ++i) EXPECT_EQ(q[i], 0) << i;
    EXPECT_EQ(VH_REALLOC(q, 0), nullptr);

    // Reallocating null acts as an allocation, zero fill included.
    auto* fresh = static_cast<uint8_t*>(VH_REALLOC(nullptr, 700));
    ASSERT_NE(fresh, nullptr);
    for (int i = 0; i < 700; ++i) ASSERT_EQ(fresh[i], 0);
    auto* bigger = static_cast<uint8_t*>(VH_REALLOC(fresh, 5000));
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(bigger[i], 0);
    void* stored = bigger;
    // The new address is written back through the pointer's own address. Shrinking from 5000 to
    // 100 bytes crosses from the heap to a pool, so the block has to move.
    MemoryManager::ReallocAndStore(&stored, 100, __FILE__, __LINE__);
    EXPECT_TRUE(IsPoolElement(stored));
    VH_FREE(stored);
}

TEST(MemoryManager, FreshPoolHandsOutHighestElementFirst) {
    // Private (its elements are never registered) and new on every run; pools never give their
    // chunk back, so it stays allocated.
    CBucket<8, 131072, false> pool;
    // 131072 / 8 is 16384 slots, and one fewer is handed out.
    EXPECT_EQ(pool.kPerChunk, 16383);
    auto* first = static_cast<uint8_t*>(pool.Alloc(false));
    EXPECT_EQ(pool.FreeBytes(), 16382u * 8);
    uint8_t* prev = first;
    // Takes the remaining 16382 elements, each directly below the one before, which leaves the
    // chunk exactly empty.
    for (int i = 1; i < 16383; ++i) {
        auto* e = static_cast<uint8_t*>(pool.Alloc(false));
        ASSERT_EQ(e, prev - 8) << i;
        prev = e;
    }
    EXPECT_EQ(pool.FreeBytes(), 0u);
    EXPECT_EQ(pool.InUse(), 16383u);
    EXPECT_TRUE(pool.FreeIfOwned(first));
    // A valid, aligned address that no chunk contains. The pool must refuse it without touching
    // its free list.
    alignas(16) static char outsider[64];
    EXPECT_FALSE(pool.FreeIfOwned(outsider));
    // The pool was empty before the one free, so a fresh element cannot be mistaken for the
    // returned one.
    EXPECT_EQ(pool.Alloc(true), first);  // last in, first out
    pool.VerifyFreeList();
}

TEST(MemoryManager, UsageFiguresAndLines) {
    void* keep = VH_ALLOC(100000);
    VH_FREE(VH_ALLOC(24));  // a pool chunk with free elements, so the "free" figure is not 0

    std::vector<std::pair<std::string, uint64_t>> figures;
    ConsoleCapture console;
    // With the last argument false the figures go both to the callback and to the console. The
    // callback captures nothing and finds its vector through the user pointer.
    MemoryManager::ReportUsage(
        [](void* user, const char* key, uint64_t value) {
            static_cast<std::vector<std::pair<std::string, uint64_t>>*>(user)->emplace_back(key, value);
        },
        &figures, false);
    ASSERT_EQ(figures.size(), 3u);
    EXPECT_EQ(figures[0].first, "totalUsed");
    EXPECT_EQ(figures[1].first, "free");
    EXPECT_EQ(figures[2].first, "peakUsage");
    EXPECT_GE(figures[2].second, figures[0].second);
    const std::vector<std::string> lines = console.Taken();
    ASSERT_EQ(lines.size(), 3u);
    const char* forms[] = {"Total memory used = %lld (0x%08llx) bytes %.2fMB\n", "Free memory = %lld (0x%08llx) bytes %.2fMB\n",
                           "Peak memory used = %lld (0x%08llx) bytes %.2fMB\n"};
    // Each line is rebuilt from the value the callback received, with the same single-precision
    // arithmetic, so rounding in the last digit agrees.
    for (int i = 0; i < 3; ++i) {
        uint64_t v = figures[i].second;
        char expected[160];
        std::snprintf(expected, sizeof expected, forms[i], static_cast<long long>(v), static_cast<unsigned long long>(v),
                      static_cast<float>(v) * (1.0f / 1024.0f) * (1.0f / 1024.0f));
        EXPECT_EQ(lines[i], expected);
    }
    // Emptied first, so that any line found afterwards comes from the quiet call.
    console.Clear();
    MemoryManager::ReportUsage(nullptr, nullptr, true);
    EXPECT_TRUE(console.Taken().empty());
    VH_FREE(keep);
}

// Pins the format by itself: 3 << 20 is 3145728, or 0x300000 padded to eight digits, and two
// divisions by 1024 give 3.00.
TEST(MemoryManager, UsageLineMegabytesInSinglePrecision) {
    char text[128];
    float mb = static_cast<float>(uint64_t(3) << 20) * (1.0f / 1024.0f) * (1.0f / 1024.0f);
    std::snprintf(text, sizeof text, "Total memory used = %lld (0x%08llx) bytes %.2fMB\n", 3LL << 20, 3ULL << 20, mb);
    EXPECT_STREQ(text, "Total memory used = 3145728 (0x00300000) bytes 3.00MB\n");
}

// The size is reported as unsigned in full: UINT64_MAX - 10 is 18446744073709551605.
TEST(MemoryManager, ImpossibleSizeReportsAndGivesNull) {
    ConsoleCapture console;
    EXPECT_EQ(VH_ALLOC(UINT64_MAX - 10), nullptr);
    EXPECT_STREQ(Error_LastText(), "Memory allocation failed: Attempting to allocate 18446744073709551605 bytes\n");
    // The product of count and size does not fit in size_t. The call must give null and not a
    // small block.
    EXPECT_EQ(MemoryManager::CallocLike(SIZE_MAX / 2, 4), nullptr);
}

TEST(MemoryManager, CStyleEntryPoints) {
    auto* c = static_cast<uint8_t*>(MemoryManager::CallocLike(10, 100));
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(c[i], 0);
    // The block may move, so the result replaces the old pointer before the release.
    c = static_cast<uint8_t*>(MemoryManager::ReallocLike(c, 2000));
    MemoryManager::FreeLike(c);
    char* d = MemoryManager::StrDup("caption");
    EXPECT_STREQ(d, "caption");
    MemoryManager::FreeLike(d);
    EXPECT_EQ(MemoryManager::StrDup(nullptr), nullptr);
    MemoryManager::FreeLike(MemoryManager::MallocLike(40));
}

// Stacks are 32768 bytes and aligned to that same size. They count in the manager's free pool
// bytes, yet have to go back through their own free function.
TEST(MemoryManager, InterpreterStacksComeFromTheirOwnPool) {
    void* s = VMStackPool_Alloc();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(s) % 32768, 0u);
    EXPECT_FALSE(IsPoolElement(s));  // private: not reachable through MemoryManager::Free
    std::memset(s, 1, 32768);
    uint64_t freeBefore = MemoryManager::GetPoolFreeBytes();
    EXPECT_TRUE(VMStackPool_Free(s));
    EXPECT_EQ(MemoryManager::GetPoolFreeBytes(), freeBefore + 32768);
    alignas(16) static char outsider[64];
    // A foreign address is refused with false, so a caller can tell that nothing was released.
    EXPECT_FALSE(VMStackPool_Free(outsider));
}

TEST(MemoryManager, ValueCellsReuseFrontListAndBatches) {
    void* a = ValueCellPool_Alloc();
    void* b = ValueCellPool_Alloc();
    ASSERT_NE(a, b);
    // Read with both cells out, so each cell given back adds 16 bytes to this figure.
    uint64_t freeBefore = ValueCellPool_FreeBytes();
    // Without a batch the cell goes straight to the front of the free list and is the next one
    // handed out.
    ValueCellPool_Free(a, nullptr);
    EXPECT_EQ(ValueCellPool_FreeBytes(), freeBefore + 16);
    EXPECT_EQ(ValueCellPool_Alloc(), a);

    // A batch passes through three steps: cells are pushed onto its private list, counted as free,
    // then spliced into the pool's list.
    ValueCellBatch batch;
    ValueCellPool_Free(a, &batch);
    ValueCellPool_Free(b, &batch);
    EXPECT_EQ(batch.head, b);
    EXPECT_EQ(batch.tail, a);  // the first cell pushed
    ValueCellPool_CountBatch(&batch);
    // Counting comes before the splice: the 32 bytes are already reported as free while the cells
    // still hang on the batch.
    EXPECT_EQ(ValueCellPool_FreeBytes(), freeBefore + 32);
    ValueCellPool_CountBatch(&batch);  // counted once
    EXPECT_EQ(ValueCellPool_FreeBytes(), freeBefore + 32);
    // Joins the batch's list to the front of the pool's in one step, keeping its order, so b is
    // handed out before a. The cells are not counted a second time, as the last figure shows.
    ValueCellPool_SpliceBatch(&batch);
    EXPECT_EQ(batch.head, nullptr);
    EXPECT_EQ(ValueCellPool_Alloc(), b);
    EXPECT_EQ(ValueCellPool_Alloc(), a);
    EXPECT_EQ(ValueCellPool_FreeBytes(), freeBefore);
}

// Record has no constructor and new without parentheses writes nothing into the fields, so the
// zeros come from the base class's allocation.
TEST(MemoryManager, ManagedAllocZeroFillsInstances) {
    struct Record : ManagedAlloc {
        int fields[40];
    };
    auto* r = new Record;
    for (int f : r->fields) EXPECT_EQ(f, 0);
    delete r;
}
}  // namespace VH_UNITY_ID
