// Shapes as game code draws them: the vertices each built-in hands to the batcher.
#include "runner/core/draw_state.h"
#include "tests/support/path_test_util.h"
#include "runner/gfx/d3d_display.h"
#include "runner/shell/colour.h"
#include "tests/draw/draw_fixture.h"
#include "runner/core/core_state.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace VH_UNITY_ID {

namespace {

using vhdraw::DrawTest;
using vhdraw::Emitted;
using vhdraw::Num;
using Shapes = DrawTest;

// Calls the shape built-ins and checks the kind, vertex count, positions and colours of the draws
// that Take returns in call order. Filled shapes come out as triangle lists, and outlines as line
// strips, for rectangles with a point list for the corners. Circles, lines, arrows and points are
// shifted by a pixel offset of 1, while rectangles extend their far edges instead. Precision,
// alpha and depth are read when a shape is called, so the order of setters and shapes within a
// test matters.
constexpr int kPointList = 1, kLineList = 2, kLineStrip = 3, kTriangleList = 4;

LocalValue N(double d) { return Num(d); }

TEST_F(Shapes, CirclesStepByThePrecision) {
    // The last argument picks fill (0) or outline (1). At the precision in force here, 24, the
    // fill is 24 triangles or 72 vertices, and the outline is 24 steps plus the vertex that closes
    // it, 25.
    Call("draw_circle", {N(50), N(50), N(10), N(0)});
    Call("draw_circle", {N(50), N(50), N(10), N(1)});
    const auto e = Take();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].kind, kTriangleList);
    EXPECT_EQ(e[0].count, 72);
    EXPECT_EQ(e[0].layout, 16);
    EXPECT_EQ(e[0].texture, GR_D3D_Display().whiteTexture);
    EXPECT_FLOAT_EQ(e[0].V16(0).x, 51) << "the centre, with the pixel offset";
    EXPECT_FLOAT_EQ(e[0].V16(1).x, 61) << "rim step 0";
    EXPECT_EQ(e[1].kind, kLineStrip);
    EXPECT_EQ(e[1].count, 25);

    Call("draw_set_circle_precision", {N(8)});
    // The box 0..20 by 0..10 has its centre at (10, 5). With the offset of 1 the centre lies at
    // (11, 6) and the first rim point at x 10 + 10 + 1 = 21. Eight triangles make the 24 vertices.
    Call("draw_ellipse_colour", {N(0), N(0), N(20), N(10), N(0x0000FF), N(0x00FF00), N(0)});
    const Emitted ellipse = Take()[0];
    EXPECT_EQ(ellipse.count, 24);
    EXPECT_EQ(ellipse.V16(0).colour, 0xFF0000FFu) << "centre colour with the draw alpha";
    EXPECT_EQ(ellipse.V16(1).colour, 0xFF00FF00u);
    EXPECT_FLOAT_EQ(ellipse.V16(1).x, 21);
    EXPECT_FLOAT_EQ(ellipse.V16(0).y, 6);
}

TEST_F(Shapes, RectanglesCoverTheirLastPixelRowAndColumn) {
    Call("draw_set_alpha", {N(0.5)});
    // The near edges stay at 0 and the far ones land on 10 + 1 + 0.01 = 11.01, so pixel 10 is
    // covered in both directions.
    Call("draw_rectangle", {N(0), N(0), N(10), N(10), N(0)});
    Emitted filled = Take()[0];
    EXPECT_EQ(filled.kind, kTriangleList);
    ASSERT_EQ(filled.count, 6);
    // The bounds start inverted, so the first vertex sets all four, and the check does not depend
    // on the order of the corners.
    float minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    for (int i = 0; i < 6; ++i) {
        minX = std::min(minX, filled.V24(i).x), maxX = std::max(maxX, filled.V24(i).x);
        minY = std::min(minY, filled.V24(i).y), maxY = std::max(maxY, filled.V24(i).y);
        EXPECT_EQ(filled.V24(i).colour, 0x7F000000u);
    }
    EXPECT_FLOAT_EQ(minX, 0);
    EXPECT_FLOAT_EQ(maxX, 11.01f);
    EXPECT_FLOAT_EQ(minY, 0);
    EXPECT_FLOAT_EQ(maxY, 11.01f);

    // The corners are given backwards. 1 is added to x2 and y2 before the sides are sorted: 10.5 +
    // 1 = 11.5 is less than 20, and 1 + 1 = 2 is less than 5. The extra 0.01 goes to a far edge
    // that is a whole number, hence 20.01 and 5.01.
    Call("draw_rectangle_colour", {N(20), N(5), N(10.5), N(1), N(1), N(2), N(3), N(4), N(1)});
    const auto outline = Take();
    ASSERT_EQ(outline.size(), 2u);
    EXPECT_EQ(outline[0].kind, kLineStrip);
    EXPECT_EQ(outline[0].count, 5);
    EXPECT_EQ(outline[1].kind, kPointList);
    EXPECT_EQ(outline[1].count, 4);
    EXPECT_FLOAT_EQ(outline[0].V24(0).x, 11.5f) << "x2 + 1 swapped to the left";
    EXPECT_FLOAT_EQ(outline[0].V24(1).x, 20.01f) << "x1 became the right edge: no offset, but whole";
    EXPECT_FLOAT_EQ(outline[0].V24(0).y, 2) << "y2 + 1 is the top";
    EXPECT_FLOAT_EQ(outline[0].V24(2).y, 5.01f);
    EXPECT_EQ(outline[0].V24(3).colour, 0x7F000004u);
    EXPECT_EQ(outline[0].V24(4).colour, 0x7F000001u) << "closes on the first corner";
}

