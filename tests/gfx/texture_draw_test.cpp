// Texture drawing primitives: vertices as they reach the null device's ring buffers.
#include "runner/gfx/batcher.h"
#include "runner/gfx/texture_draw.h"
#include "runner/gfx/texture_table.h"
#include "runner/gfx/view.h"
#include "tests/gfx/texture_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace VH_UNITY_ID {

namespace {

using vhgfx::DrawnSince;
using vhgfx::RingMark;
using TextureDraw = vhgfx::TextureDataTest;

TEST_F(TextureDraw, TiledColumnsStartLeftOfTheAreaAndStopAtItsEdge) {
    const int id = GR_Texture_Create(16, 16, false, 6);
    const size_t mark = RingMark();
    GR_Texture_DrawTiled(id, 0, 0, 37, 0, 1, 1, true, false, 0, 0, 100, 10, 0xFFFFFF, 1);
    std::set<float> columns;
    for (const auto& v : DrawnSince(mark)) columns.insert(v.x);
    // Quads span each column's x and x + 16.
    EXPECT_EQ(columns, (std::set<float>{-11, 5, 21, 37, 53, 69, 85, 101}));
    EXPECT_EQ(DrawnSince(mark).size(), 7u * 6) << "seven columns of one fan each (drawn as a list); 101 starts none";
}

TEST_F(TextureDraw, TpePartSkipsTheCroppedBorder) {
    TexturePageEntry tpe{0, 0, 20, 10, 4, 0, 20, 10, 24, 10, int16_t(PageId(0))};
    const size_t mark = RingMark();
    ASSERT_TRUE(GR_Texture_DrawTPEPart(&tpe, 0, 0, 10, 10, 100, 50, 2, 1, 0, 0xFFFFFF, 1));
    const auto v = DrawnSince(mark);
    ASSERT_EQ(v.size(), 6u);
    EXPECT_FLOAT_EQ(v[0].x, 108) << "shifted right by 4 frame pixels at scale 2";
    EXPECT_FLOAT_EQ(v[1].x, 120) << "6 of the 10 pixels lie in the cropped rectangle";
    EXPECT_FLOAT_EQ(v[0].u, 0);
    EXPECT_FLOAT_EQ(v[1].u, 6.0f / 8.0f);
}

TEST_F(TextureDraw, TpeCropOfZeroBecomesOneAndSmallAnglesDifferByFunction) {
    TexturePageEntry tpe{0, 0, 8, 8, 0, 0, 0, 8, 8, 8, int16_t(PageId(0))};
    ASSERT_TRUE(GR_Texture_DrawTPE(&tpe, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1));
    EXPECT_EQ(tpe.crop_width, 1);

    const int id = PageId(0);
    size_t mark = RingMark();
    ASSERT_TRUE(GR_Texture_Draw(id, 0, 0, 0, 0, 1, 1, 0.0005f, 0xFFFFFF, 1));
    EXPECT_FLOAT_EQ(DrawnSince(mark)[1].y, 0) << "unrotated below 0.001";
    mark = RingMark();
    ASSERT_TRUE(GR_Texture_DrawGeneral(id, 0, 0, 8, 8, 0, 0, 1, 1, 0.0005f, 0xFF, 0xFF, 0xFF, 0xFF, 1));
    EXPECT_NE(DrawnSince(mark)[1].y, 0) << "rotated from 0.0001";
}

// Corner colours packed from an alpha: NaN has no byte and draws transparent, as the draw alpha's
// setter takes it; the clamp let it through to a conversion the language leaves undefined.
TEST_F(TextureDraw, CornerAlphasOfNanAndOutOfRangeAlphasAreClamped) {
    const int id = PageId(0);
    TexturePageEntry tpe{0, 0, 8, 8, 0, 0, 8, 8, 8, 8, int16_t(id)};
    const struct {
        float alpha;
        uint32_t byte;
    } cases[] = {{NAN, 0}, {-NAN, 0}, {-2, 0}, {0.4f, 102}, {7, 255}, {INFINITY, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alpha);
        size_t mark = RingMark();
        ASSERT_TRUE(GR_Texture_DrawGeneral(id, 0, 0, 8, 8, 0, 0, 1, 1, 0, 0xFF, 0xFF, 0xFF, 0xFF, c.alpha));
        ASSERT_TRUE(GR_Texture_DrawTPEGeneral(&tpe, 0, 0, 8, 8, 0, 0, 1, 1, 0, 0xFF, 0xFF, 0xFF, 0xFF, c.alpha));
        GR_Texture_DrawTiled(id, 0, 0, 0, 0, 1, 1, false, false, 0, 0, 8, 8, 0xFF, c.alpha);
        const auto v = DrawnSince(mark);
        ASSERT_EQ(v.size(), 6u * 3);
        for (const auto& vertex : v) EXPECT_EQ(vertex.colour >> 24, c.byte);
    }
}

TEST_F(TextureDraw, TiledTpeCoversTheVisibleAreaWithBoundedTileCounts) {
    View_State().left = 0;
    View_State().top = 0;
    View_State().right = 64;
    View_State().bottom = 32;
    TexturePageEntry tpe{0, 0, 8, 8, 0, 0, 8, 8, 8, 8, int16_t(PageId(0))};
    size_t mark = RingMark();
    ASSERT_TRUE(GR_Texture_DrawTPETiled(&tpe, 0, 0, 3, 3, 1, 1, true, true, 0xFFFFFF, 1));
    EXPECT_EQ(DrawnSince(mark).size(), size_t(10 * 6 * 6)) << "(64 + 7) / 8 + 2 columns, (32 + 7) / 8 + 2 rows";

    // A frame of one pixel at a tiny scale: the count stays what the area's pixels can show.
    TexturePageEntry dot{0, 0, 1, 1, 0, 0, 1, 1, 1, 1, int16_t(PageId(0))};
    mark = RingMark();
    ASSERT_TRUE(GR_Texture_DrawTPETiled(&dot, 0, 0, 0, 0, 0.001f, 0.001f, true, true, 0xFFFFFF, 1));
    VertexBuilder_Flush();
    EXPECT_FALSE(GR_Texture_DrawTPETiled(nullptr, 0, 0, 0, 0, 1, 1, true, true, 0xFFFFFF, 1));

    // A scale that is not a number, or infinite, has no tile count: one tile, not a count converted
    // from NaN.
    for (float scale : {NAN, INFINITY, -INFINITY}) {
        mark = RingMark();
        ASSERT_TRUE(GR_Texture_DrawTPETiled(&tpe, 0, 0, 3, 3, scale, scale, true, true, 0xFFFFFF, 1));
        EXPECT_EQ(DrawnSince(mark).size(), 6u) << scale;
    }
}

}  // namespace
}  // namespace VH_UNITY_ID
