// Vertex buffers built and submitted through the call gate, with user shaders selected by the shader
// built-ins, drawn on the GL device under the offscreen driver and read back.
#include "runner/core/builtin_table.h"
#include "runner/core/runtime_errors.h"
#include "runner/core/rvalue_string.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/gfx3d_builtins.h"
#include "runner/gfx/render_state.h"
#include "runner/gfx/shader.h"
#include "runner/gfx/shader_builtins.h"
#include "runner/gfx/state_objects.h"
#include "runner/gfx/texture_table.h"
#include "runner/gfx/vertex_buffer.h"
#include "runner/gfx/vertex_builtins.h"
#include "runner/gfx/vertex_format.h"
#include "runner/gfx/vertex_format_builtins.h"
#include "runner/core/buffers/buffer_table.h"
#include "tests/gfx/gfx3d_builtins_fixture.h"
#include "tests/gfx/glsl_shader_fixture.h"
#include "runner/core/core_state.h"

#include <gtest/gtest.h>

#include <memory>

namespace VH_UNITY_ID {

using vhgfx::CallBuiltin;
using vhgfx::Num;

namespace {

// Column-major matrices (stored transposed, kind 1) transforming row vectors like the engine's.
const char kPlaceVS[] =
    "uniform mat4 vh_Matrices[5];\n"
    "in vec3 in_POSITION0;\n"
    "void main() { gl_Position = vec4(in_POSITION0, 1.0) * vh_Matrices[4]; }\n";
// Ignores the vertex colour, so a pixel in the uniform's colour shows that the user shader drew it
// and not the built-in one.
const char kUniformColourPS[] =
    "uniform vec4 u_colour;\n"
    "out vec4 vh_FragColor;\n"
    "void main() { vh_FragColor = u_colour; }\n";
// Green when the ubyte4 element arrives as the integers written, red otherwise.
const char kUbyteVS[] =
    "uniform mat4 vh_Matrices[5];\n"
    "in vec3 in_POSITION0;\n"
    "in uvec4 in_TEXCOORD0;\n"
    "out float same;\n"
    "void main() {\n"
    "    gl_Position = vec4(in_POSITION0, 1.0) * vh_Matrices[4];\n"
    "    same = all(equal(in_TEXCOORD0, uvec4(200u, 1u, 0u, 255u))) ? 1.0 : 0.0;\n"
    "}\n";
// The vertex shader outputs exactly 1.0 or 0.0. When the vertices of a triangle agree,
// interpolation keeps that value, and 0.5 separates the two cases.
const char kUbytePS[] =
    "in float same;\n"
    "out vec4 vh_FragColor;\n"
    "void main() { vh_FragColor = same > 0.5 ? vec4(0.0, 1.0, 0.0, 1.0) : vec4(1.0, 0.0, 0.0, 1.0); }\n";

// Pixels read back have red in the lowest byte and alpha in the highest, so 0xFF0000FF is opaque
// red.
constexpr uint32_t kGreen = 0xFF00FF00u, kRed = 0xFF0000FFu, kBlack = 0xFF000000u;

// Runs the tests through built-ins called by name, as a game script would. SetUp leaves a frame
// open and cleared to black, the test draws into it, and TearDown closes it before the resources
// go.
class VertexShaderBuiltinsGl : public vhgfx::GlDisplayTest {
protected:
    void SetUp() override {
        GlDisplayTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before the device is used.
        ASSERT_FALSE(HasFatalFailure());
        Core_State().errors.showDialogs = false;
        // The table is emptied first, then the init functions below register the built-ins that
        // CallBuiltin looks up by name.
        Builtin_FreeTable();
        ShaderFunctions_Init();
        Graphics3DFunctions_Init();
        VertexFormat_DeleteAll();
        VertexFormatFunctions_Init();
        VertexFunctions_Init();
        // With blending off, a pixel holds the colour the shader wrote, and exact comparison is
        // possible.
        GR_RenderStates().SetRenderState(RS::blendenable, 0);
        GR_D3D_BeginFrame();
        GR_D3D_Clear(kBlack, 1.0f, 0, 7);
    }
    void TearDown() override {
        // Must come while the built-in table still exists, and before the shaders are freed, so
        // that no freed shader stays selected.
        CallBuiltin("shader_reset");
        Shader_FreeAll();
        GR_D3D_EndFrame(false);
        VertexBuffer_DeleteAll();
        Buffers_FreeAll();
        VertexFormat_DeleteAll();
        Builtin_FreeTable();
        // The setting is shared core state, so it is put back for tests that run later.
        Core_State().errors.showDialogs = true;
        GlDisplayTest::TearDown();
    }
    // One shader record per pair, as the game-data tool writes them.
    void LoadShaders(const std::vector<std::pair<const char*, const char*>>& pairs) {
        file_ = vhgfx::LoadGlslShaders(pairs);
        // Pair i becomes shader i, which is why a test with one pair selects shader 0. The error
        // text is printed when a shader fails to compile.
        for (size_t i = 0; i < pairs.size(); ++i)
            ASSERT_FALSE(Shader_Get(int(i))->hasError) << Shader_Get(int(i))->errorText << vhgfx::g_printed;
    }
    // Position and colour come first, then each entry of customs as a type and usage pair.
    // Vertices must be written in this same order.
    static LocalValue Format(std::initializer_list<std::vector<LocalValue>> customs) {
        CallBuiltin("vertex_format_begin");
        EXPECT_EQ(CallBuiltin("vertex_format_add_position").error, "");
        EXPECT_EQ(CallBuiltin("vertex_format_add_colour").error, "");
        for (const auto& c : customs) EXPECT_EQ(CallBuiltin("vertex_format_add_custom", c).error, "");
        vhgfx::CallResult end = CallBuiltin("vertex_format_end");
        EXPECT_EQ(end.error, "");
        return LocalValue(*end.value.get());
    }
    // A rectangle as a triangle list; `extra` writes the element after position and colour.
    template <typename Extra>
    static LocalValue Rectangle(const LocalValue& format, float x0, float y0, float x1, float y1, double colour,
                                Extra extra) {
        vhgfx::CallResult made = CallBuiltin("vertex_create_buffer");
        LocalValue buffer(*made.value.get());
        EXPECT_EQ(CallBuiltin("vertex_begin", {buffer, format}).error, "");
        // Two triangles that share the diagonal from (x1, y0) to (x0, y1), six vertices in total.
        const float corners[6][2] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y0}, {x1, y1}, {x0, y1}};
        for (const auto& c : corners) {
            EXPECT_EQ(CallBuiltin("vertex_position", {buffer, Num(c[0]), Num(c[1])}).error, "");
            EXPECT_EQ(CallBuiltin("vertex_colour", {buffer, Num(colour), Num(1)}).error, "");
            // Runs once for each of the six vertices, so it must write exactly the elements that
            // the format has after colour.
            extra(buffer);
        }
        EXPECT_EQ(CallBuiltin("vertex_end", {buffer}).error, "");
        return buffer;
    }
    static LocalValue Rectangle(const LocalValue& format, float x0, float y0, float x1, float y1, double colour) {
        return Rectangle(format, x0, y0, x1, y1, colour, [](const LocalValue&) {});
    }
    void Submit(const LocalValue& buffer) {
        // Type 4 is a triangle list. The white texture lets the built-in shaders show the vertex
        // colour unchanged.
        EXPECT_EQ(CallBuiltin("vertex_submit", {buffer, Num(4), Num(GR_D3D_Display().whiteTextureId)}).error, "");
    }
    std::vector<uint32_t> Pixels() {
        // Submitted vertices may still wait in a batch, so they are flushed before the frame is
        // read.
        EXPECT_EQ(CallBuiltin("draw_flush").error, "");
        return ReadFrame();
    }
    // Rows are stored one after another, so x must be below kWidth and y below the frame height.
    uint32_t At(const std::vector<uint32_t>& px, int x, int y) { return px[size_t(y) * kWidth + x]; }

