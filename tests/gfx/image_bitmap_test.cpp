// Bitmaps: TBitmap blocks, BitmapLoader copies and CBitmap32's conversions and pixel operations.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "runner/gfx/image/bitmap32.h"
#include "runner/gfx/image/bitmap_loader.h"
#include "runner/gfx/image/tbitmap.h"

namespace VH_UNITY_ID {

namespace {

// Red is in the lowest byte, so on a little-endian machine the bytes lie in memory as r, g, b, a:
// Px(1, 2, 3, 4) is 0x04030201. Alpha is widened before the shift because 255 << 24 doesn't fit in
// an int.
uint32_t Px(uint8_t r, uint8_t g, uint8_t b, uint8_t a) { return r | (g << 8) | (b << 16) | (uint32_t(a) << 24); }

// A 24-bit TBitmap from (r, g, b) triples, rows in storage order.
std::unique_ptr<TBitmap> Bitmap24(int w, int h, const std::vector<uint8_t>& rgb) {
    // Format and size are set before Lock, since Lock makes the block from them. Rows are placed
    // by the stride that Lock returns, and rgb must hold w * h * 3 bytes.
    std::unique_ptr<TBitmap> bmp(TBitmap::Create());
    bmp->SetFormat(kBitmapFormat24);
    bmp->SetWidth(w);
    bmp->SetHeight(h);
    uint8_t* row = nullptr;
    int stride = 0;
    bmp->Lock(0, &row, &stride);
    for (int y = 0; y < h; ++y) std::memcpy(row + y * stride, &rgb[size_t(y) * w * 3], size_t(w) * 3);
    bmp->Unlock();
    return bmp;
}

std::unique_ptr<CBitmap32> Transparent(int w, int h) {
    std::unique_ptr<CBitmap32> b(new CBitmap32(w, h, 0));
    int bytes = 0;
    uint32_t* px = b->GetBits(&bytes);
    // The fill constructor makes opaque pixels even for colour 0, so alpha has to be cleared by
    // hand.
    for (int i = 0; i < w * h; ++i) px[i] = 0;
    return b;
}

}  // namespace

TEST(ImageBitmap, TBitmapStrideFormatsAndChangeCounter) {
    struct Case {
        // Formats 1 and 2 pack several pixels into a byte and round down: 17 / 8 gives 2 and 9 / 2
        // gives 4. Formats 3 to 7 take 1, 2, 2, 3 and 4 bytes a pixel, and the unknown format 42
        // is treated as 4 bytes.
        int format, width, stride;
    } cases[] = {{1, 17, 2}, {2, 9, 4}, {3, 5, 5}, {4, 5, 10}, {5, 5, 10}, {6, 5, 15}, {7, 5, 20}, {42, 5, 20}};
    for (const auto& c : cases) {
        std::unique_ptr<TBitmap> b(TBitmap::Create());
        EXPECT_EQ(b->GetFormat(), 7);
        EXPECT_EQ(b->ChangeCount(), -1);
        b->SetFormat(c.format);
        b->SetWidth(c.width);
        EXPECT_EQ(b->Stride(), c.stride) << c.format;
        // The counter goes from -1 to 1 over the two setters, even for format 7, which a new
        // bitmap already has.
        EXPECT_EQ(b->ChangeCount(), 1);
    }
}

TEST(ImageBitmap, LockMakesAHeaderedBlockAndAssignCopiesIt) {
    auto src = Bitmap24(3, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18});
    // The block is a 52-byte header followed by two rows of 3 * 3 = 9 bytes.
    EXPECT_EQ(src->BlockSize(), 52u + 9 * 2);
    std::unique_ptr<TBitmap> copy(TBitmap::Create());
    copy->Assign(src.get());
    EXPECT_EQ(copy->GetFormat(), kBitmapFormat24);
    EXPECT_EQ(copy->GetWidth(), 3);
    EXPECT_EQ(copy->GetHeight(), 2);
    EXPECT_EQ(copy->Stride(), 9);
    // Equal contents at a different address: the copy has a block of its own.
    EXPECT_NE(copy->Block(), src->Block());
    EXPECT_EQ(std::memcmp(copy->Block(), src->Block(), src->BlockSize()), 0);
    // This source was never locked, so it has no block. Assigning it must drop the block the copy
    // had and still take over the width.
    std::unique_ptr<TBitmap> empty(TBitmap::Create());
    empty->SetWidth(4);
    copy->Assign(empty.get());
    EXPECT_EQ(copy->Block(), nullptr);
    EXPECT_EQ(copy->GetWidth(), 4);
}