TEST_F(Shapes, RoundRectangleOutlineFlagsReadDifferently) {
    // 0.25 lies between the two thresholds, so the same flag value gives an outline here and a
    // filled shape in the next call.
    Call("draw_roundrect_ext", {N(0), N(0), N(40), N(20), N(8), N(8), N(0.25)});
    Call("draw_roundrect", {N(0), N(0), N(40), N(20), N(0.25)});
    const auto e = Take();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].kind, kLineStrip) << "above 0: an outline";
    // The rim has 28 points, 4 more than the precision. The outline repeats the first one to
    // close, 29 in all, and the fill takes one triangle for each rim point, 3 * 28 = 84 vertices.
    EXPECT_EQ(e[0].count, 24 + 5);
    EXPECT_EQ(e[1].kind, kTriangleList) << "not above 0.5: filled";
    EXPECT_EQ(e[1].count, 3 * 24 + 12);
    // The rim closes where it started.
    EXPECT_FLOAT_EQ(e[0].V24(0).x, e[0].V24(28).x);
    EXPECT_FLOAT_EQ(e[0].V24(0).y, e[0].V24(28).y);
    EXPECT_FLOAT_EQ(e[1].V24(0).x, 21.005f) << "centre of 0..40.01 plus the offset";
}

TEST_F(Shapes, HealthBarFillsWithTheMixOfItsColours) {
    const double back = 0x111111, min = 0x0000FF, max = 0x00FF00;
    // The colour is mixed in two halves around mid, the even mix of min and max. 75 lies in the
    // upper half, (75 - 50) / 50 = 0.5 of the way from mid to max.
    Call("draw_healthbar", {N(0), N(0), N(100), N(10), N(75), N(back), N(min), N(max), N(0), N(1), N(1)});
    const auto e = Take();
    ASSERT_EQ(e.size(), 6u) << "back, its border (strip and points), the bar, its border";
    const uint32_t mid = Colour_Merge(0x0000FF, 0x00FF00, 0.5);
    EXPECT_EQ(e[3].V24(0).colour, Colour_Lerp(mid, 0x00FF00, 0.5) | 0xFF000000u);
    EXPECT_EQ(e[1].V24(0).colour, 0xFF000000u) << "black border";
    // 75 percent of the width of 100 is 75, and the far edge of a rectangle adds 1 and 0.01.
    EXPECT_FLOAT_EQ(e[3].V24(1).x, 76.01f) << "grows to the right by 75%";

    // An amount below 0 gives an empty bar, and with the back and border flags at 0 as well no
    // draw is left.
    Call("draw_healthbar", {N(0), N(0), N(100), N(10), N(-5), N(back), N(min), N(max), N(1), N(0), N(0)});
    EXPECT_TRUE(Take().empty()) << "nothing shown, nothing filled";
    // Growing from the right, 20 percent starts at 100 - 20 = 80. The amount lies in the lower
    // half of the colours, 20 / 50 = 0.4 of the way from min to mid.
    Call("draw_healthbar", {N(0), N(0), N(100), N(10), N(20), N(back), N(min), N(max), N(1), N(0), N(0)});
    const Emitted fromRight = Take()[0];
    EXPECT_FLOAT_EQ(fromRight.V24(0).x, 80) << "direction 1 grows from the right";
    EXPECT_EQ(fromRight.V24(0).colour, Colour_Lerp(min, mid, 0.4) | 0xFF000000u);
}

