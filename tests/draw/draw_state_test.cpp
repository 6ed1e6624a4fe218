// The draw colour, alpha, circle precision, corner ids, depth and switches, as game code sets them.
#include "runner/core/draw_state.h"
#include "runner/draw/circle_table.h"
#include "runner/draw/draw_state.h"
#include "runner/shell/main_loop.h"
#include "tests/draw/draw_fixture.h"
#include "runner/core/core_state.h"

#include <gtest/gtest.h>

#include <cmath>

namespace VH_UNITY_ID {

namespace {

using vhdraw::DrawTest;
using vhdraw::Num;
using DrawState_ = DrawTest;

// Only the packed word's top byte holds alpha, so what is read back is the stored byte over 255,
// not the number that was set.
TEST_F(DrawState_, AlphaIsClampedIntoTheColourWordAndColourKeepsIt) {
    EXPECT_EQ(GR_Draw_GetColour(), 0xFF000000u) << "black, opaque";
    Call("draw_set_alpha", {Num(1.5)});
    EXPECT_EQ(Core_State().draw.AlphaByte(), 255u);
    Call("draw_set_alpha", {Num(-1)});
    EXPECT_EQ(Core_State().draw.AlphaByte(), 0u);
    EXPECT_EQ(Call("draw_get_alpha").value->real, 0.0);

    // 0.5 * 255 is 127.5, which truncates to 127 (0x7F). Setting the colour afterwards replaces
    // the low three bytes only, hence 0x7F123456 and an alpha that reads back as about 0.498.
    Call("draw_set_alpha", {Num(0.5)});
    Call("draw_set_colour", {Num(0xFF123456)});
    EXPECT_EQ(GR_Draw_GetColour(), 0x7F123456u) << "the colour's own top byte is dropped; alpha truncates to 127";
    EXPECT_EQ(Call("draw_get_color").value->real, double(0x123456));
    EXPECT_NEAR(Call("draw_get_alpha").value->real, 127.0 / 255, 1e-6);
}

TEST_F(DrawState_, CirclePrecisionIsAMultipleOfFourFromFourTo64) {
    // Below the range gives 4 and above it 64; in between the number is rounded down to a multiple
    // of four, so 30 becomes 28.
    const struct {
        int asked, stored;
    } cases[] = {{3, 4}, {-7, 4}, {30, 28}, {64, 64}, {100, 64}, {24, 24}};
    for (const auto& c : cases) {
        Call("draw_set_circle_precision", {Num(c.asked)});
        EXPECT_EQ(Call("draw_get_circle_precision").value->real, c.stored) << c.asked;
        const CircleTable t = GR_Draw_GetCircleTable();
        // The table runs from entry 0 to entry precision inclusive. Because precision divides by
        // four, a quarter turn falls exactly on an entry: for 28 steps it is entry 7.
        EXPECT_FLOAT_EQ(t.cos[t.precision / 4 * 0], 1.0f);
        EXPECT_NEAR(t.cos[t.precision], 1.0f, 1e-6) << "the last step closes the circle";
        EXPECT_NEAR(t.sin[t.precision / 4], 1.0f, 1e-6) << "a quarter turn";
    }
}

TEST_F(DrawState_, WhiteQuadsAreKeptPerAlphaAndCornersAreNumberedInCornerIdMode) {
    const uint32_t* q = GR_Colour_MakeQuad(0xFFFFFF, 0.5f);
    EXPECT_EQ(q[0], 0x7FFFFFFFu) << "alpha byte 127, truncated";
    // The returned pointer is the draw state's own array, so the words behind q change when the
    // white quad is refilled.
    EXPECT_EQ(q, Core_State().draw.whiteQuad);
    Core_State().draw.whiteQuad[0] = 0x12345678u;  // a refill would overwrite this
    EXPECT_EQ(GR_Colour_MakeQuad(0xFFFFFF, 0.50005f)[0], 0x12345678u) << "within 0.0001: the kept quad";
    EXPECT_EQ(GR_Colour_MakeQuad(0xFFFFFF, 1.0f)[0], 0xFFFFFFFFu);

    Call("shader_enable_corner_id", {Num(1)});
    // Corner ids take over bits 0 and 16 of the colour. Both are cleared first (0x808081 becomes
    // 0x808080), then corner 1 sets bit 0, corner 2 bit 16 and corner 3 both.
    q = GR_Colour_MakeQuad(0x808081, 1.0f);
    const uint32_t c = 0xFF808080u;
    EXPECT_EQ(q[0], c);
    EXPECT_EQ(q[1], c + 1);
    EXPECT_EQ(q[2], c + 0x10000);
    EXPECT_EQ(q[3], 0xFF808081u | 0x10001u);
    // The same white and alpha were filled without ids just before the mode went on. Getting
    // 0xFFFEFFFE shows that this untagged quad is not handed out again.
    q = GR_Colour_MakeQuad(0xFFFFFF, 1.0f);
    EXPECT_EQ(q[0], 0xFFFEFFFEu);
    EXPECT_EQ(q[3], 0xFFFFFFFFu);
    EXPECT_EQ(GR_Colour_TagCorner(0xFFFFFFFFu, 2), 0xFFFFFFFEu) << "colours packed by texture drawing too";
    Call("shader_enable_corner_id", {Num(0)});
    EXPECT_EQ(GR_Colour_MakeQuad(0x808081, 2.0f)[1], 0xFF808081u) << "alpha above 1 is 255; no corner ids";
}

TEST_F(DrawState_, DepthIsClampedWhenSetForDrawing) {
    Graphics_SetDepth(-20000);
    EXPECT_EQ(Core_State().draw.depth, -16000.0f);
    Graphics_SetDepth(250.5f);
    EXPECT_EQ(Core_State().draw.depth, 250.5f);
}

TEST_F(DrawState_, SwitchesOfVectorAndSkeletonDrawing) {
    // The level starts at 1 and is held between 0 and 1: 3 reads back as 1, -1 as 0, and 0.25 is
    // kept.
    EXPECT_EQ(Call("draw_get_swf_aa_level").value->real, 1.0);
    Call("draw_set_swf_aa_level", {Num(3)});
    EXPECT_EQ(Call("draw_get_swf_aa_level").value->real, 1.0);
    Call("draw_set_swf_aa_level", {Num(-1)});
    EXPECT_EQ(Call("draw_get_swf_aa_level").value->real, 0.0);
    Call("draw_set_swf_aa_level", {Num(0.25)});
    EXPECT_EQ(Call("draw_get_swf_aa_level").value->real, 0.25);

    EXPECT_EQ(Call("draw_get_enable_skeleton_blendmodes").value->real, 0.0);
    // The setter returns -1 even when it succeeds, so the new state has to be read through the
    // getter.
    EXPECT_EQ(Call("draw_enable_skeleton_blendmodes", {Num(1)}).value->real, -1.0);
    EXPECT_EQ(Call("draw_get_enable_skeleton_blendmodes").value->real, 1.0);
}

TEST_F(DrawState_, DrawEventSwitchIsTheFrameLoopsDrawHook) {
    ASSERT_NE(Run_Hooks().drawEnabled, nullptr);
    EXPECT_TRUE(Run_Hooks().drawEnabled());
    EXPECT_TRUE(Call("draw_enable_drawevent", {Num(0)}).IsUndefined());
    EXPECT_FALSE(Run_Hooks().drawEnabled());
    Call("draw_enable_drawevent", {Num(1)});
    EXPECT_TRUE(Run_Hooks().drawEnabled());
}

}  // namespace
}  // namespace VH_UNITY_ID