TEST(ImageBitmap, LoaderHandsOutIndependentCopies) {
    const uint32_t pixels[4] = {Px(1, 2, 3, 4), Px(5, 6, 7, 8), Px(9, 9, 9, 9), Px(0, 0, 0, 255)};
    std::unique_ptr<BitmapLoader> loader(BitmapLoader::CreateFromPixels(reinterpret_cast<const uint8_t*>(pixels), 2, 2));
    EXPECT_EQ(loader->GetImageCount(), 1);
    EXPECT_FALSE(loader->IsAnimated());
    // An index past the last image gives null, not an error.
    EXPECT_EQ(loader->GetBitmap(1), nullptr);
    // The caller owns every bitmap handed out, and asking twice for the same image gives two
    // separate blocks.
    std::unique_ptr<TBitmap> a(loader->GetBitmap(0)), b(loader->GetBitmap(0));
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->Block(), b->Block());
    EXPECT_EQ(a->GetWidth(), 2);
    EXPECT_EQ(a->GetFormat(), kBitmapFormat32);
    // With direct set, the pixels arrive byte for byte, alpha included, so they can be compared
    // with the input as raw memory.
    std::unique_ptr<CBitmap32> c(CBitmap32::FromTBitmap(a.get(), {.direct = true}));
    ASSERT_TRUE(c->IsValid());
    EXPECT_EQ(std::memcmp(c->GetBits(nullptr), pixels, sizeof pixels), 0);
}

TEST(ImageBitmap, AttachRefusesABlockSmallerThanItsHeaderSays) {
    auto* block = static_cast<uint8_t*>(VH_ALLOC(52 + 8));
    // The header promises 4 * 4 * 4 = 64 bytes, but only 8 follow it. Attach goes by the size it
    // is given and leaves the bitmap without a block or a width.
    TBitmap::WriteHeader(block, 4, 4, 32);  // says 64 bytes of pixels
    std::unique_ptr<TBitmap> b(TBitmap::Create());
    b->Attach(block, 52 + 8);
    EXPECT_EQ(b->Block(), nullptr);
    EXPECT_EQ(b->GetWidth(), 0);
}

TEST(ImageBitmap, FillConstructorSwapsTheColourBytes) {
    // Sizes below 1 are raised to 1. The colour 255 has only its low byte set, and that byte ends
    // up third in memory, with alpha set to 255.
    CBitmap32 b(0, -3, 255);
    EXPECT_EQ(b.GetWidth(), 1);
    EXPECT_EQ(b.GetHeight(), 1);
    int bytes = 0;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(b.GetBits(&bytes));
    EXPECT_EQ(bytes, 4);
    EXPECT_EQ(std::vector<uint8_t>(p, p + 4), (std::vector<uint8_t>{0, 0, 255, 255}));
}

TEST(ImageBitmap, MagentaBackgroundIsKeyedOutAndFilledFromNeighbours) {
    // 3 x 2, the last stored row starts with magenta: every magenta pixel turns transparent.
    const std::vector<uint8_t> rgb = {10, 20, 30, 255, 0, 255, 40, 50, 60,  //
                                      255, 0, 255, 70, 80, 90, 255, 0, 255};
    auto bmp = Bitmap24(3, 2, rgb);
    std::unique_ptr<CBitmap32> kept(CBitmap32::FromTBitmap(bmp.get(), {}));
    // Without background removal magenta is a colour like any other, and 24-bit pixels come out
    // fully opaque.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(kept->GetBits(nullptr)[i] >> 24, 255u);

    std::unique_ptr<CBitmap32> keyed(CBitmap32::FromTBitmap(bmp.get(), {.removeBackground = true}));
    const uint32_t* px = keyed->GetBits(nullptr);
    EXPECT_EQ(px[0], Px(10, 20, 30, 255));
    // A removed pixel loses its alpha but takes its colour from a neighbour, so no magenta is left
    // in the data.
    EXPECT_EQ(px[1], Px(10, 20, 30, 0));  // left neighbour first
    EXPECT_EQ(px[3], Px(70, 80, 90, 0));  // no left; right neighbour
    EXPECT_EQ(px[5], Px(70, 80, 90, 0));
}

