#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runner/shell/support.h"

namespace VH_UNITY_ID {

TEST(Support, NextPowerOfTwo) {
    const uint32_t cases[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {17, 32}, {1024, 1024}, {0x80000001u, 0}};
    for (const auto& c : cases) EXPECT_EQ(Support_NextPowerOf2(c[0]), c[1]) << c[0];
}

TEST(Support, BuiltinImageEntriesStayInsideTheTable) {
    // Two entries: 3 bytes at 20, and one claiming 100 bytes that the table does not hold.
    std::vector<uint8_t> table(23, 0);
    const int32_t header[5] = {2, 3, 20, 100, 20};
    std::memcpy(table.data(), header, sizeof header);
    table[20] = 'a';
    BuiltinImages_Register(table.data(), static_cast<int64_t>(table.size()));
    EXPECT_EQ(BuiltinImages_Count(), 2);
    int32_t size = 0;
    ASSERT_NE(BuiltinImages_Get(0, &size), nullptr);
    EXPECT_EQ(size, 3);
    EXPECT_EQ(*BuiltinImages_Get(0, &size), 'a');
    EXPECT_EQ(BuiltinImages_Get(1, &size), nullptr);
    EXPECT_EQ(BuiltinImages_Get(2, &size), nullptr);
    EXPECT_EQ(BuiltinImages_TotalSize(), 3);
    BuiltinImages_Register(table.data(), 8);  // too short for the count it claims
    EXPECT_EQ(BuiltinImages_Count(), 0);
    BuiltinImages_Register(nullptr, 0);
}
}  // namespace VH_UNITY_ID
