// Frames that switch user shaders, targets and copies between draws on the GL device under the
// offscreen driver, read back: the device repeats no binding GL already holds, so a binding it
// wrongly believes held shows here as a wrong colour. Run with and without clip control, where the
// shader's flip differs between surfaces and the window.
#include <cstdlib>
#include <memory>

#include "runner/core/builtin_table.h"
#include "runner/draw/surface_stack.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/shader.h"
#include "runner/gfx/shader_builtins.h"
#include "tests/draw/draw_fixture.h"
#include "tests/gfx/glsl_shader_fixture.h"

namespace VH_UNITY_ID {

namespace {

using vhgfx::CallBuiltin;
using vhgfx::Num;

// Column-major matrices (stored transposed, kind 1) transforming row vectors like the engine's.
const char kPlaceVS[] =
    "uniform mat4 vh_Matrices[5];\n"
    "in vec3 in_POSITION0;\n"
    "void main() { gl_Position = vec4(in_POSITION0, 1.0) * vh_Matrices[4]; }\n";
const char kGreenPS[] = "out vec4 vh_FragColor;\nvoid main() { vh_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }\n";
const char kBluePS[] = "out vec4 vh_FragColor;\nvoid main() { vh_FragColor = vec4(0.0, 0.0, 1.0, 1.0); }\n";

// The built-in's draw colour (BGR) and the colours as the frame reads back (RGBA bytes).
constexpr double kRed = 0x0000FF;
constexpr uint32_t kRedWord = 0xFF0000FFu, kGreenWord = 0xFF00FF00u, kBlueWord = 0xFFFF0000u;

class ShaderSwitchGl : public vhdraw::DrawGlTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        if (!GetParam()) setenv("VH_GL_NO_CLIP_CONTROL", "1", 1);
        DrawGlTest::SetUp();
        unsetenv("VH_GL_NO_CLIP_CONTROL");
        if (HasFatalFailure() || IsSkipped()) return;
        ShaderFunctions_Init();
        file_ = vhgfx::LoadGlslShaders({{kPlaceVS, kGreenPS}, {kPlaceVS, kBluePS}});
        for (int i : {0, 1}) ASSERT_FALSE(Shader_Get(i)->hasError) << Shader_Get(i)->errorText << vhgfx::g_printed;
    }
    void TearDown() override {
        CallBuiltin("shader_reset");
        Shader_FreeAll();
        DrawGlTest::TearDown();
    }
    // A rectangle in the shader's colour (-1: the built-in shader, in red).
    static void Rect(int shader, int x0, int y0, int x1, int y1) {
        if (shader < 0) {
            CallBuiltin("shader_reset");
            CallBuiltin("draw_set_colour", {Num(kRed)});
        } else {
            ASSERT_EQ(CallBuiltin("shader_set", {Num(shader)}).error, "");
        }
        CallBuiltin("draw_rectangle", {Num(x0), Num(y0), Num(x1), Num(y1), Num(0)});
    }
    static LocalValue Create(int w, int h) { return CallBuiltin("surface_create", {Num(w), Num(h)}).value; }

    std::unique_ptr<GameDataFile> file_;
};

// Frame after frame (the vertex window wraps round several times), each shader drawn on a surface
// and on the window, with a surface copy between the window's draws.
TEST_P(ShaderSwitchGl, EachDrawShowsItsOwnShaderAcrossTargetsCopiesAndFrames) {
    const LocalValue surface = Create(8, 8), copy = Create(8, 8);
    for (int frame = 0; frame < 12; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const int a = frame % 2, b = 1 - a;
        const uint32_t wordA = a == 0 ? kGreenWord : kBlueWord, wordB = b == 0 ? kGreenWord : kBlueWord;
        CallBuiltin("draw_clear", {Num(0)});
        // The surface, in shader a and the built-in.
        CallBuiltin("surface_set_target", {surface});
        Rect(a, 0, 0, 7, 3);
        Rect(-1, 0, 4, 7, 7);
        CallBuiltin("surface_reset_target");
        // The window's top half: shader b, the copy, shader a, the built-in, shader a again, in
        // columns (a flip left over from the surface would put them in the bottom half).
        Rect(b, 0, 0, 5, 15);
        CallBuiltin("surface_copy", {copy, Num(0), Num(0), surface});
        Rect(a, 8, 0, 13, 15);
        Rect(-1, 16, 0, 21, 15);
        Rect(a, 24, 0, 29, 15);
        VertexBuilder_Flush();
        const std::vector<uint32_t> px = ReadFrame();
        auto at = [&](int x, int y) { return px[size_t(y) * kWidth + x]; };
        for (int y : {2, 13}) {
            EXPECT_EQ(at(2, y), wordB) << "y " << y;
            EXPECT_EQ(at(10, y), wordA) << "y " << y;
            EXPECT_EQ(at(18, y), kRedWord) << "y " << y;
            EXPECT_EQ(at(26, y), wordA) << "y " << y;
            EXPECT_EQ(at(30, y), 0xFF000000u) << "y " << y;
        }
        for (int x : {2, 10, 18, 26}) EXPECT_EQ(at(x, 24), 0xFF000000u) << "x " << x;
        ASSERT_EQ(SurfaceStack_Depth(), 0);
        GR_D3D_EndFrame(true);
        GR_D3D_BeginFrame();
    }
}

INSTANTIATE_TEST_SUITE_P(ClipControl, ShaderSwitchGl, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "On" : "Off"; });

}  // namespace
}  // namespace VH_UNITY_ID