TEST(ImageBitmap, SmoothingTakes32PerTransparentNeighbour) {
    // A 3 x 3 bitmap whose only opaque pixel is the centre: eight transparent neighbours, but the
    // alpha stops once it is below 32.
    std::unique_ptr<CBitmap32> b(new CBitmap32(3, 3, 0));
    uint32_t* px = b->GetBits(nullptr);
    // The first pixel of the last stored row gives the key colour, here (9, 9, 9), so everything
    // but the centre becomes transparent.
    for (int i = 0; i < 9; ++i) px[i] = Px(9, 9, 9, 255);
    px[4] = Px(1, 1, 1, 255);
    std::unique_ptr<TBitmap> t(b->ToTBitmap());
    std::unique_ptr<CBitmap32> s(
        CBitmap32::FromTBitmap(t.get(), {.removeBackground = true, .smooth = true, .direct = true}));
    // Each neighbour takes 32 while the alpha is at least 32. After seven of them it is 255 - 224
    // = 31, so the eighth takes nothing and the value can't go below zero.
    EXPECT_EQ(s->GetBits(nullptr)[4] >> 24, 255u - 7 * 32);
    std::unique_ptr<CBitmap32> n(CBitmap32::FromTBitmap(t.get(), {.removeBackground = true, .direct = true}));
    EXPECT_EQ(n->GetBits(nullptr)[4] >> 24, 255u);
}

TEST(ImageBitmap, OtherDepthsConvertOnlyWhenTheBlockSays32Bits) {
    std::unique_ptr<TBitmap> b(TBitmap::Create());
    b->SetFormat(kBitmapFormat8);
    b->SetWidth(4);
    b->SetHeight(2);
    // Lock is called only to create the block, so neither the row nor the stride is asked for.
    b->Lock(0, nullptr, nullptr);
    std::unique_ptr<CBitmap32> c(CBitmap32::FromTBitmap(b.get(), {}));
    // A failed conversion still returns an object, one that says it isn't valid. The same goes for
    // a null source, so callers test IsValid() rather than the pointer.
    EXPECT_FALSE(c->IsValid());
    std::unique_ptr<CBitmap32> none(CBitmap32::FromTBitmap(nullptr, {}));
    EXPECT_FALSE(none->IsValid());
}

TEST(ImageBitmap, RowsBeyondTheBlockAreNotRead) {
    auto bmp = Bitmap24(2, 2, std::vector<uint8_t>(12, 1));
    // Changing the height after Lock leaves bitmap and block in disagreement. The conversion
    // refuses the whole bitmap instead of returning the two rows that exist.
    bmp->SetHeight(50);  // the block still holds two rows
    std::unique_ptr<CBitmap32> c(CBitmap32::FromTBitmap(bmp.get(), {}));
    EXPECT_FALSE(c->IsValid());
}

TEST(ImageBitmap, OpaqueBounds) {
    auto none = Transparent(8, 8);
    std::unique_ptr<OpaqueBounds> a(none->GetOpaqueBounds());
    EXPECT_EQ(a->left + a->top + a->right + a->bottom, 0.0f);
    // The lowest non-zero alpha already counts as opaque. Right and bottom are inclusive, so a
    // single pixel at (3, 5) gives 3 and 5 for both edges.
    none->GetBits(nullptr)[5 * 8 + 3] = Px(0, 0, 0, 1);
    std::unique_ptr<OpaqueBounds> one(none->GetOpaqueBounds());
    EXPECT_EQ(one->left, 3.0f);
    EXPECT_EQ(one->top, 5.0f);
    EXPECT_EQ(one->right, 3.0f);
    EXPECT_EQ(one->bottom, 5.0f);
    CBitmap32 invalid;
    // An invalid bitmap gives a zeroed result, not null, just as a fully transparent one does.
    std::unique_ptr<OpaqueBounds> z(invalid.GetOpaqueBounds());
    EXPECT_EQ(z->right, 0.0f);
}

