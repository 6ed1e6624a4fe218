#include "runner/core/nursery.h"

#include <gtest/gtest.h>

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
    m.Alloc(67);  // target 100
    ASSERT_EQ(m.TargetSize(), 100);
    m.Alloc(120);  // 150, not 180
    EXPECT_EQ(m.TargetSize(), 150);
}

TEST(Nursery, OverflowChunkStartsWithItsOwnRoom) {
    Nursery n;
    n.Alloc(40);  // chunk of 60, 20 left
    auto* p = static_cast<uint8_t*>(n.Alloc(30));  // new chunk of 90
    EXPECT_EQ(n.Remaining(), 60);
    auto* q = static_cast<uint8_t*>(n.Alloc(60));
    EXPECT_EQ(q, p + 30);  // fits in the same chunk
    EXPECT_EQ(n.Remaining(), 0);
}

TEST(Nursery, OnlyTheLatestAllocationIsReleased) {
    Nursery n;
    void* a = n.Alloc(10);
    void* b = n.Alloc(10);
    int left = n.Remaining();
    n.Release(a);
    EXPECT_EQ(n.Remaining(), left);
    n.Release(b);
    EXPECT_EQ(n.Remaining(), left + 10);
    n.Release(b);  // forgotten after the first release
    EXPECT_EQ(n.Remaining(), left + 10);
    EXPECT_EQ(n.Alloc(10), b);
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
