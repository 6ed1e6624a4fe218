// QIOF decoding: every operation kind, runs that overrun the image, truncation and the bzip2 form.
#include <bzlib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runner/gfx/image/qiof.h"

namespace VH_UNITY_ID {

namespace {

using Bytes = std::vector<uint8_t>;

// Builds an uncompressed image: a 12-byte header followed by the operations. Width and height are
// 16-bit with the low byte first, so 300 is stored as 0x2C, 0x01. The last four header bytes are
// not listed and are therefore zero.
Bytes Fioq(int w, int h, const Bytes& ops) {
    const uint8_t header[12] = {'f', 'i', 'o', 'q', uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8)};
    Bytes b(sizeof header + ops.size());
    std::memcpy(b.data(), header, sizeof header);
    // Skipped without operations, since an empty vector may return a null pointer and memcpy must
    // not be given one.
    if (!ops.empty()) std::memcpy(b.data() + sizeof header, ops.data(), ops.size());
    return b;
}

// Wraps a complete image, its own header included, in the bzip2 form. The outer header repeats a
// size chosen by the caller and stores the unpacked payload length in bytes 8 to 11, low byte
// first; the packed stream follows.
Bytes Compressed(const Bytes& payload, int outerW, int outerH) {
    // bzip2 can enlarge small input, so the buffer has room for twice the payload plus 600 bytes.
    Bytes packed(payload.size() * 2 + 600);
    // Passed in as the capacity of the buffer and returned as the number of bytes written.
    unsigned int len = static_cast<unsigned int>(packed.size());
    EXPECT_EQ(BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(packed.data()), &len,
                                       const_cast<char*>(reinterpret_cast<const char*>(payload.data())),
                                       static_cast<unsigned int>(payload.size()), 9, 0, 0),
              BZ_OK);
    uint32_t n = static_cast<uint32_t>(payload.size());
    const uint8_t header[12] = {'2', 'z', 'o', 'q', uint8_t(outerW), uint8_t(outerW >> 8), uint8_t(outerH),
                                uint8_t(outerH >> 8), uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), uint8_t(n >> 24)};
    Bytes b(sizeof header + len);
    std::memcpy(b.data(), header, sizeof header);
    std::memcpy(b.data() + sizeof header, packed.data(), len);
    return b;
}

struct Decoded {
    Bytes pixels;
    int width = -1, height = -1;
    bool ok = false;
};

// Takes a copy and frees the decoder's buffer at once, also passing null to Image_Free after a
// failure.
Decoded Read(const Bytes& data) {
    Decoded d;
    uint8_t* px = QIOF_Read(data.data(), data.size(), &d.width, &d.height);
    d.ok = px != nullptr;
    if (px) d.pixels.assign(px, px + size_t(d.width) * d.height * 4);
    Image_Free(px);
    return d;
}

}  // namespace

TEST(ImageQiof, RunThenEmptyCacheSlotAtTheStart) {
    // Decoding starts from the colour (0, 0, 0, 255), which the run of one repeats. Slot 0 has not
    // been written yet and gives four zeros, alpha included.
    auto d = Read(Fioq(2, 1, {0x40, 0x00}));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.pixels, (Bytes{0, 0, 0, 255, 0, 0, 0, 0}));
}

TEST(ImageQiof, EveryOperationKind) {
    // The difference fields are two's complement: in the first operation the bits 01, 11 and 10
    // mean +1, -1 and -2. Each operation changes the pixel left by the one before, so their order
    // matters.
    const Bytes ops = {
        0x9E,              // 10 01 11 10: c0 +1, c1 -1, c2 -2
        0xDF, 0x78,        // 110 11111, 0111 1000: c0 -1, c1 +7, c2 -8
        0xE0, 0x88, 0x7F,  // 1110: c0 +1, c1 +2, c2 +3, c3 -1
        0xFA, 0x11, 0x33,  // 1111 1010: c0 = 0x11, c2 = 0x33
        0x41,              // run of 2 (010 00001)
        0x00,              // cache slot 0: nothing cached there, so (0,0,0,0)
        0x60, 0x00,        // long run: 32 + 1 pixels, but the image ends first
    };
    auto d = Read(Fioq(10, 1, ops));
    ASSERT_TRUE(d.ok);
    // Channels wrap modulo 256: from 0, -1 gives 255, and in the second pixel 255 + 7 gives 6. The
    // operations before the long run fill 1 + 1 + 1 + 1 + 2 + 1 = 7 of the 10 pixels, so just 3 of
    // its 33 are written.
    const Bytes want = {
        1, 255, 254, 255,   //
        0, 6, 246, 255,     //
        1, 8, 249, 254,     //
        0x11, 8, 0x33, 254, //
        0x11, 8, 0x33, 254, //
        0x11, 8, 0x33, 254, //
        0, 0, 0, 0,         //
        0, 0, 0, 0,         // the run repeats the current pixel, which is now the cache's
        0, 0, 0, 0,         //
        0, 0, 0, 0,
    };
    EXPECT_EQ(d.pixels, want);
}

