// Every decoder weighs the size a header declares against the data that could hold it before it
// allocates: a forged header of a few bytes is refused at once, with a line saying why.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "runner/core/runtime_errors.h"
#include "runner/gfx/image/gif_reader.h"
#include "runner/gfx/image/image_job.h"
#include "runner/gfx/image/jpeg_reader.h"
#include "runner/gfx/image/png_reader.h"
#include "runner/gfx/image/qiof.h"
#include "tests/gfx/image_test_support.h"

namespace VH_UNITY_ID {

namespace {

using Bytes = std::vector<uint8_t>;

void PutU16BE(uint8_t* p, int v) { p[0] = uint8_t(v >> 8), p[1] = uint8_t(v); }
void PutU32BE(uint8_t* p, uint32_t v) { PutU16BE(p, int(v >> 16)), PutU16BE(p + 2, int(v & 0xFFFF)); }

// A real 8 x 8 JPEG whose frame header claims `w` x `h`.
Bytes ForgedJpeg(int w, int h) {
    Bytes data = imagetest::EncodeJpeg(Bytes(64, 128), 8, 8, 1);
    for (size_t i = 0; i + 9 < data.size(); ++i)
        if (data[i] == 0xFF && data[i + 1] == 0xC0) {
            PutU16BE(&data[i + 5], h);
            PutU16BE(&data[i + 7], w);
            break;
        }
    return data;
}

// A real 1 x 1 PNG whose header claims `w` x `h` (with its checksum made right, so only the size is wrong).
Bytes ForgedPng(int w, int h) {
    Bytes data = imagetest::EncodePng(Bytes{1, 2, 3, 255}, 1, 1);
    PutU32BE(&data[16], uint32_t(w));
    PutU32BE(&data[20], uint32_t(h));
    PutU32BE(&data[29], uint32_t(crc32(0, &data[12], 17)));
    return data;
}

Bytes ForgedQiof(int w, int h) {
    return Bytes{'f', 'i', 'o', 'q', uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8), 0, 0, 0, 0, 0x5F, 0x5F};
}

bool Decode(const std::string& kind, const Bytes& data) {
    int w = -1, h = -1;
    uint8_t* pixels = nullptr;
    if (kind == "gif") pixels = ReadGIF(data.data(), data.size(), &w, &h, 0, false);
    if (kind == "qiof") pixels = QIOF_Read(data.data(), data.size(), &w, &h);
    if (kind == "jpeg") {
        char message[kImageErrorCapacity];
        pixels = JPEG_Decode(data.data(), data.size(), &w, &h, message);
    }
    if (kind == "png") {
        PNGReader reader(data.data(), data.size());
        return ReadPNG(reader);
    }
    Image_Free(pixels);
    return pixels != nullptr;
}

}  // namespace

TEST(ImageSizeCaps, ADeclaredSizeTheDataCannotHoldIsRefusedBeforeDecoding) {
    const std::filesystem::path gif = VH_SOURCE_DIR "/tests/gfx/gif_corpus/gif-54-bytes-400-mb.gif";
    const std::pair<std::string, Bytes> cases[] = {
        {"gif", imagetest::ReadFile(gif)},   // 54 bytes claiming a 16,384-pixel screen
        {"qiof", ForgedQiof(16000, 16000)},  // 14 bytes for 256 million pixels
        {"jpeg", ForgedJpeg(16000, 16000)},
        {"png", ForgedPng(16000, 16000)},
    };
    for (const auto& [kind, data] : cases) {
        SCOPED_TRACE(kind);
        imagetest::ConsoleCapture console;
        EXPECT_FALSE(Decode(kind, data));
        EXPECT_NE(console.Text().find("bytes cannot hold it"), std::string::npos) << console.Text();
    }
}

TEST(ImageSizeCaps, AnImageItsDataHoldsStillDecodes) {
    // QIOF at its densest (runs of 8224 pixels), and plain uniform JPEG and PNG images.
    std::vector<uint8_t> run = {'f', 'i', 'o', 'q', 0, 4, 0, 4, 0, 0, 0, 0};
    for (int i = 0; i < 128; ++i) run.insert(run.end(), {0x7F, 0xFF});  // 128 x 8224 pixels cover 1024 x 1024
    EXPECT_TRUE(Decode("qiof", run));
    EXPECT_TRUE(Decode("jpeg", imagetest::EncodeJpeg(Bytes(512 * 512, 90), 512, 512, 1)));
    EXPECT_TRUE(Decode("png", imagetest::EncodePng(Bytes(size_t(1024) * 1024 * 4, 0), 1024, 1024)));
}
}  // namespace VH_UNITY_ID
