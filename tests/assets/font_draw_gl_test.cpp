// Text on the GL device under the offscreen driver: a plain glyph in the draw colour, and a
// tool-written SDF font drawn through the effect shader with an outline around its core.
#include <algorithm>
#include <string>
#include <utility>

#include "runner/assets/font_sdf_pass.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/state_objects.h"
#include "runner/gfx/view.h"
#include "tests/assets/font_draw_data.h"

namespace VH_UNITY_ID {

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
    // The SDF font, its effects on: a red core with a green outline.
    FontEffects& UseRedCoreGreenOutline() {
        Call("draw_set_font", {1.0});
        FontEffects& e = Sdf()->effects;
        e.enabled = true;
        e.thickness = 0;
        e.coreColour = 0x0000FF;
        e.outlineEnabled = true;
        e.outlineDistance = 2;
        e.outlineColour = 0x00FF00;
        return e;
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
    UseRedCoreGreenOutline();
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

// The frames after the first warm every SDF pass up in a throwaway target, whatever effects the fonts
// have then (a game gives a font its effects right before it draws with them, as the first start's
// language room does): the frame and the pass state are left as they were, and the text drawn after
// shows its core, outline and shadow.
class SdfWarmUp : public TextGl, public ::testing::WithParamInterface<bool> {};

TEST_P(SdfWarmUp, AfterTheFirstPresentsItWarmsEveryPassAndLeavesTheFrameAndTheTextRight) {
    const bool effectsAtFirstPresents = GetParam();
    FontEffects& e = UseRedCoreGreenOutline();
    e.dropShadowEnabled = true;
    e.dropShadowColour = 0x00FF00;
    e.dropShadowOffsetX = -1;
    e.enabled = effectsAtFirstPresents;
    const uint32_t magBefore = GR_D3D_StateShadow().block.samplers[0].magfilter;
    int warmedBatches = 0;
    for (int present = 1; present <= 4; ++present) {
        GR_D3D_EndFrame(true);
        warmedBatches += VertexBuilder_Stats().batches;  // drawn after the present, before the next frame
        GR_D3D_BeginFrame();
        GR_D3D_Clear(0xFF000000u, 1.0f, 0, 1);
    }
    EXPECT_GE(warmedBatches, 3) << "the shadow, the effect and the plain pass were warmed up";
    EXPECT_EQ(Shader_Current(), nullptr);
    EXPECT_EQ(Font_SDFPassMode(), -1);
    EXPECT_EQ(GR_D3D_StateShadow().block.samplers[0].magfilter, magBefore);
    e.enabled = true;
    Call("draw_set_colour", {double(0xFFFFFF)});
    Call("draw_text", {4.0, 0.0, "H"});
    int red = 0, green = 0;
    Count(&red, &green);
    EXPECT_GT(red, 10) << "the core";
    EXPECT_GT(green, 10) << "the outline and the shadow";
}

INSTANTIATE_TEST_SUITE_P(FontEffects, SdfWarmUp, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("OnAtTheFirstPresents") : std::string("GivenOnlyLater");
                         });

// Scaled SDF text has soft edges: wherever a row or column of the read-back goes from background to
// the glyph's core, some pixel in between has an intermediate level (no stair step), at every scale.
// The field's own rounding leaves at most a pixel where a stem meets the bar at 1x; point sampling
// steps a quarter to a half of the crossings.
TEST_F(TextGl, AScaledSdfGlyphHasIntermediateAlphaAlongItsWholeEdge) {
    Call("draw_set_font", {1.0});
    Call("draw_set_colour", {double(0x0000FF)});
    for (double scale : {1.0, 2.5, 4.0}) {
        GR_D3D_Clear(0xFF000000u, 1.0f, 0, 1);
        Call("draw_text_transformed", {1.3, 0.7, "H", scale, scale, 0.0});
        VertexBuilder_Flush();
        const std::vector<uint32_t> px = ReadFrame();
        auto red = [&](int x, int y) { return int(px[size_t(y * kWidth + x)] & 0xFF); };
        int steps = 0, soft = 0, crossings = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                soft += red(x, y) > 25 && red(x, y) < 230;
                for (auto [nx, ny] : {std::pair{x + 1, y}, std::pair{x, y + 1}}) {
                    if (nx >= kWidth || ny >= kHeight) continue;
                    const int a = red(x, y), b = red(nx, ny);
                    crossings += (a < 128) != (b < 128);
                    steps += (a <= 25 && b >= 230) || (a >= 230 && b <= 25);

                }
            }
        EXPECT_GT(crossings, 8) << "scale " << scale;
        EXPECT_LE(steps * 100, crossings * 2) << "scale " << scale << ": " << steps << " hard steps among " << crossings << " edge crossings";
        EXPECT_GE(soft, crossings / 4) << "scale " << scale;
    }
}

// The outline and the drop shadow are bands of the distance field: drawn larger, they grow with the
// glyph rather than keeping a pixel width or vanishing into the edge smoothing.
TEST_F(TextGl, TheOutlineAndShadowGrowWithTheScale) {
    Call("draw_set_font", {1.0});
    Call("draw_set_colour", {double(0xFFFFFF)});
    FontEffects& e = Sdf()->effects;
    e.enabled = true;
    e.coreColour = 0x0000FF;
    e.outlineColour = 0x00FF00;
    e.dropShadowColour = 0x00FF00;
    e.dropShadowOffsetX = -1.5;
    // The green left of the left stem, in pixels, on the middle row of those that reach the core.
    auto band = [&](double scale) {
        GR_D3D_Clear(0xFF000000u, 1.0f, 0, 1);
        Call("draw_text_transformed", {6.0, 0.0, "H", scale, scale, 0.0});
        VertexBuilder_Flush();
        const std::vector<uint32_t> px = ReadFrame();
        std::vector<double> rows;
        for (int y = 0; y < kHeight; ++y) {
            double green = 0;
            for (int x = 0; x < kWidth; ++x) {
                const uint32_t p = px[size_t(y * kWidth + x)];
                if ((p & 0xFF) > 128) {
                    rows.push_back(green);
                    break;
                }
                green += double((p >> 8) & 0xFF) / 255.0;
            }
        }
        if (rows.empty()) return 0.0;
        std::nth_element(rows.begin(), rows.begin() + std::ptrdiff_t(rows.size() / 2), rows.end());
        return rows[rows.size() / 2];
    };
    struct Case {
        const char* name;
        bool outline, shadow;
    } cases[] = {{"outline", true, false}, {"shadow", false, true}};
    for (const Case& c : cases) {
        e.outlineEnabled = c.outline, e.outlineDistance = 2;
        e.dropShadowEnabled = c.shadow, e.dropShadowSoftness = 2;
        const double one = band(1.0), twoAndAHalf = band(2.5);
        EXPECT_GT(one, 1.0) << c.name;
        EXPECT_NEAR(twoAndAHalf / one, 2.5, 0.6) << c.name << ": " << one << " then " << twoAndAHalf << " pixels";
    }
}

}  // namespace
}  // namespace VH_UNITY_ID
