// The colour built-ins and the colour helpers of the primitives and pixel reads.
#include "runner/core/rvalue.h"
#include "runner/core/rvalue_array.h"
#include "runner/draw/colour_values.h"
#include "runner/gfx/surface_pixel_value.h"
#include "runner/shell/colour.h"
#include "tests/draw/draw_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace VH_UNITY_ID {

namespace {

using vhdraw::DrawTest;
using vhdraw::Num;
using Colours = DrawTest;

constexpr double kBlack = 0, kWhite = 0xFFFFFF;

// A colour word holds red in its low byte, then green, then blue, so the weights are 1, 256 and
// 65536. Blue is the top part and is not cut to a byte: 300 gives 300 * 65536, past 24 bits.
TEST_F(Colours, MakeAndTakeApartWithoutClamping) {
    EXPECT_EQ(Call("make_color_rgb", {Num(255), Num(255), Num(300)}).value->real, 300.0 * 65536 + 65535);
    EXPECT_EQ(Call("make_colour_rgb", {Num(1), Num(2), Num(3)}).value->real, 0x030201);
    // 300 is 0x12C, which reads back as red 0x2C and green 1.
    EXPECT_EQ(Colour_Make(300, 0, 0), 300.0) << "red overflows into green";
    EXPECT_EQ(Call("color_get_green", {Num(0x345678)}).value->real, 0x56);
    EXPECT_EQ(Call("colour_get_blue", {Num(0x345678)}).value->real, 0x34);
    EXPECT_EQ(Call("color_get_red", {Num(-1)}).value->real, 255);
}

TEST_F(Colours, HsvAndMerging) {
    // Hue, saturation and value run from 0 to 255 here, not in degrees or percent.
    EXPECT_EQ(Call("make_color_hsv", {Num(255), Num(255), Num(255)}).value->real, 255.0) << "hue 360 wraps to red";
    EXPECT_EQ(Call("make_colour_hsv", {Num(85), Num(300), Num(-5)}).value->real, 0.0) << "value clamped to 0";
    // Pure green lies at 120 degrees, and 120 / 360 * 255 is 85.
    EXPECT_EQ(Call("color_get_hue", {Num(0x00FF00)}).value->real, 85.0);
    EXPECT_EQ(Call("colour_get_saturation", {Num(0x00FF00)}).value->real, 255.0);
    // The value is the largest channel, here red at 0x80.
    EXPECT_EQ(Call("color_get_value", {Num(0x000080)}).value->real, 128.0);
    EXPECT_EQ(Call("merge_color", {Num(kBlack), Num(kWhite), Num(0.5)}).value->real, double(0x808080)) << "127.5 to even";
    EXPECT_EQ(Call("merge_colour", {Num(0x0000FF), Num(0xFF0000), Num(0)}).value->real, double(0x0000FF));
}

TEST_F(Colours, HelpersOfThePrimitives) {
    // 0.5 * 255 is 127.5 and is cut to 127, while merge_color above rounds the same 127.5 to 128.
    EXPECT_EQ(Colour_AlphaToByte(0.5f), 127u);
    EXPECT_EQ(Colour_AlphaToByte(7), 255u);
    EXPECT_EQ(Colour_AlphaToByte(-1), 0u);
    // C++ leaves the conversion of NaN to an integer undefined, so the helper has to settle on 0
    // before any cast.
    EXPECT_EQ(Colour_AlphaToByte(NAN), 0u);
    EXPECT_EQ(Colour_SetAlpha(0xAB123456u, 0x40), 0x40123456u);
    // Unlike Colour_Make, nothing carries into the next channel: 0x101 leaves 0x01.
    EXPECT_EQ(Colour_Pack(0x101, 0x202, 0x303), 0x030201u) << "only the low bytes";
    EXPECT_EQ(Colour_Lerp(0x000000, 0x0000FF, 0.25), 0x000040u) << "63.75 rounds to 64";
}

// One pixel of each surface format, as draw_getpixel_ext and surface_getpixel_ext answer it.
TEST(SurfacePixelValue, ConvertsEachFormat) {
    LocalValue v;
    uint8_t pixel[16] = {};
    const uint16_t rgba4 = 0xF00F;
    std::memcpy(pixel, &rgba4, 2);
    // Each 4-bit channel is spread over the full byte, so 0xF becomes 255 and not 240.
    EXPECT_EQ(Surface_PixelToValue(v.get(), pixel, 11), 1);
    EXPECT_EQ(v->real, double(0xFFFF0000u)) << "alpha and blue 255, green and red 0";

    const uint32_t red = 0xFF0000FFu;
    std::memcpy(pixel, &red, 4);
    EXPECT_EQ(Surface_PixelToValue(v.get(), pixel, 6), 1);
    // Read as a signed word this would be -16776961.
    EXPECT_EQ(v->real, 4278190335.0) << "an unsigned word";
    // Formats 12 and 13 read the same bytes again, and the 0xFF in the last one must not reach the
    // answer.
    EXPECT_EQ(Surface_PixelToValue(v.get(), pixel, 12), 1);
    EXPECT_EQ(v->real, 255.0);
    EXPECT_EQ(Surface_PixelToValue(v.get(), pixel, 13), 1);
    EXPECT_EQ(v->real, 255.0);

    const float rgba[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    std::memcpy(pixel, rgba, 16);
    ASSERT_EQ(Surface_PixelToValue(v.get(), pixel, 10), 1);
    ASSERT_EQ(RValue_Kind(v.get()), KIND_ARRAY);
    ASSERT_EQ(v->arr->length, 4);
    EXPECT_EQ(v->arr->elements[0].real, 0.25);
    EXPECT_EQ(v->arr->elements[1].real, 0.0) << "one channel: the others are 0";
    ASSERT_EQ(Surface_PixelToValue(v.get(), pixel, 15), 1);
    EXPECT_EQ(v->arr->elements[3].real, 1.0);

    const uint16_t halves[4] = {0x3C00, 0x3800, 0x0000, 0xC000};  // 1, 0.5, 0, -2
    // Only the first 8 bytes are replaced, which is all that four half floats take.
    std::memcpy(pixel, halves, 8);
    ASSERT_EQ(Surface_PixelToValue(v.get(), pixel, 14), 1);
    EXPECT_EQ(v->arr->elements[1].real, 0.5);
    EXPECT_EQ(v->arr->elements[3].real, -2.0);
    ASSERT_EQ(Surface_PixelToValue(v.get(), pixel, 9), 1);
    EXPECT_EQ(v->arr->elements[0].real, 1.0);

    // A format that is not handled answers -1 and still overwrites the value: the array from the
    // call before gives way to the number 0.
    EXPECT_EQ(Surface_PixelToValue(v.get(), pixel, 3), -1);
    EXPECT_EQ(RValue_Kind(v.get()), KIND_NUMBER);
    EXPECT_EQ(v->real, 0.0);
}

}  // namespace
}  // namespace VH_UNITY_ID
