// Shapes and pixel reads on the GL device under the offscreen driver: real pixels.
#include "runner/core/builtin_table.h"
#include "runner/core/draw_state.h"
#include "runner/core/runtime_errors.h"
#include "runner/draw/graphics_builtins.h"
#include "runner/gfx/d3d_display.h"
#include "tests/draw/draw_fixture.h"

#include <gtest/gtest.h>

namespace VH_UNITY_ID {

namespace {

using vhgfx::CallBuiltin;
using vhgfx::Num;

// Draws through the drawing built-ins, called by name, and reads single pixels back the same way.
// The steps of the test build on each other: a clear resets the target, and the circle is drawn
// over what the rectangle left.
class DrawGl : public vhdraw::DrawGlTest {
protected:
    static double Pixel(const char* name, int x, int y) { return CallBuiltin(name, {Num(x), Num(y)}).value->real; }
};

TEST_F(DrawGl, GetPixelReadsWhatShapesAndClearsDrew) {
    CallBuiltin("draw_clear", {Num(0x0000FF)});
    EXPECT_EQ(Pixel("draw_getpixel", 5, 5), 255.0) << "opaque red without its alpha";
    // The ext read keeps the alpha in the top byte: 0xFF0000FF is 4278190080 + 255.
    EXPECT_EQ(Pixel("draw_getpixel_ext", 5, 5), 4278190335.0);

    CallBuiltin("draw_clear", {Num(0)});
    CallBuiltin("draw_set_colour", {Num(0x00FF00)});
    CallBuiltin("draw_rectangle", {Num(0), Num(0), Num(31), Num(3), Num(0)});
    EXPECT_EQ(Pixel("draw_getpixel", 10, 2), double(0x00FF00)) << "the top rows, where the room has them";
    EXPECT_EQ(Pixel("draw_getpixel", 10, 28), 0.0);

    CallBuiltin("draw_set_colour", {Num(0xFF0000)});
    CallBuiltin("draw_circle", {Num(16), Num(16), Num(6), Num(0)});
    EXPECT_EQ(Pixel("draw_getpixel", 16, 16), double(0xFF0000));
    // Ten pixels below the centre with a radius of 6, and under the rectangle's rows 0 to 3, so
    // the clear's 0 remains.
    EXPECT_EQ(Pixel("draw_getpixel", 16, 26), 0.0) << "outside the radius";
}

}  // namespace
}  // namespace VH_UNITY_ID
