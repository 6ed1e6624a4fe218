// Text on the GL device under the offscreen driver: a plain glyph in the draw colour, and a
// tool-written SDF font drawn through the effect shader with an outline around its core.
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

}  // namespace
