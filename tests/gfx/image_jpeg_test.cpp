// JPEG decoding: colour and greyscale output, and truncated streams failing without hanging, on the
// calling thread (raised as a runtime error) and through the asynchronous path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "runner/core/runtime_errors.h"
#include "runner/gfx/image/jpeg_reader.h"
#include "tests/gfx/image_test_support.h"

namespace VH_UNITY_ID {

namespace {

using Bytes = std::vector<uint8_t>;

// Builds packed samples that grow by 8 per column and 40 per channel, the same in every row. A
// 16-wide, 3-channel image peaks at 15 * 8 + 2 * 40 = 200. From column 32 on the first channel
// wraps past 255, which is harmless in the tests of truncated data, as they compare no pixel
// values.
Bytes Gradient(int w, int h, int components) {
    Bytes b(size_t(w) * h * components);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < components; ++c) b[(size_t(y) * w + x) * components + c] = uint8_t(x * 8 + c * 40);
    return b;
}

}  // namespace

TEST(ImageJpeg, GreyscaleGivesEqualChannelsAndFullAlpha) {
    auto data = imagetest::EncodeJpeg(Gradient(16, 8, 1), 16, 8, 1);
    int w = 0, h = 0;
    uint8_t* px = ReadJPEG(data.data(), data.size(), &w, &h);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 8);
    for (int i = 0; i < w * h; ++i) {
        ASSERT_EQ(px[i * 4], px[i * 4 + 1]);
        ASSERT_EQ(px[i * 4], px[i * 4 + 2]);
        ASSERT_EQ(px[i * 4 + 3], 255);
    }
    // Column 5 was written as 5 * 8 = 40. The tolerance is there because JPEG is lossy, while the
    // equal channels and the alpha above are compared exactly.
    EXPECT_NEAR(px[(3 * 16 + 5) * 4], 40, 4);
    Image_Free(px);
}

TEST(ImageJpeg, ColourKeepsItsChannelOrder) {
    auto samples = Gradient(16, 16, 3);
    auto data = imagetest::EncodeJpeg(samples, 16, 16, 3, 100);
    int w = 0, h = 0;
    ASSERT_TRUE(ReadJPEG_GetSize(data.data(), data.size(), &w, &h));
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 16);
    uint8_t* px = ReadJPEG(data.data(), data.size(), &w, &h);
    ASSERT_NE(px, nullptr);
    for (int i = 0; i < w * h; ++i) {
        // The decoded pixels have 4 bytes each and the samples 3, hence the two strides. Channels
        // lie 40 apart, so a tolerance of 6 still catches two that were swapped.
        for (int c = 0; c < 3; ++c) ASSERT_NEAR(px[i * 4 + c], samples[i * 3 + c], 6) << i << "/" << c;
        ASSERT_EQ(px[i * 4 + 3], 255);
    }
    Image_Free(px);
}

TEST(ImageJpeg, TruncatedStreamRaisesOnTheCallingThread) {
    auto data = imagetest::EncodeJpeg(Gradient(64, 64, 3), 64, 64, 3);
    // The cuts run from the two-byte start marker alone to a stream that lacks nothing but its
    // two-byte end marker; even that last one must fail.
    for (size_t cut : {size_t(2), size_t(100), data.size() / 2, data.size() - 2}) {
        SCOPED_TRACE(cut);
        int w = 0, h = 0;
        EXPECT_EQ(ReadJPEG(data.data(), cut, &w, &h), nullptr);
        // Both sizes started at 0, so -1 shows that the failing call wrote them.
        EXPECT_EQ(w, -1);
        EXPECT_EQ(h, -1);
        char message[200];
        // JPEG_Decode hands its error text to the caller's buffer. The same bytes are decoded
        // again to learn the text, so the test does not depend on the wording.
        EXPECT_EQ(JPEG_Decode(data.data(), cut, &w, &h, message), nullptr);
        EXPECT_NE(message[0], '\0');
        EXPECT_STREQ(Error_LastText(), message);
    }
    int w = 0, h = 0;
    EXPECT_FALSE(ReadJPEG_GetSize(data.data(), 50, &w, &h));
    EXPECT_FALSE(ReadJPEG_GetSize("\xFF\xD8\xFF", 3, &w, &h));
}

namespace {
// The pixel pointer starts at a non-null dummy value, so finding null later proves that the
// callback passed null. The dummy is never dereferenced.
struct Result {
    uint8_t* pixels = reinterpret_cast<uint8_t*>(1);
    int width = 0, height = 0, calls = 0;
    uint8_t extra = 0;
};
// The buffer is freed here while its address stays in the record, so afterwards r->pixels is good
// for a comparison with null and must not be read.
void OnJpeg(uint8_t* pixels, int width, int height, void* user, uint8_t extra) {
    auto* r = static_cast<Result*>(user);
    ++r->calls;
    r->pixels = pixels;
    r->width = width;
    r->height = height;
    r->extra = extra;
    Image_Free(pixels);
}
}  // namespace

// Without a job manager the job runs on the calling (main) thread, where the error is raised after
// the callback; the worker side is in image_decode_threaded_test.cpp.
TEST(ImageJpeg, TruncatedStreamAsyncCallsBackWithFailureThenRaises) {
    auto data = imagetest::EncodeJpeg(Gradient(32, 32, 3), 32, 32, 3);
    imagetest::ConsoleCapture console;
    Result r;
    // True is returned even though the decode fails; the failure is reported through the callback
    // and the raised error.
    ASSERT_TRUE(ReadJPEG_Async(data.data(), data.size() / 2, OnJpeg, &r, -1, 9));
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.pixels, nullptr);
    EXPECT_EQ(r.width, -1);
    EXPECT_EQ(r.height, -1);
    EXPECT_EQ(r.extra, 9);
    char message[200];
    int w, h;
    ASSERT_EQ(JPEG_Decode(data.data(), data.size() / 2, &w, &h, message), nullptr);
    // On this path the raised text ends in a newline, whereas the synchronous test above finds the
    // bare message.
    EXPECT_EQ(Error_LastText(), std::string(message) + "\n");
    EXPECT_NE(console.Text().find(std::string(message)), std::string::npos) << console.Text();

    // The console already holds the first error, so the successful decode is checked by the text
    // not growing.
    const std::string before = console.Text();
    Result ok;
    ASSERT_TRUE(ReadJPEG_Async(data.data(), data.size(), OnJpeg, &ok, -1, 1));
    EXPECT_EQ(ok.width, 32);
    EXPECT_EQ(console.Text(), before);
}
}  // namespace VH_UNITY_ID
