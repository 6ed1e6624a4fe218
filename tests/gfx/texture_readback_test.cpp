// Read-back, upload and depth access on the GL device under the offscreen driver.
#include "runner/core/memory_manager.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/state_objects.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_readback.h"
#include "tests/gfx/batcher_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace VH_UNITY_ID {

namespace {

// Every test starts from a 10 x 10 texture whose texels are numbered 1 to 100 row by row, so a
// value read back tells which texel it came from. The texture is made after the base class's SetUp
// and freed before its TearDown.
class ReadBack : public vhgfx::GlDisplayTest {
protected:
    void SetUp() override {
        GlDisplayTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so it is checked
        // again here before a texture is created.
        ASSERT_FALSE(HasFatalFailure());
        t_ = GR_D3D_CreateTexture(10, 10, 0, 0, 6);
        std::vector<uint32_t> px(100);
        for (uint32_t i = 0; i < 100; ++i) px[i] = 0xFF000000u | (i + 1);
        ASSERT_TRUE(Graphics_CopySurface(t_, 10, 10, px.data(), 400, 6));
    }
    void TearDown() override {
        GR_D3D_FreeTexture(t_);
        GlDisplayTest::TearDown();
    }
    // Repeats SetUp's numbering: Texel(3, 4) is 4 * 10 + 3 + 1 = 44, so 0xFF00002C.
    static uint32_t Texel(int x, int y) { return 0xFF000000u | uint32_t(y * 10 + x + 1); }
    // The block returned belongs to the caller and is released with VH_FREE once copied. A null
    // result becomes an empty vector, which then fails the comparison.
    std::vector<uint32_t> Read(int x, int y, int w, int h) {
        uint8_t* block = GR_D3D_ReadTextureRect(t_, x, y, w, h);
        if (!block) return {};
        std::vector<uint32_t> out(size_t(w) * h);
        std::memcpy(out.data(), block, out.size() * 4);
        VH_FREE(block);
        return out;
    }
    GRTexture* t_ = nullptr;
};

TEST_F(ReadBack, RectanglesKeepTheirPlaceAndOutsideIsZero) {
    const auto r = Read(-2, -2, 4, 4);
    ASSERT_EQ(r.size(), 16u);
    // Starting at (-2, -2), the first two rows and columns lie outside, so Texel(0, 0) lands at
    // index 2 * 4 + 2 = 10.
    const std::vector<uint32_t> expected = {0, 0, 0,          0,          0, 0, 0,          0,
                                            0, 0, Texel(0, 0), Texel(1, 0), 0, 0, Texel(0, 1), Texel(1, 1)};
    EXPECT_EQ(r, expected);
    EXPECT_EQ(GR_D3D_ReadTextureRect(t_, 10, 0, 1, 1), nullptr);
    EXPECT_EQ(Read(3, 4, 1, 1), std::vector<uint32_t>{Texel(3, 4)});
}

TEST_F(ReadBack, UploadsClipToTheTexture) {
    std::vector<uint32_t> block(16);
    for (uint32_t i = 0; i < 16; ++i) block[i] = 0xAA000000u | i;
    GR_D3D_UpdateTextureRect(block.data(), t_, -1, -1, 4, 4);
    // Texel (0, 0) takes source (1, 1), index 1 * 4 + 1 = 5.
    EXPECT_EQ(Read(0, 0, 1, 1), std::vector<uint32_t>{0xAA000005u}) << "its lower-right 3 x 3 lands at (0, 0)";
    EXPECT_EQ(Read(2, 2, 1, 1), std::vector<uint32_t>{0xAA00000Fu});
    EXPECT_EQ(Read(3, 3, 1, 1), std::vector<uint32_t>{Texel(3, 3)});

    // The whole copy changes, but only the rectangle, clipped to (8, 8) through (9, 9), is
    // uploaded; (7, 7) therefore still reads its old value.
    std::memset(t_->cpu, 0x11, 400);
    EXPECT_TRUE(GR_D3D_UploadRectFromCopy(t_, 8, 8, 5, 5));
    EXPECT_EQ(Read(9, 9, 1, 1), std::vector<uint32_t>{0x11111111u});
    EXPECT_EQ(Read(7, 7, 1, 1), std::vector<uint32_t>{Texel(7, 7)});
}

TEST_F(ReadBack, DepthIsTwentyFourBitsAsFloats) {
    if (uint32_t(GR_D3D_FeatureLevel()) < uint32_t(GpuFeatureLevel::L10_1)) GTEST_SKIP() << "depth writes need 10_1";
    GRTexture* depth = GR_D3D_CreateTexture(4, 4, 0, kCreateDepth, 8);
    // 2.0 and -1.0 lie outside the depth range, one at each end.
    std::vector<float> values(16, 2.0f);
    values[1] = 0.5f;
    values[2] = -1.0f;
    ASSERT_TRUE(GR_D3D_WriteDepthFloats(values.data(), depth));
    float* back = GR_D3D_ReadDepthFloats(depth);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back[0], 1.0f) << "2.0 stored as 0xFFFFFF reads 1.0";
    EXPECT_NEAR(back[1], 0.5f, 1e-6f);
    EXPECT_EQ(back[2], 0.0f);
    VH_FREE(back);
    GR_D3D_FreeTexture(depth);
}

TEST_F(ReadBack, FramePixelsReadThroughTheDisplay) {
    GR_D3D_BeginFrame();
    GR_D3D_Clear(0xFF3366CCu, 1.0f, 0, 1);
    uint32_t value = 0;
    ASSERT_TRUE(GR_D3D_GetPixel(5, 5, &value));
    EXPECT_EQ(value, 0xFF3366CCu);
    // One past the last column fails and also overwrites the colour left in value with 0.
    EXPECT_FALSE(GR_D3D_GetPixel(kWidth, 0, &value));
    EXPECT_EQ(value, 0u);
    GR_D3D_EndFrame(false);
}

}  // namespace
}  // namespace VH_UNITY_ID