TEST_F(Shapes, LinesArrowsAndDegenerateShapes) {
    // Width 4 puts the long sides 2 away from the line, and the offset of 1 turns +2 and -2 into 3
    // and -1.
    Call("draw_line_width_colour", {N(0), N(0), N(10), N(0), N(4), N(0x0000FF), N(0x00FF00)});
    Emitted thick = Take()[0];
    EXPECT_EQ(thick.kind, kTriangleList);
    EXPECT_EQ(thick.count, 6);
    EXPECT_FLOAT_EQ(thick.V16(0).y, 3) << "half the width below, plus the offset";
    EXPECT_FLOAT_EQ(thick.V16(2).y, -1);
    EXPECT_EQ(thick.V16(0).colour, 0xFF0000FFu);
    EXPECT_EQ(thick.V16(1).colour, 0xFF00FF00u);

    Call("draw_line_width", {N(5), N(5), N(5), N(5), N(3)});
    Call("draw_arrow", {N(5), N(5), N(5), N(5), N(3)});
    EXPECT_TRUE(Take().empty()) << "length 0 draws nothing";

    // The head reaches 12 back from the tip, 30 - 12 + 1 = 19. Its base corner lies 12 / 3 = 4 off
    // the line, which the offset makes 5.
    Call("draw_arrow", {N(0), N(0), N(30), N(0), N(12)});
    const auto arrow = Take();
    ASSERT_EQ(arrow.size(), 2u);
    EXPECT_EQ(arrow[0].kind, kLineList);
    EXPECT_EQ(arrow[1].kind, kTriangleList);
    EXPECT_FLOAT_EQ(arrow[1].V24(1).x, 31) << "the tip";
    EXPECT_FLOAT_EQ(arrow[1].V24(0).x, 19);
    EXPECT_FLOAT_EQ(arrow[1].V24(0).y, 5);

    Call("draw_triangle", {N(0), N(0), N(4), N(0), N(0), N(4), N(0.25)});
    const Emitted triangle = Take()[0];
    EXPECT_EQ(triangle.kind, kLineStrip) << "draw_triangle reads its outline as a real above 0";
    // Three corners, then the first one again to close the strip.
    EXPECT_EQ(triangle.count, 4);

    Call("draw_button", {N(0), N(0), N(20), N(20), N(1)});
    const auto button = Take();
    ASSERT_EQ(button.size(), 3u);
    EXPECT_EQ(button[0].V24(0).colour, 0xFFFFFFFFu);
    EXPECT_EQ(button[1].V24(0).colour, 0xFF808080u);
    EXPECT_FLOAT_EQ(button[2].V24(0).x, 2);
}

TEST_F(Shapes, PathsAreSampledAlongTheirLength) {
    // Open, 60 long: round(60 / 4) vertices at k / 15 of the length.
    vhtest::SetPath(3, {{0, 0}, {40, 0}, {40, 20}});
    // The last sample, k = 14, lies at 56 of 60: past the first leg of 40 and 16 down the second.
    // That is (40, 16), moved by (100, 200) to (140, 216), so an open path stops short of its end
    // point.
    Call("draw_path", {N(3), N(100), N(200), N(0)});
    Emitted shifted = Take()[0];
    EXPECT_EQ(shifted.kind, kLineStrip);
    ASSERT_EQ(shifted.count, 15);
    EXPECT_FLOAT_EQ(shifted.V16(0).x, 100);
    EXPECT_FLOAT_EQ(shifted.V16(14).x, 140);
    EXPECT_FLOAT_EQ(shifted.V16(14).y, 216);
    Call("draw_path", {N(3), N(100), N(200), N(1)});
    EXPECT_FLOAT_EQ(Take()[0].V16(0).x, 0) << "absolute: where the path lies";

    // Closed, 400 long: one vertex more.
    vhtest::SetPath(4, {{50, 50}, {150, 50}, {150, 150}, {50, 150}}, nullptr, true);
    // 400 / 4 = 100 samples, and one more that closes the loop. Without the absolute flag the path
    // is moved so that its own start, (50, 50), lands on the given point; the point is not simply
    // added.
    Call("draw_path", {N(4), N(10), N(20), N(0)});
    const Emitted closed = Take()[0];
    ASSERT_EQ(closed.count, 101);
    EXPECT_FLOAT_EQ(closed.V16(0).x, 10);
    EXPECT_FLOAT_EQ(closed.V16(0).y, 20);
    Call("draw_path", {N(4), N(10), N(20), N(1)});
    EXPECT_FLOAT_EQ(Take()[0].V16(0).x, 50) << "absolute: where the path lies";

    vhtest::SetPath(5, {{0, 0}, {1, 0}});
    Call("draw_path", {N(5), N(0), N(0), N(0)});
    EXPECT_TRUE(Take().empty()) << "round(0.25) vertices: nothing drawn";
    EXPECT_EQ(Call("draw_path", {N(9), N(0), N(0), N(0)}).error, "Trying to drawn non-existing path.");
    EXPECT_TRUE(Take().empty());
    Path_FreeAll();
}

TEST_F(Shapes, VerticesTakeTheDrawingDepth) {
    Core_State().draw.depth = -250;
    Call("draw_point_colour", {N(3), N(4), N(0xABCDEF)});
    // The point before this is already recorded with full alpha, so the change reaches the line
    // alone.
    Call("draw_set_alpha", {N(0)});
    Call("draw_line_colour", {N(0), N(0), N(1), N(1), N(0x0000FF), N(0x00FF00)});
    const auto e = Take();
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].kind, kPointList);
    EXPECT_FLOAT_EQ(e[0].V16(0).z, -250);
    EXPECT_FLOAT_EQ(e[0].V16(0).x, 4);
    EXPECT_EQ(e[0].V16(0).colour, 0xFFABCDEFu);
    EXPECT_EQ(e[1].V16(1).colour, 0x0000FF00u) << "alpha 0 applies to given colours";
}

}  // namespace
}  // namespace VH_UNITY_ID
