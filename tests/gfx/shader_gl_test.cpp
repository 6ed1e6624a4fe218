// User shaders written by the game-data tool, drawn through the batcher on the GL device under the
// offscreen driver and read back: uniform values, matrix changes while a shader stays current, the
// base texture on the shader's own stage, and compile logs on the debug console.
#include "runner/gfx/surface_hooks.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/matrix.h"
#include "runner/gfx/render_state.h"
#include "runner/gfx/shader.h"
#include "runner/gfx/state_objects.h"
#include "runner/gfx/texture_table.h"
#include "runner/core/gamedata/gamedata_file.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "tests/gfx/batcher_fixture.h"
#include "tests/gfx/glsl_shader_fixture.h"
#include "tools/gamedata/gamedata_writer.h"
#include "tools/gamedata/glsl_reflect.h"
#include "tools/gamedata/shader_writers.h"

#include <gtest/gtest.h>

#include <memory>

namespace VH_UNITY_ID {

using vhgfx::BatchQuad;

namespace {

// Column-major matrices (stored transposed, kind 1) transforming row vectors like the engine's.
const char kPlaceVS[] =
    "uniform mat4 vh_Matrices[5];\n"
    "in vec3 in_POSITION0;\n"
    "in vec2 in_TEXCOORD0;\n"
    "out vec2 uv;\n"
    "void main() { gl_Position = vec4(in_POSITION0, 1.0) * vh_Matrices[4]; uv = in_TEXCOORD0; }\n";
const char kUniformColourPS[] =
    "uniform vec4 u_colour;\n"
    "out vec4 vh_FragColor;\n"
    "void main() { vh_FragColor = u_colour; }\n";
// Stage 0 is taken, so the base texture lands on stage 1.
const char kBaseTexturePS[] =
    "uniform sampler2D vh_Sampler0;\n"
    "uniform sampler2D vh_BaseTexture;\n"
    "in vec2 uv;\n"
    "out vec4 vh_FragColor;\n"
    "void main() { vh_FragColor = texture(vh_BaseTexture, uv); }\n";

class UserShadersOnGl : public vhgfx::GlDisplayTest {
protected:
    void SetUp() override {
        GlDisplayTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        GR_D3D_BeginFrame();
        GR_RenderStates().SetRenderState(RS::blendenable, 0);
    }
    void TearDown() override {
        Shader_SetPending(nullptr);
        Shader_Commit();
        Shader_FreeAll();
        GR_D3D_EndFrame(false);
        GlDisplayTest::TearDown();
    }
    // One record per pixel shader, each with the placing vertex shader, as the tool writes them.
    void Load(std::initializer_list<const char*> pixelShaders) {
        std::vector<std::pair<const char*, const char*>> pairs;
        for (const char* ps : pixelShaders) pairs.emplace_back(kPlaceVS, ps);
        file_ = vhgfx::LoadGlslShaders(pairs);
    }
    void Use(int index) {
        Shader_SetPending(Shader_Get(index));
        Shader_Commit();
        ASSERT_EQ(Shader_Current(), Shader_Get(index));
    }
    void Clear() {
        VertexBuilder_Flush();
        GR_D3D_Clear(0xFF000000u, 1.0f, 0, 7);
    }
    uint32_t At(const std::vector<uint32_t>& px, int x, int y) { return px[size_t(y) * kWidth + x]; }
    int White() { return GR_Texture_CreateFromPixels(1, 1, &kWhite, 4, 6); }

    static constexpr uint32_t kWhite = 0xFFFFFFFFu;
    std::unique_ptr<GameDataFile> file_;
};

TEST_F(UserShadersOnGl, UniformColourFollowsMatrixChangesWhileCurrent) {
    Load({kUniformColourPS});
    ASSERT_FALSE(Shader_Get(0)->hasError) << Shader_Get(0)->errorText << vhgfx::g_printed;
    Use(0);
    const double green[4] = {0, 1, 0, 1};
    ASSERT_TRUE(Shader_SetUniformF(Shader_FindUniform(Shader_Current(), "u_colour"), 4, green));
    const int tex = White();
    Clear();
    BatchQuad(tex, 0, 0, kWidth / 2, kHeight, 0xFF0000FFu);  // the vertex colour is not used
    VertexBuilder_Flush();
    auto px = ReadFrame();
    EXPECT_EQ(At(px, 4, 16), 0xFF00FF00u);
    EXPECT_EQ(At(px, 28, 16), 0xFF000000u);

    // Moving the world half a screen right reaches the shader without another commit.
    Clear();
    Matrix world = Matrix_Identity();
    world.m[12] = kWidth / 2;
    GR_Matrix_Set(2, world);
    BatchQuad(tex, 0, 0, kWidth / 2, kHeight, 0xFF0000FFu);
    VertexBuilder_Flush();
    px = ReadFrame();
    EXPECT_EQ(At(px, 4, 16), 0xFF000000u);
    EXPECT_EQ(At(px, 28, 16), 0xFF00FF00u);
}

TEST_F(UserShadersOnGl, DrawTextureIsSampledOnTheBaseTextureStage) {
    Load({kBaseTexturePS});
    ASSERT_FALSE(Shader_Get(0)->hasError) << Shader_Get(0)->errorText << vhgfx::g_printed;
    Use(0);
    EXPECT_EQ(Shader_BaseTextureStage(), 1);
    const uint32_t texels[4] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0xFFFFFFFFu};
    const int tex = GR_Texture_CreateFromPixels(2, 2, texels, 16, 6);
    Clear();
    BatchQuad(tex, 0, 0, kWidth, kHeight, 0xFF000000u);
    VertexBuilder_Flush();
    const auto px = ReadFrame();
    EXPECT_EQ(At(px, 4, 4), texels[0]);
    EXPECT_EQ(At(px, 28, 4), texels[1]);
    EXPECT_EQ(At(px, 4, 28), texels[2]);
    EXPECT_EQ(At(px, 28, 28), texels[3]);
}

TEST_F(UserShadersOnGl, CompileFailureLogGoesToTheDebugConsole) {
    ShaderWrite s;
    s.name = "broken";
    s.vertex.described = s.pixel.described = true;
    s.vertex.info = Glsl_Reflect(kPlaceVS, kUniformColourPS).vertex.info;
    s.pixel.info.code = "out vec4 vh_FragColor;\nvoid main() { vh_FragColor = 1; }\n";
    GameDataWriter w;
    GameData_WriteShaders(w.Add(GameData_Tag("SHDR")), {s});
    file_ = std::make_unique<GameDataFile>(GameDataFile::FromBytes(w.Finish()));
    vhgfx::g_printed.clear();
    Shader_LoadChunk(*file_, *file_->Find(GameData_Tag("SHDR")));
    EXPECT_EQ(Shader_Get(0)->errorText, "Pixel shader not compatible with this device");
    EXPECT_NE(vhgfx::g_printed.find("GLSL compile failed: 0:2("), std::string::npos) << vhgfx::g_printed;
}

}  // namespace
}  // namespace VH_UNITY_ID
