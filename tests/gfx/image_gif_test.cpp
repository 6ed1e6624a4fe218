// GIF decoding: opacity, the transparent index and its fill, frames smaller than the screen and
// indices beyond the palette.
#include <gtest/gtest.h>

#include <vector>

#include "runner/gfx/image/gif_reader.h"
#include "tests/gfx/image_test_support.h"

namespace VH_UNITY_ID {

namespace {

using Bytes = std::vector<uint8_t>;
using imagetest::GifToWrite;

// Copy of one decode that outlives the reader's buffer. The sizes start at -1 and then hold
// whatever ReadGIF stores through the pointers; ok is false when it returned null.
struct Decoded {
    Bytes pixels;
    int width = -1, height = -1;
    bool ok = false;
};

// Copies the returned pixels into a vector and frees the buffer at once, so a test may stop at a
// failed ASSERT without holding on to it. Image_Free is also reached after a failed decode, then
// with a null pointer.
Decoded Read(const Bytes& data, bool fill) {
    Decoded d;
    uint8_t* px = ReadGIF(data.data(), data.size(), &d.width, &d.height, 0, fill);
    d.ok = px != nullptr;
    // The cast widens the width before the multiplication, so the byte count (4 per pixel) is
    // computed in size_t and not in int.
    if (px) d.pixels.assign(px, px + size_t(d.width) * d.height * 4);
    Image_Free(px);
    return d;
}

// Four RGB entries: 0 is (10, 20, 30), 1 is (200, 100, 50), 2 is black and 3 is white. The
// expected pixels below are these triples plus an alpha byte, so changing an entry changes the
// expectations.
const Bytes kPalette = {10, 20, 30, 200, 100, 50, 0, 0, 0, 255, 255, 255};

// Rows are stored top to bottom without padding: in a 4-wide image pixel (2, 3) starts at byte (3
// * 4 + 2) * 4 = 56. The caller keeps x and y inside the image, and the pointer is good only while
// d lives.
const uint8_t* At(const Decoded& d, int x, int y) { return &d.pixels[(size_t(y) * d.width + x) * 4]; }

}  // namespace

TEST(ImageGif, WithoutGraphicsControlBlockEveryPixelIsOpaque) {
    GifToWrite want{3, 2};
    want.palette = kPalette;
    want.indices = {0, 1, 2, 3, 0, 1};
    auto d = Read(imagetest::EncodeGif(want), true);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.width, 3);
    EXPECT_EQ(d.height, 2);
    EXPECT_EQ(Bytes(At(d, 0, 0), At(d, 0, 0) + 4), (Bytes{10, 20, 30, 255}));
    EXPECT_EQ(Bytes(At(d, 1, 0), At(d, 1, 0) + 4), (Bytes{200, 100, 50, 255}));
    // Byte 3 is the first pixel's alpha, and steps of 4 visit the alpha of each later pixel.
    for (size_t i = 3; i < d.pixels.size(); i += 4) EXPECT_EQ(d.pixels[i], 255);
}

TEST(ImageGif, TransparentIndexWithAndWithoutFill) {
    // Index 2 is transparent: with the fill it takes its opaque neighbours' average colour.
    GifToWrite want{3, 1};
    want.palette = kPalette;
    want.indices = {0, 2, 1};
    want.transparent = 2;
    auto plain = Read(imagetest::EncodeGif(want), false);
    ASSERT_TRUE(plain.ok);
    // Palette entry 2 is black as well, so it is the alpha of 0 that tells a transparent pixel
    // from one drawn in that entry's colour.
    EXPECT_EQ(Bytes(At(plain, 1, 0), At(plain, 1, 0) + 4), (Bytes{0, 0, 0, 0}));
    auto filled = Read(imagetest::EncodeGif(want), true);
    ASSERT_TRUE(filled.ok);
    // The neighbours are entries 0 and 1: (10 + 200) / 2 = 105, (20 + 100) / 2 = 60 and (30 + 50)
    // / 2 = 40. Only the colour is filled in; alpha remains 0.
    EXPECT_EQ(Bytes(At(filled, 1, 0), At(filled, 1, 0) + 4), (Bytes{105, 60, 40, 0}));
    EXPECT_EQ(At(filled, 0, 0)[3], 255);
}

