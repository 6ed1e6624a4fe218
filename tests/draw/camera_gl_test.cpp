// A camera applied on the GL device under the offscreen driver: room positions land on the pixels
// the camera's rectangle puts them on, the right way up.
#include "runner/core/builtin_table.h"
#include "runner/core/draw_state.h"
#include "runner/core/runtime_errors.h"
#include "runner/draw/graphics_builtins.h"
#include "runner/gfx/d3d_display.h"
#include "tests/draw/camera_fixture.h"
#include "tests/draw/draw_fixture.h"

namespace VH_UNITY_ID {

namespace {

using vhgfx::CallBuiltin;
using vhgfx::Num;

class CameraGl : public vhdraw::DrawGlTest {
protected:
    static double Pixel(int x, int y) { return CallBuiltin("draw_getpixel", {Num(x), Num(y)}).value->real; }
};

TEST_F(CameraGl, TheAppliedCameraMapsItsRectangleOntoTheViewport) {
    // The camera looks at room (100, 200) to (132, 232): 32 x 32 room pixels on 32 x 32 window pixels.
    const double camera = CallBuiltin("camera_create_view", {Num(100), Num(200), Num(32), Num(32)}).value->real;
    CallBuiltin("camera_apply", {Num(camera)});
    CallBuiltin("draw_clear", {Num(0)});
    CallBuiltin("draw_set_colour", {Num(0x0000FF)});
    CallBuiltin("draw_rectangle", {Num(100), Num(200), Num(131), Num(207), Num(0)});  // the top quarter
    EXPECT_EQ(Pixel(16, 3), double(0x0000FF)) << "room y 203 is near the top of the window";
    EXPECT_EQ(Pixel(16, 28), 0.0);
    // Moving the camera right by 16 moves what it shows left.
    CallBuiltin("camera_set_view_pos", {Num(camera), Num(116), Num(200)});
    CallBuiltin("camera_apply", {Num(camera)});
    CallBuiltin("draw_clear", {Num(0)});
    CallBuiltin("draw_rectangle", {Num(100), Num(200), Num(131), Num(231), Num(0)});
    EXPECT_EQ(Pixel(8, 16), double(0x0000FF));
    EXPECT_EQ(Pixel(24, 16), 0.0) << "room x 140 is past the rectangle";
}

}  // namespace
}  // namespace VH_UNITY_ID