    // Keeps the game data behind the loaded shaders until the fixture is destroyed, after TearDown
    // has freed them.
    std::unique_ptr<GameDataFile> file_;
};

TEST_F(VertexShaderBuiltinsGl, BuiltInDrawsAfterAUserShaderDrawReachThePixels) {
    LoadShaders({{kPlaceVS, kUniformColourPS}});
    const LocalValue format = Format({});
    const LocalValue left = Rectangle(format, 0, 0, kWidth / 2, kHeight, 0x0000FF);  // red (BGR)
    // Both halves carry red vertices, so green can only come from the user shader's uniform.
    const LocalValue right = Rectangle(format, kWidth / 2, 0, kWidth, kHeight, 0x0000FF);

    ASSERT_EQ(CallBuiltin("shader_set", {Num(0)}).error, "");
    LocalValue name;
    RValue_InitString(name.get(), "u_colour");
    LocalValue uniform(*CallBuiltin("shader_get_uniform", {Num(0), name}).value.get());
    ASSERT_GE(uniform->real, 0);
    // Sets the uniform to opaque green. It is not set again below, so the later draw with shader 0
    // also relies on this value being kept.
    ASSERT_EQ(CallBuiltin("shader_set_uniform_f", {uniform, Num(0), Num(1), Num(0), Num(1)}).error, "");
    Submit(left);
    // The left half may not have been drawn yet. Resetting must not make it use the built-in
    // shaders.
    CallBuiltin("shader_reset");
    Submit(right);  // the built-in shaders again, with no matrix change in between
    auto px = Pixels();
    EXPECT_EQ(At(px, 4, 16), kGreen);
    EXPECT_EQ(At(px, 28, 16), kRed);

    // And once more on a later frame, alternating within it.
    GR_D3D_Clear(kBlack, 1.0f, 0, 7);
    // The sides now swap: left is drawn with the built-in shaders and right with the user shader.
    // The second draw of left checks the switch back within one frame.
    Submit(left);
    CallBuiltin("shader_set", {Num(0)});
    Submit(right);
    CallBuiltin("shader_reset");
    Submit(left);
    px = Pixels();
    EXPECT_EQ(At(px, 4, 16), kRed);
    EXPECT_EQ(At(px, 28, 16), kGreen);
}

TEST_F(VertexShaderBuiltinsGl, Ubyte4ElementsReachTheShaderAsIntegers) {
    LoadShaders({{kUbyteVS, kUbytePS}});
    const LocalValue format = Format({{Num(6), Num(4)}});  // ubyte4, texture coordinate
    // These are the numbers kUbyteVS compares with. Had the bytes been normalised, 200 would
    // arrive as about 0.78 and the comparison would fail.
    const LocalValue quad = Rectangle(format, 0, 0, kWidth, kHeight, 0xFFFFFF, [](const LocalValue& b) {
        EXPECT_EQ(CallBuiltin("vertex_ubyte4", {b, Num(200), Num(1), Num(0), Num(255)}).error, "");
    });
    ASSERT_EQ(CallBuiltin("shader_set", {Num(0)}).error, "");
    Submit(quad);
    const auto px = Pixels();
    // Red would mean wrong values reached the shader, and black that nothing was drawn.
    EXPECT_EQ(At(px, 16, 16), kGreen);
}

}  // namespace
}  // namespace VH_UNITY_ID
