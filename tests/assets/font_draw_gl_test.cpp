// Text on the GL device under the offscreen driver: a plain glyph in the draw colour, and a
// tool-written SDF font drawn through the effect shader with an outline around its core.
#include <algorithm>

#include "runner/gfx/d3d_display.h"
#include "runner/gfx/state_objects.h"
#include "runner/gfx/view.h"
#include "tests/assets/font_draw_data.h"

namespace {

using fonttest::Call;

class TextGl : public fonttest::TextData<vhgfx::GlDisplayTest> {
protected:
    void SetUp() override {
        TextData::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        GR_D3D_BeginFrame();
        GR_D3D_Clear(0xFF000000u, 1.0f, 0, 1);
        GR_D3D_SetDefaultView(0, 0, float(kWidth), float(kHeight), 0);
    }
    void TearDown() override {
        GR_D3D_EndFrame(false);
        TextData::TearDown();
    }
    // Pixels that are mostly one channel: red, green.
    void Count(int* red, int* green) {
        VertexBuilder_Flush();
        *red = *green = 0;
        for (uint32_t p : ReadFrame()) {
            const int r = int(p & 0xFF), g = int((p >> 8) & 0xFF), b = int((p >> 16) & 0xFF);
            *red += r > 160 && g < 60 && b < 60;
            *green += g > 160 && r < 60 && b < 60;
        }
    }
};

TEST_F(TextGl, APlainGlyphShowsInTheDrawColour) {
    Call("draw_set_colour", {double(0x0000FF)});
    Call("draw_text", {4.0, 4.0, "H"});
    int red = 0, green = 0;
    Count(&red, &green);
    EXPECT_GT(red, 10);
    EXPECT_EQ(green, 0);
}

TEST_F(TextGl, AnSdfGlyphWithAnOutlineShowsOutlineAroundCore) {
    Call("draw_set_font", {1.0});
    FontEffects& e = Sdf()->effects;
    e.enabled = true;
    e.thickness = 0;
    e.coreColour = 0x0000FF;
    e.outlineEnabled = true;
    e.outlineDistance = 2;
    e.outlineColour = 0x00FF00;
    Call("draw_set_colour", {double(0xFFFFFF)});
    Call("draw_text", {2.0, 0.0, "H"});
    int red = 0, green = 0;
    Count(&red, &green);
    EXPECT_GT(red, 10) << "the core";
    EXPECT_GT(green, 10) << "the outline";
    // Along a row through the glyph's bar, green comes before the first red.
    const std::vector<uint32_t> px = ReadFrame();
    bool ordered = false;
    for (int y = 0; y < kHeight && !ordered; ++y) {
        int firstGreen = -1, firstRed = -1;
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t p = px[size_t(y * kWidth + x)];
            const int r = int(p & 0xFF), g = int((p >> 8) & 0xFF);
            if (firstGreen < 0 && g > 160 && r < 60) firstGreen = x;
            if (firstRed < 0 && r > 160 && g < 60) firstRed = x;
        }
        ordered = firstGreen >= 0 && firstRed > firstGreen;
    }
    EXPECT_TRUE(ordered);
}

// Scaled up, an SDF glyph's edge stays smooth: the distance field is filtered between texels, so
// the edge is a ramp of one pixel all along, not blocks of whole texels. Counted on the top-left of
// an "O" at 1x, 2.5x and 4x: few steps from background to core with no pixel in between (an edge
// can fall on a pixel boundary), and hardly any 2 x 2 block of one value in between (a texel
// sampled as a whole, scaled up).
TEST_F(TextGl, AnSdfGlyphScaledUpHasASmoothEdgeAllAlong) {
    Call("draw_set_font", {1.0});
    Call("draw_set_colour", {double(0xFFFFFF)});
    for (double scale : {1.0, 2.5, 4.0}) {
        GR_D3D_Clear(0xFF000000u, 1.0f, 0, 1);
        Call("draw_text_transformed", {1.0, 1.0, "O", scale, scale, 0.0});
        VertexBuilder_Flush();
        const std::vector<uint32_t> px = ReadFrame();
        auto level = [&](int x, int y) { return int(px[size_t(y * kWidth + x)] & 0xFF); };
        auto between = [](int v) { return v > 8 && v < 247; };
        int edges = 0, stairs = 0, ramp = 0, blocks = 0;
        for (bool rows : {true, false})
            for (int a = 0; a < kHeight; ++a) {
                int from = -1;  // the side of the last pixel fully outside or inside
                bool passed = false;
                for (int b = 0; b < kWidth; ++b) {
                    const int v = rows ? level(b, a) : level(a, b);
                    if (between(v)) {
                        passed = true;
                        continue;
                    }
                    const int side = v >= 247;
                    if (from >= 0 && side != from) ++edges, stairs += !passed;
                    from = side, passed = false;
                }
            }
        for (int y = 0; y + 1 < kHeight; ++y)
            for (int x = 0; x + 1 < kWidth; ++x) {
                const int v = level(x, y);
                if (!between(v)) continue;
                ++ramp;
                blocks += v == level(x + 1, y) && v == level(x, y + 1) && v == level(x + 1, y + 1);
            }
        EXPECT_GT(edges, 8) << scale;
        EXPECT_LE(stairs, edges / 10) << "hard steps at " << scale << "x, of " << edges << " edges";
        EXPECT_LE(blocks, ramp / 20) << "blocks of one value at " << scale << "x, of " << ramp << " edge pixels";
    }
}

// Scaled, the outline keeps its width in the font's pixels: twice as wide on screen at 2x, as the
// distance field is filtered and the band taken from the field itself.
TEST_F(TextGl, AnSdfOutlineScalesWithTheGlyph) {
    Call("draw_set_font", {1.0});
    FontEffects& e = Sdf()->effects;
    e.enabled = true;
    e.thickness = 0;
    e.coreColour = 0x0000FF;
    e.outlineEnabled = true;
    e.outlineDistance = 2;
    e.outlineColour = 0x00FF00;
    Call("draw_set_colour", {double(0xFFFFFF)});
    // The outline left of the "I"'s stem: its widest run of green before red, over the rows.
    auto outline = [&](double scale) {
        GR_D3D_Clear(0xFF000000u, 1.0f, 0, 1);
        Call("draw_text_transformed", {2.0, 0.0, "I", scale, scale, 0.0});
        VertexBuilder_Flush();
        const std::vector<uint32_t> px = ReadFrame();
        int widest = 0;
        for (int y = 0; y < kHeight; ++y) {
            int green = 0;
            bool stem = false;
            for (int x = 0; x < kWidth && !stem; ++x) {
                const uint32_t p = px[size_t(y * kWidth + x)];
                const int r = int(p & 0xFF), g = int((p >> 8) & 0xFF);
                stem = r > 128 && r > g;
                green += !stem && g > 128 && g >= r;
            }
            if (stem) widest = std::max(widest, green);
        }
        return widest;
    };
    const int one = outline(1.0), two = outline(2.0);
    EXPECT_GE(one, 1);
    EXPECT_NEAR(two, 2 * one, 1) << one << " then " << two;
}

}  // namespace