TEST(ImageGif, FilledPixelsStayTransparentSoTheyFeedNoLaterFill) {
    // Two transparent pixels after one opaque pixel: the first takes its colour; the second's only
    // neighbour is the first, still at alpha 0, so it keeps its own.
    GifToWrite want{3, 1};
    want.palette = kPalette;
    want.indices = {3, 2, 2};
    want.transparent = 2;
    auto d = Read(imagetest::EncodeGif(want), true);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(Bytes(At(d, 1, 0), At(d, 1, 0) + 4), (Bytes{255, 255, 255, 0}));
    EXPECT_EQ(Bytes(At(d, 2, 0), At(d, 2, 0) + 4), (Bytes{0, 0, 0, 0}));  // no opaque neighbour
}

TEST(ImageGif, FrameSmallerThanTheScreenStaysInside) {
    GifToWrite want{4, 4};
    // The 2 x 2 frame covers columns 1 to 2 and rows 2 to 3 of the 4 x 4 screen.
    want.left = 1;
    want.top = 2;
    want.width = 2;
    want.height = 2;
    want.palette = kPalette;
    want.indices = {0, 1, 1, 0};
    auto d = Read(imagetest::EncodeGif(want), false);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.width, 4);
    EXPECT_EQ(d.height, 4);
    EXPECT_EQ(Bytes(At(d, 1, 2), At(d, 1, 2) + 4), (Bytes{10, 20, 30, 255}));
    // The frame's last index, 0, belongs at (1 + 1, 2 + 1) = (2, 3). Checking the first and last
    // frame pixels catches a wrong offset as well as a wrong row stride.
    EXPECT_EQ(Bytes(At(d, 2, 3), At(d, 2, 3) + 4), (Bytes{10, 20, 30, 255}));
    // Screen pixels that no frame covers come out as four zero bytes, although this image names no
    // transparent index.
    EXPECT_EQ(Bytes(At(d, 0, 0), At(d, 0, 0) + 4), (Bytes{0, 0, 0, 0}));
    EXPECT_EQ(Bytes(At(d, 3, 3), At(d, 3, 3) + 4), (Bytes{0, 0, 0, 0}));
}

TEST(ImageGif, FrameReachingPastTheScreenIsClipped) {
    GifToWrite want{2, 2};
    want.left = 1;
    want.top = 1;
    want.width = 3;
    want.height = 3;
    want.palette = kPalette;
    // The frame starts at the screen's last pixel, so just its first index is visible. That one is
    // 1 and the other eight are 0, so a raster that is shifted or wrapped into the screen shows
    // the wrong colour.
    want.indices = {1, 0, 0, 0, 0, 0, 0, 0, 0};
    auto d = Read(imagetest::EncodeGif(want), true);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(Bytes(At(d, 1, 1), At(d, 1, 1) + 4), (Bytes{200, 100, 50, 255}));
}

TEST(ImageGif, IndexBeyondThePaletteReadsNoColour) {
    // A 4-entry palette image whose colour table is cut to 2 entries afterwards: index 3 stays in
    // the raster but has no colour.
    GifToWrite wide{2, 1};
    wide.palette = kPalette;
    wide.indices = {3, 0};
    auto forged = imagetest::EncodeGif(wide);
    // Byte 10 is the packed field of the screen descriptor: 0x80 marks a global colour table and
    // the low three bits n give 2^(n + 1) entries, so 1 means 4 entries and 0 means 2.
    ASSERT_EQ(forged[10] & 0x87, 0x81);  // global map of 4 entries
    forged[10] = static_cast<uint8_t>((forged[10] & ~0x07) | 0x00);  // now 2 entries
    // The table starts at byte 13, after the 6-byte signature and the 7-byte screen descriptor.
    // Its first two entries take 6 bytes and stay; the next 6 bytes go, so that the image block
    // directly follows the shortened table.
    forged.erase(forged.begin() + 13 + 6, forged.begin() + 13 + 12);
    auto d = Read(forged, false);
    ASSERT_TRUE(d.ok);
    // No index is transparent here, so a pixel without a colour is opaque black and not a clear
    // one.
    EXPECT_EQ(Bytes(At(d, 0, 0), At(d, 0, 0) + 4), (Bytes{0, 0, 0, 255}));
    EXPECT_EQ(Bytes(At(d, 1, 0), At(d, 1, 0) + 4), (Bytes{10, 20, 30, 255}));
}

