// The offset/length rule of the array and string built-ins.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runner/builtins/array_range.h"

namespace VH_UNITY_ID {

namespace {
// Expands a resolved range into the positions it visits, so that the cases can compare plain
// lists. The range's count is the number of steps and is not negative, even when the requested
// count is.
std::vector<int> Visited(int32_t length, double offset, double count) {
    const ArrayRange r = Array_ResolveRange(length, offset, count);
    std::vector<int> positions;
    for (int32_t k = 0; k < r.count; ++k) positions.push_back(r.At(k));
    return positions;
}

TEST(ArrayResolveRange, VisitsPositionsInOrder) {
    // Each row gives the array length, the requested offset and count, and the expected positions.
    // For {5, 9, -2} the start is pulled back to 5, one past the end; the two steps cover 5 and 4,
    // and only 4 exists. A negative offset counts from the end and stops at 0, so -9 with count 2
    // gives 0 and 1.
    const struct {
        int32_t length;
        double offset, count;
        std::vector<int> positions;
    } cases[] = {
        {5, 1, 2, {1, 2}},
        {5, -1, 5, {4}},  // offset -1 with the default count
        {5, 3, -2, {3, 2}},
        {5, 9, -2, {4}},  // starts past the end: that position is skipped and still counts
        {5, 5, -2, {4}},
        {5, 5, -9, {4, 3, 2, 1, 0}},
        {5, 9, -1, {}},
        {5, -9, 5, {0, 1, 2, 3, 4}},
        {5, -9, 2, {0, 1}},
        {5, 0, -3, {0}},
        {5, 2, 99, {2, 3, 4}},
        {5, 1.9, 2.9, {1, 2}},  // both truncate
        {5, -1.5, 9, {3, 4}},
        {5, 5, 3, {}},
        {5, 0, 0, {}},
        {0, 0, 0, {}},
        {0, 0, -2, {}},
        {0, 3, -3, {}},
        {1, 1, -1, {}},
        {1, 1, -2, {0}},
        {5, NAN, NAN, {}},
        {5, INFINITY, -INFINITY, {4, 3, 2, 1, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Visited(c.length, c.offset, c.count), c.positions) << c.length << " " << c.offset << " " << c.count;
}

TEST(ArrayResolveRange, BackwardsFromPastTheEndNeverLeavesTheArray) {
    for (int32_t length = 0; length < 6; ++length)
        for (int offset = length; offset < length + 3; ++offset)
            for (int count = -1; count >= -8; --count) {
                const ArrayRange r = Array_ResolveRange(length, offset, count);
                // One of the requested steps is spent on the position past the end. With length 5,
                // a count of -2 leaves min(2, 6) - 1 = 1 position, and -8 leaves min(8, 6) - 1 =
                // 5.
                EXPECT_EQ(r.count, std::max(0, std::min(-count, length + 1) - 1));
                for (int32_t k = 0; k < r.count; ++k) EXPECT_TRUE(r.At(k) >= 0 && r.At(k) < length);
                if (r.count > 0) {
                    // The walk begins at length - 1, so one visited position in a length of 5 has
                    // its lowest at 4. An empty range is left out of this check.
                    EXPECT_EQ(r.Lowest(), length - r.count);
                }
            }
}
}  // namespace
}  // namespace VH_UNITY_ID
