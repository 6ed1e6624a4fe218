// The picture conversion the video player applies to each YUYV picture.
#include "runner/audio/video/video_convert.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace VH_UNITY_ID {

namespace {

TEST(VideoConvert, StudioRangeMapsToFullRangeWithOpaqueAlpha) {
    struct Case {
        std::array<uint8_t, 4> yuyv;  // Y0 U Y1 V
        std::array<uint8_t, 8> rgba;
    };
    const Case cases[] = {
        {{235, 128, 235, 128}, {255, 255, 255, 255, 255, 255, 255, 255}},
        {{16, 128, 16, 128}, {0, 0, 0, 255, 0, 0, 0, 255}},
        {{0, 128, 255, 128}, {0, 0, 0, 255, 255, 255, 255, 255}},  // clamped at both ends
        {{81, 90, 145, 240}, {255, 0, 0, 255, 255, 74, 74, 255}},  // BT.601 red, and brighter
    };
    for (const Case& c : cases) {
        std::array<uint8_t, 8> out{};
        Video_ConvertYuyv(c.yuyv.data(), c.yuyv.size(), 2, 1, 4, out.data());
        EXPECT_EQ(out, c.rgba) << int(c.yuyv[0]) << " " << int(c.yuyv[1]) << " " << int(c.yuyv[3]);
    }
}

TEST(VideoConvert, RowsFollowTheStrideAndASampleCutShortStopsTheConversion) {
    // Two rows of one pair each, the source rows 8 bytes apart (padding between them).
    const std::vector<uint8_t> source = {235, 128, 235, 128, 9, 9, 9, 9, 16, 128, 16, 128};
    std::vector<uint8_t> out(16, 7);
    Video_ConvertYuyv(source.data(), source.size(), 2, 2, 8, out.data());
    EXPECT_EQ(out, std::vector<uint8_t>({255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255}));
    std::vector<uint8_t> cut(16, 7);
    Video_ConvertYuyv(source.data(), 11, 2, 2, 8, cut.data());
    EXPECT_EQ(cut, std::vector<uint8_t>({255, 255, 255, 255, 255, 255, 255, 255, 7, 7, 7, 7, 7, 7, 7, 7}));
}

TEST(VideoConvert, AnOddWidthsLastColumnComesFromTheFirstHalfOfItsPair) {
    // Width 3: two pairs a row (the second pair's second pixel is padding), rows Video_YuyvStride apart.
    ASSERT_EQ(Video_YuyvStride(3), 8);
    const std::vector<uint8_t> source = {16, 128, 16, 128, 235, 128, 9, 128, 235, 128, 235, 128, 16, 128, 9, 128};
    std::vector<uint8_t> out(2 * 3 * 4 + 4, 7);  // four guard bytes after the picture
    Video_ConvertYuyv(source.data(), source.size(), 3, 2, Video_YuyvStride(3), out.data());
    const std::vector<uint8_t> black = {0, 0, 0, 255}, white = {255, 255, 255, 255};
    const std::vector<std::vector<uint8_t>> want = {black, black, white, white, white, black};
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(std::vector<uint8_t>(out.begin() + long(i) * 4, out.begin() + long(i) * 4 + 4), want[i]) << i;
    EXPECT_EQ(std::vector<uint8_t>(out.end() - 4, out.end()), std::vector<uint8_t>(4, 7));
}

}  // namespace
}  // namespace VH_UNITY_ID
