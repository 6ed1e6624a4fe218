#include "runner/core/nursery.h"

#include <gtest/gtest.h>

namespace VH_UNITY_ID {

TEST(Nursery, ChunksGrowByHalfOfTheTargetOrTheRequest) {
    Nursery n;
    n.Alloc(40);
    EXPECT_EQ(n.TargetSize(), 60);  // target 0: 40 x 3/2
    EXPECT_EQ(n.Remaining(), 20);
    n.Reset();
    n.Alloc(60);
    n.Alloc(7);  // 60 x 3/2 = 90
    EXPECT_EQ(n.TargetSize(), 90);

    Nursery m;
    m.Alloc(64);  // target 96
    ASSERT_EQ(m.TargetSize(), 96);
    m.Alloc(120);  // 144, not 180
    EXPECT_EQ(m.TargetSize(), 144);
}

TEST(Nursery, OverflowChunkStartsWithItsOwnRoom) {
    Nursery n;
    n.Alloc(40);  // chunk of 60, 20 left
    auto* p = static_cast<uint8_t*>(n.Alloc(32));  // new chunk of 90
    EXPECT_EQ(n.Remaining(), 58);
    auto* q = static_cast<uint8_t*>(n.Alloc(56));
    EXPECT_EQ(q, p + 32);  // fits in the same chunk
    EXPECT_EQ(n.Remaining(), 2);
}

TEST(Nursery, OnlyTheLatestAllocationIsReleased) {
    Nursery n;
    void* a = n.Alloc(16);
    void* b = n.Alloc(16);
    int left = n.Remaining();
    n.Release(a);
    EXPECT_EQ(n.Remaining(), left);
    n.Release(b);
    EXPECT_EQ(n.Remaining(), left + 16);
    n.Release(b);  // forgotten after the first release
    EXPECT_EQ(n.Remaining(), left + 16);
    EXPECT_EQ(n.Alloc(16), b);
}

// Values and pointers are stored in nursery memory: an odd-sized text before them must not
// leave them misaligned.
TEST(Nursery, EveryAllocationIsEightByteAligned) {
    Nursery n;
    void* previous = nullptr;
    for (int size : {1, 7, 8, 13, 16, 3, 200, 5}) {
        void* p = n.Alloc(size);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u) << size;
        EXPECT_NE(p, previous);
        previous = p;
    }
    void* text = n.Alloc(3);
    n.Release(text);  // gives back the padded size
    EXPECT_EQ(n.Alloc(3), text);
    EXPECT_EQ(n.Alloc(INT32_MAX), nullptr);
}

TEST(Nursery, ResetSettlesMainBufferAtTheTarget) {
    Nursery n;
    n.Alloc(100);
    n.Alloc(200);
    n.Reset();
    EXPECT_EQ(n.MainSize(), n.TargetSize());
    EXPECT_EQ(n.Remaining(), n.MainSize());
    EXPECT_EQ(n.Alloc(50), n.MainBuffer());
    n.Reset();
    EXPECT_EQ(n.Alloc(10), n.MainBuffer());
    EXPECT_EQ(n.Alloc(-1), nullptr);
}

TEST(Nursery, ProcessWideNurseryRewindsPerFrame) {
    Nursery_Reset();
    void* a = Nursery_Alloc(16);
    ASSERT_NE(a, nullptr);
    Nursery_Release(a);
    EXPECT_EQ(Nursery_Alloc(16), a);
    Nursery_Reset();
    Nursery_Reset();
    void* b = Nursery_Alloc(16);
    EXPECT_NE(b, nullptr);
}
}  // namespace VH_UNITY_ID