TEST(ImageGif, AnImagesLocalColourMapIsUsedWithOrWithoutAGlobalOne) {
    // The global table's entry 1 is green: a reader that prefers it draws the pixel green.
    for (const Bytes& global : {Bytes{}, Bytes{0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0}}) {
        GifToWrite want{2, 1};
        want.palette = kPalette;
        want.indices = {1, 3};
        want.localMap = true;
        want.globalPalette = global;
        auto d = Read(imagetest::EncodeGif(want), false);
        ASSERT_TRUE(d.ok);
        // The printed size, 0 or 12 bytes, tells which of the two global tables was in use when a
        // check fails.
        EXPECT_EQ(Bytes(At(d, 0, 0), At(d, 0, 0) + 4), (Bytes{200, 100, 50, 255})) << global.size();
        EXPECT_EQ(Bytes(At(d, 1, 0), At(d, 1, 0) + 4), (Bytes{255, 255, 255, 255})) << global.size();
    }
}

TEST(ImageGif, SizeAndFailures) {
    GifToWrite want{5, 7};
    want.palette = kPalette;
    // One index for each of the 5 * 7 = 35 pixels.
    want.indices.assign(35, 1);
    auto data = imagetest::EncodeGif(want);
    int w = 0, h = 0;
    ASSERT_TRUE(ReadGIF_GetSize(data.data(), data.size(), &w, &h));
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 7);
    EXPECT_FALSE(ReadGIF_GetSize("GIF", 3, &w, &h));

    imagetest::ConsoleCapture console;
    // The screen header at the front is still whole after this cut, so the failure has to come
    // from the data behind it.
    Bytes cut(data.begin(), data.end() - 8);
    EXPECT_FALSE(Read(cut, true).ok);
    // Compared before the next failing read, because the text must equal exactly one error line.
    EXPECT_EQ(console.Text(), "ReadGIF :: a GIF error occured\n");
    EXPECT_FALSE(Read(Bytes{'G', 'I', 'F'}, true).ok);
}

namespace {
// What the callback saw. The count starts at 0, so a test can tell one callback from none or
// several.
struct Result {
    Bytes pixels;
    int width = 0, height = 0, calls = 0;
};
// The callback receives the pixel buffer and has to free it, so it copies first. On failure pixels
// is null and just the sizes are recorded.
void OnGif(uint8_t* pixels, int width, int height, void* user) {
    auto* r = static_cast<Result*>(user);
    ++r->calls;
    r->width = width;
    r->height = height;
    if (pixels) r->pixels.assign(pixels, pixels + size_t(width) * height * 4);
    Image_Free(pixels);
}
}  // namespace

TEST(ImageGif, AsyncFillsTransparentColours) {
    GifToWrite want{3, 1};
    want.palette = kPalette;
    want.indices = {0, 2, 1};
    want.transparent = 2;
    auto data = imagetest::EncodeGif(want);
    Result r;
    // The call takes no fill argument, yet the expected colour is the filled one from the
    // synchronous test. The result is read right after the call, so the callback must have run by
    // the time it returns.
    ASSERT_TRUE(ReadGIF_Async(data.data(), data.size(), OnGif, &r, -1, 0));
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(Bytes(r.pixels.begin() + 4, r.pixels.begin() + 8), (Bytes{105, 60, 40, 0}));
    Result bad;
    // Ten bytes end inside the 13-byte GIF header. The call still returns true, since that does
    // not report the decode; the failure reaches the callback as sizes of -1.
    ASSERT_TRUE(ReadGIF_Async(data.data(), 10, OnGif, &bad, -1, 0));
    EXPECT_EQ(bad.width, -1);
    EXPECT_EQ(bad.height, -1);
}
}  // namespace VH_UNITY_ID