TEST(ImageQiof, CacheRecallsAnEarlierPixel) {
    // (5, 0, 0, 255) lands in slot (5 ^ 255) & 63 = 58; after another colour, op 58 brings it back.
    auto d = Read(Fioq(3, 1, {0xF8, 0x05, 0xF8, 0x09, 58}));
    ASSERT_TRUE(d.ok);
    // The second colour goes to slot (9 ^ 255) & 63 = 54, so it does not overwrite slot 58.
    EXPECT_EQ(d.pixels, (Bytes{5, 0, 0, 255, 9, 0, 0, 255, 5, 0, 0, 255}));
}

TEST(ImageQiof, ALongFinalRunStopsAtTheLastPixel) {
    // 0x5F asks for 31 + 1 = 32 pixels, and 0x7F, 0xFF for (31 << 8) + 255 + 32 + 1 = 8224, both
    // far more than the 6 in the image.
    for (const Bytes& run : {Bytes{0x5F}, Bytes{0x7F, 0xFF}}) {
        auto d = Read(Fioq(3, 2, run));
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.pixels.size(), 24u);
        for (size_t i = 0; i < d.pixels.size(); i += 4) EXPECT_EQ(d.pixels[i + 3], 255);
    }
    // A long run counts ((n << 8) + m + 32) + 1.
    auto d = Read(Fioq(40, 1, {0x60, 0x02, 0xF8, 0x07}));
    ASSERT_TRUE(d.ok);
    // With n = 0 and m = 2 the run has 2 + 32 + 1 = 35 pixels, numbers 0 to 34. Checking 34 and 35
    // pins the length from both sides.
    EXPECT_EQ(d.pixels[34 * 4], 0);
    EXPECT_EQ(d.pixels[34 * 4 + 3], 255);
    EXPECT_EQ(d.pixels[35 * 4], 7);
}

TEST(ImageQiof, TruncatedInputLeavesTheRestZero) {
    // Three operations of 2, 3 and 5 bytes, each producing one pixel, for an image of 4 pixels.
    const Bytes full = {0xF8, 0x10, 0xE0, 0x88, 0x7F, 0xFF, 1, 2, 3, 4};
    for (size_t cut = 0; cut <= full.size(); ++cut) {
        SCOPED_TRACE(cut);
        Bytes ops(full.begin(), full.begin() + cut);
        auto d = Read(Fioq(4, 1, ops));
        // Running out of operations is not an error: the decode succeeds even when none are
        // present.
        ASSERT_TRUE(d.ok);
        // An operation counts only once its last byte is there. A cut at 4 leaves the second one
        // incomplete, so a single pixel is written.
        size_t written = cut >= 10 ? 3 : cut >= 5 ? 2 : cut >= 2 ? 1 : 0;
        for (size_t p = written; p < 4; ++p)
            EXPECT_EQ(std::memcmp(&d.pixels[p * 4], "\0\0\0\0", 4), 0);
        if (written == 3) {
            EXPECT_EQ(d.pixels[8], 1);
        }
    }
}

