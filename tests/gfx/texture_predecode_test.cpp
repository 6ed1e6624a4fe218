// Pages decoded ahead on the workers without a device: the bound on pages decoded in the background
// that nothing has asked for, and what lets the background queue go on.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runner/core/memory_manager.h"
#include "runner/gfx/image/image_common.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_predecode.h"
#include "tests/gfx/image_test_support.h"
#include "tests/support/wait_until.h"

namespace VH_UNITY_ID {

namespace {

constexpr int kSide = 8;
constexpr size_t kPageBytes = size_t(kSide) * kSide * 4;

class TexturePredecodeBound : public ::testing::Test {
protected:
    void SetUp() override {
        TexturePredecode_UseDevice(nullptr);
        TexturePredecode_Clear();
        png = imagetest::EncodePng(std::vector<uint8_t>(kPageBytes, 0x80), kSide, kSide);
        // The pages read the encoded bytes in place: the test's vector, never freed by a texture.
        GR_D3D_SetBorrowedImageBlock(png.data(), png.size());
        for (GRTexture*& t : pages) {
            int w = 0, h = 0, kind = 0;
            t = GR_D3D_CreateTextureFromImage(png.data(), uint32_t(png.size()), &w, &h, &kind, true);
            ASSERT_NE(t, nullptr);
        }
        before = TexturePredecode_SetBackgroundBound(kPageBytes);  // one page held at a time
    }
    void TearDown() override {
        TexturePredecode_SetBackgroundBound(before);
        for (GRTexture* t : pages) delete t;  // forgets its page
        TexturePredecode_Clear();
        GR_D3D_SetBorrowedImageBlock(nullptr, 0);
    }
    static void Release(PredecodedPixels p) {
        Image_Free(p.pixels);
        Gpu_SafeRelease(p.texture);
    }
    std::vector<uint8_t> png;
    GRTexture* pages[3] = {};
    size_t before = 0;
};

// With a page's worth held, the next background page waits; taking (drawing) or flushing the held page
// lets it go on, and a page asked for now never waits for the bound.
TEST_F(TexturePredecodeBound, BackgroundPagesWaitWhileTheBoundIsHeld) {
    for (GRTexture* t : pages) TexturePredecode_Queue(t);
    ASSERT_TRUE(vhtest::WaitUntil([&] { return TexturePredecode_Held() == 1; }));
    EXPECT_TRUE(TexturePredecode_Settled(pages[0])) << "queued first, decoded first";
    EXPECT_EQ(TexturePredecode_HeldBytes(), kPageBytes);
    EXPECT_EQ(TexturePredecode_Pending(), 2) << "the others wait for room";

    // Asked for by a draw, a waiting page is decoded at once.
    EXPECT_TRUE(TexturePredecode_Need(pages[2]));
    ASSERT_TRUE(vhtest::WaitUntil([&] { return TexturePredecode_Settled(pages[2]); }));
    EXPECT_EQ(TexturePredecode_Held(), 2);
    EXPECT_FALSE(TexturePredecode_Settled(pages[1])) << "the background page still waits";

    // Flushed, the held background page makes room.
    TexturePredecode_Forget(pages[0]);
    ASSERT_TRUE(vhtest::WaitUntil([&] { return TexturePredecode_Settled(pages[1]); }));
    const PredecodedPixels taken = TexturePredecode_Take(pages[1]);
    EXPECT_EQ(taken.width, kSide);
    EXPECT_NE(taken.pixels, nullptr);
    Release(taken);
    Release(TexturePredecode_Take(pages[2]));
    EXPECT_EQ(TexturePredecode_Held(), 0);
    EXPECT_EQ(TexturePredecode_HeldBytes(), 0u);
}

// A background page begins only when its pixels fit beside those held: one larger than the bound
// is passed over for the smaller pages behind it (the held pages never exceed the bound), and is
// decoded once something asks for it.
TEST_F(TexturePredecodeBound, BackgroundPassesOverAPageLargerThanTheBound) {
    constexpr int kLargeSide = kSide * 2;
    const std::vector<uint8_t> largePng =
        imagetest::EncodePng(std::vector<uint8_t>(size_t(kLargeSide) * kLargeSide * 4, 0x40), kLargeSide, kLargeSide);
    // The texture owns this copy of its encoded page (it lies outside the borrowed block).
    auto* source = static_cast<uint8_t*>(VH_ALLOC_NOCLEAR(largePng.size()));
    std::memcpy(source, largePng.data(), largePng.size());
    int w = 0, h = 0, kind = 0;
    GRTexture* large = GR_D3D_CreateTextureFromImage(source, uint32_t(largePng.size()), &w, &h, &kind, true);
    ASSERT_NE(large, nullptr);
    TexturePredecode_SetBackgroundBound(2 * kPageBytes);

    TexturePredecode_Queue(large);
    for (GRTexture* t : pages) TexturePredecode_Queue(t);
    ASSERT_TRUE(vhtest::WaitUntil([&] { return TexturePredecode_Held() == 2; }));
    EXPECT_TRUE(TexturePredecode_Settled(pages[0]));
    EXPECT_TRUE(TexturePredecode_Settled(pages[1]));
    EXPECT_FALSE(TexturePredecode_Settled(large)) << "queued first, but four times the bound's room";
    EXPECT_EQ(TexturePredecode_HeldBytes(), 2 * kPageBytes);

    EXPECT_TRUE(TexturePredecode_Need(large));
    ASSERT_TRUE(vhtest::WaitUntil([&] { return TexturePredecode_Settled(large); }));
    const PredecodedPixels taken = TexturePredecode_Take(large);
    EXPECT_EQ(taken.width, kLargeSide);
    EXPECT_NE(taken.pixels, nullptr);
    Release(taken);
    delete large;
}

}  // namespace

}  // namespace VH_UNITY_ID
