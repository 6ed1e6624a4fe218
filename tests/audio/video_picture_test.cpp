// Decoded pictures scaled into the YUYV rows the player converts, through the FFmpeg the player
// loads: the scaler writes whole pixel pairs, so the rows of an odd width take one pixel more, and
// nothing may be written past the last row.
#include "runner/audio/video/video_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "runner/audio/video/ffmpeg_library.h"
#include "runner/audio/video/video_convert.h"

namespace VH_UNITY_ID {

namespace {

TEST(VideoPicture, OddWidthsScaleIntoRowsOfTheRoundedUpWidthAndNoFurther) {
    const FfmpegLibrary* av = Ffmpeg_Library();
    if (!av) GTEST_SKIP() << "no FFmpeg here";
    struct Size {
        int width, height;
    };
    for (const Size size : {Size{161, 121}, Size{1279, 720}}) {
        // A white YUV 4:2:0 picture, as a decoder hands it over.
        const int chromaWidth = (size.width + 1) / 2, chromaHeight = (size.height + 1) / 2;
        std::vector<uint8_t> y(size_t(size.width) * size.height, 235), u(size_t(chromaWidth) * chromaHeight, 128),
            v = u;
        AVFrame* frame = av->av_frame_alloc();
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = size.width;
        frame->height = size.height;
        frame->data[0] = y.data();
        frame->data[1] = u.data();
        frame->data[2] = v.data();
        frame->linesize[0] = size.width;
        frame->linesize[1] = frame->linesize[2] = chromaWidth;
        const size_t bytes = VideoPicture_YuyvSize(size.width, size.height);
        ASSERT_EQ(bytes, size_t(size.width + 1) * 2 * size.height);
        constexpr size_t kGuard = 64;
        std::vector<uint8_t> out(bytes + kGuard, 0xA5);
        SwsContext* scaler = nullptr;
        ASSERT_TRUE(VideoPicture_ToYuyv(&scaler, frame, size.width, size.height, out.data()));
        EXPECT_TRUE(std::all_of(out.begin() + long(bytes), out.end(), [](uint8_t b) { return b == 0xA5; }))
            << size.width << "x" << size.height;
        // The last pixel of every row is the first of the row's last pair.
        const int stride = Video_YuyvStride(size.width);
        for (int row = 0; row < size.height; ++row)
            ASSERT_EQ(out[size_t(row) * stride + size_t(stride) - 4], 235) << size.width << " row " << row;
        av->sws_freeContext(scaler);
        for (uint8_t*& plane : frame->data) plane = nullptr;  // the test's own buffers
        av->av_frame_free(&frame);
    }
}

}  // namespace
}  // namespace VH_UNITY_ID