TEST(ImageQiof, CompressedDecodesToItsPayloadsPixels) {
    // The first operations give 1 + 4 + 1 + 1 + 1 + 1 = 9 pixels, and the final run of 32 fills
    // the remaining 6 of the 15.
    auto plain = Fioq(5, 3, {0xF8, 0x20, 0x43, 0x9E, 0x9E, 0x00, 0xFF, 9, 8, 7, 6, 0x5F});
    auto packed = Compressed(plain, 5, 3);
    auto a = Read(plain), b = Read(packed);
    ASSERT_TRUE(a.ok && b.ok);
    EXPECT_EQ(a.pixels, b.pixels);
    int w = 0, h = 0;
    EXPECT_TRUE(QIOF_GetSize(packed.data(), &w, &h));
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 3);

    // The payload's own header sizes the output, whatever the outer header says.
    auto lying = Compressed(plain, 1, 1);
    auto c = Read(lying);
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(c.width, 5);
    EXPECT_EQ(c.height, 3);
    EXPECT_EQ(c.pixels, a.pixels);
}

TEST(ImageQiof, BadInputIsRefused) {
    // 0x43 is a run of 4, which fills the 2 x 2 image. The bad variants below are made from this
    // valid one, each with one thing changed.
    auto good = Compressed(Fioq(2, 2, {0x43}), 2, 2);
    auto corrupt = good;
    // Flips bits in the middle of the file, behind the 12-byte header and within the bzip2 stream,
    // which carries checksums.
    corrupt[good.size() / 2] ^= 0x55;
    auto tooSmall = good;
    // The payload is really 12 + 1 = 13 bytes long; overwriting the low length byte declares 4.
    tooSmall[8] = 4;  // declared payload smaller than the data
    auto nested = Compressed(Compressed(Fioq(2, 2, {0x43}), 2, 2), 2, 2);
    const std::vector<Bytes> cases = {
        {},
        {'f', 'i', 'o', 'q', 1, 0, 1, 0, 0, 0, 0},  // 11 bytes
        Fioq(0, 5, {0x40}),
        Fioq(5, 0, {0x40}),
        {'q', 'o', 'i', 'f', 1, 0, 1, 0, 0, 0, 0, 0, 0x40},
        corrupt,
        tooSmall,
        nested,  // the payload must be a plain image
        Bytes(good.begin(), good.begin() + 20),
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        auto d = Read(cases[i]);
        EXPECT_FALSE(d.ok);
        // Decoded starts at -1, so this also catches a width that was stored before the input was
        // refused.
        EXPECT_EQ(d.width, -1);
    }
}

namespace {
// What the callback received, including the user pointer and the extra byte that travel with the
// request.
struct Result {
    Bytes pixels;
    int width = 0, height = 0;
    uint8_t extra = 0;
    void* user = nullptr;
};
// Copies the pixels if there are any, then frees the buffer, which is the callback's duty.
void OnQiof(uint8_t* pixels, int width, int height, void* user, uint8_t extra) {
    auto* r = static_cast<Result*>(user);
    r->width = width;
    r->height = height;
    r->extra = extra;
    r->user = user;
    if (pixels) r->pixels.assign(pixels, pixels + size_t(width) * height * 4);
    Image_Free(pixels);
}
}  // namespace

TEST(ImageQiof, AsyncPassesTheExtraByteAndFailures) {
    auto data = Fioq(2, 1, {0x41});
    Result ok;
    ASSERT_TRUE(QIOF_ReadAsync(data.data(), data.size(), OnQiof, &ok, -1, 7));
    EXPECT_EQ(ok.width, 2);
    EXPECT_EQ(ok.extra, 7);
    // The run of two repeats the starting colour, so both pixels are opaque black.
    EXPECT_EQ(ok.pixels, (Bytes{0, 0, 0, 255, 0, 0, 0, 255}));
    Result bad;
    // Five bytes are less than the 12-byte header. The request still returns true, and the
    // callback gets sizes of -1 with its own extra byte intact.
    ASSERT_TRUE(QIOF_ReadAsync(data.data(), 5, OnQiof, &bad, -1, 3));
    EXPECT_EQ(bad.width, -1);
    EXPECT_EQ(bad.height, -1);
    EXPECT_TRUE(bad.pixels.empty());
    EXPECT_EQ(bad.extra, 3);
}
}  // namespace VH_UNITY_ID