TEST(ImageBitmap, SubRectangleCopyAndBounds) {
    CBitmap32 src(4, 3, 0);
    uint32_t* px = src.GetBits(nullptr);
    // Each pixel holds its own index, so the rectangle at (1, 1) of size 3 x 2 must start with 1 *
    // 4 + 1 = 5 and end with 2 * 4 + 3 = 11.
    for (int i = 0; i < 12; ++i) px[i] = uint32_t(i);
    CBitmap32 sub(src, 1, 1, 3, 2);
    ASSERT_TRUE(sub.IsValid());
    EXPECT_EQ(sub.GetBits(nullptr)[0], 5u);
    EXPECT_EQ(sub.GetBits(nullptr)[5], 11u);
    // Rectangles are refused, never clipped: 2 + 3 is past the width of 4, 2 + 2 is past the
    // height of 3, and then come a negative x, a negative y and a zero width.
    for (auto r : {std::vector<int>{2, 0, 3, 1}, {0, 2, 1, 2}, {-1, 0, 1, 1}, {0, -1, 1, 1}, {0, 0, 0, 1}}) {
        CBitmap32 bad(src, r[0], r[1], r[2], r[3]);
        EXPECT_FALSE(bad.IsValid());
    }
    std::unique_ptr<CBitmap32> copy(CBitmap32::Copy(src));
    EXPECT_EQ(copy->GetBits(nullptr)[11], 11u);
    EXPECT_NE(copy->GetBits(nullptr), src.GetBits(nullptr));
}

TEST(ImageBitmap, AlphaMaskTakesTheLowerAlphaOverTheSharedArea) {
    CBitmap32 image(3, 1, 0xFFFFFF);
    CBitmap32 mask(2, 2, 0);
    uint32_t* m = mask.GetBits(nullptr);
    m[0] = Px(30, 60, 91, 255);  // level 60
    // White with alpha 0 leaves the image at 255, which shows that the mask works through its
    // colour and not its own alpha.
    m[1] = Px(255, 255, 255, 0);
    image.ApplyAlphaMask(&mask);
    const uint32_t* px = image.GetBits(nullptr);
    EXPECT_EQ(px[0] >> 24, 60u);
    EXPECT_EQ(px[1] >> 24, 255u);
    EXPECT_EQ(px[2] >> 24, 255u);  // outside the mask
    image.ApplyAlphaMask(nullptr);
}

TEST(ImageBitmap, ResizeRepeatsPixelsNearestNeighbour) {
    CBitmap32 b(2, 2, 0);
    uint32_t* px = b.GetBits(nullptr);
    for (int i = 0; i < 4; ++i) px[i] = uint32_t(i + 1);
    b.Resize(4, 4);
    int bytes = 0;
    // The pixels are fetched again after Resize, because the pointer from before belongs to the 2
    // x 2 image.
    const uint32_t* r = b.GetBits(&bytes);
    EXPECT_EQ(bytes, 64);
    const uint32_t want[16] = {1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4};
    EXPECT_EQ(std::memcmp(r, want, sizeof want), 0);
    // A zero size is refused and the bitmap stays as it was.
    b.Resize(0, 3);
    EXPECT_EQ(b.GetWidth(), 4);
}

TEST(ImageBitmap, ToTBitmapKeepsTheBytes) {
    CBitmap32 b(2, 1, 0);
    b.GetBits(nullptr)[1] = Px(1, 2, 3, 4);
    std::unique_ptr<TBitmap> t(b.ToTBitmap());
    ASSERT_TRUE(t);
    uint8_t* row = nullptr;
    int stride = 0;
    t->Lock(0, &row, &stride);
    EXPECT_EQ(stride, 8);
    // The second pixel starts 4 bytes into the row. Its bytes must come through in the same order,
    // with alpha intact.
    EXPECT_EQ(std::vector<uint8_t>(row + 4, row + 8), (std::vector<uint8_t>{1, 2, 3, 4}));
    CBitmap32 invalid;
    EXPECT_EQ(invalid.ToTBitmap(), nullptr);
}
}  // namespace VH_UNITY_ID
