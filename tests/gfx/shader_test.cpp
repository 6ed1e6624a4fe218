// Shaders from SHDR records on the recording device: lookups, uniform packing, commit of the
// built-in uniforms, compile errors, the shader built-ins and the user-shader draw.
#include "runner/core/builtin_table.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/matrix.h"
#include "runner/gfx/render_state.h"
#include "runner/gfx/shader.h"
#include "runner/gfx/shader_builtins.h"
#include "runner/gfx/shader_program.h"
#include "runner/gfx/vertex_format.h"
#include "runner/core/gamedata/gamedata_file.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "runner/core/buffers/buffer_table.h"
#include "tests/gfx/gfx3d_builtins_fixture.h"
#include "tools/gamedata/gamedata_writer.h"
#include "tools/gamedata/shader_writers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace VH_UNITY_ID {

using vhgfx::Array;
using vhgfx::CallResult;
using vhgfx::Num;

namespace {

// The offset and size are in bytes within the given buffer of the stage, and elements is 0 for a
// uniform that is not an array.
ShaderStageInfo::Constant Constant(const char* name, int buffer, int offset, int size, int type, int cols, int rows,
                                   int elements) {
    return {name, buffer, offset, size, type, cols, rows, elements};
}

// A vertex stage with one 256-byte buffer of uniforms and a pixel stage with one of 32 bytes.
ShaderWrite Usable(const char* name, uint32_t kind) {
    ShaderWrite s;
    s.name = name;
    s.kind = kind;
    s.vertex.described = true;
    s.vertex.info.buffers = {{"vh_VSBuffer0", 0, 0, 0, 512}};
    // Array elements start on 16-byte registers and the last one is not padded: v3 takes 16 + 12 =
    // 28 bytes and v2 takes 3 * 16 + 8 = 56. The last constant, arr, ends at 496 + 16 = 512,
    // exactly the end of the buffer. The order matters as well, because tests use positions in
    // this list as uniform indices: 0 is _u, 3 is m and 5 is arr.
    s.vertex.info.constants = {
        Constant("_u", 0, 0, 16, 1, 4, 1, 0),          Constant("v3", 0, 16, 28, 1, 3, 1, 2),
        Constant("v2", 0, 48, 56, 1, 2, 1, 4),         Constant("m", 0, 112, 64, 5, 4, 4, 0),
        Constant("vh_Matrices", 0, 176, 320, 5, 4, 4, 5), Constant("arr", 0, 496, 16, 1, 4, 1, 0),
    };
    s.vertex.info.inputs = {{"POSITION", 0, {}}, {"COLOR", 0, {}}};
    s.vertex.info.code = "in vec3 in_POSITION0; in vec4 in_COLOR0; void main() {}";
    s.pixel.described = true;
    s.pixel.info.buffers = {{"vh_PSBuffer0", 0, 0, 0, 32}};
    s.pixel.info.constants = {Constant("vh_FogStart", 0, 0, 4, 1, 1, 1, 0), Constant("vh_RcpFogRange", 0, 4, 4, 1, 1, 1, 0)};
    // A sampler lookup gives the stage number in the second field, not the position in the list:
    // the first entry is found as 3.
    s.pixel.info.samplers = {{"sampler__s", 3, 0}, {"vh_BaseTexture", 1, 0}};
    s.pixel.info.code = "out vec4 vh_FragColor; void main() { vh_FragColor = vec4(1.0); }";
    return s;
}

// Loads shaders the way a game gets them, written into an SHDR chunk and read back by the chunk
// loader, and then calls both the C++ functions and the script built-ins on them.
class Shaders : public vhgfx::BuiltinCallTest {
protected:
    void SetUp() override {
        BuiltinCallTest::SetUp();
        ShaderFunctions_Init();
    }
    void TearDown() override {
        // The shaders go first, while the device set up by the base fixture is still there.
        Shader_FreeAll();
        BuiltinCallTest::TearDown();
    }
    void Load(const std::vector<ShaderWrite>& shaders) {
        GameDataWriter w;
        GameData_WriteShaders(w.Add(GameData_Tag("SHDR")), shaders);
        // Held in a member so that the file's bytes outlast this call and are still there when
        // TearDown frees the shaders.
        file_ = std::make_unique<GameDataFile>(GameDataFile::FromBytes(w.Finish()));
        Shader_LoadChunk(*file_, *file_->Find(GameData_Tag("SHDR")));
    }
    // Points at a uniform in the CPU copy of its buffer, which shows a written value without a
    // draw. A shader must be current and the index must be valid, as neither is checked here.
    static const uint8_t* Bytes(int uniform) {
        ShaderProgram* p = Shader_Program(Shader_Current());
        const ShaderUniform& u = p->uniforms[uniform];
        return p->buffers[u.buffer].shadow.data() + u.offset;
    }
    // The index i counts floats, not elements: with 16-byte registers, float 4 is the start of the
    // second one.
    static float FloatAt(int uniform, int i) {
        float f;
        std::memcpy(&f, Bytes(uniform) + 4 * i, 4);
        return f;
    }
    std::unique_ptr<GameDataFile> file_;
};

TEST_F(Shaders, LookupsStripCompilerPrefixes) {
    ShaderWrite empty;
    // A record marked as not present still takes up its index, so the shader after it is found at
    // 2 and the count is 3.
    empty.present = false;
    Load({Usable("a", 0), empty, Usable("b", 1)});
    EXPECT_EQ(Shader_Count(), 3);
    EXPECT_FALSE(Shader_Exists(1));
    EXPECT_EQ(Shader_Find("b"), 2);
    EXPECT_STREQ(Shader_GetName(1), "<undefined>");
    Shader* a = Shader_Get(0);
    EXPECT_EQ(Shader_FindUniform(a, "u"), 0);
    EXPECT_EQ(Shader_FindUniform(a, "_u"), 0);
    EXPECT_EQ(Shader_FindSampler(a, "s"), 3);
    EXPECT_EQ(Shader_FindUniform(a, "missing"), -1);
    EXPECT_EQ(a->slots[SHADER_SLOT_BASE_TEXTURE], 1);
    EXPECT_EQ(a->slots[SHADER_SLOT_FOG_START], 6);  // pixel constants follow the vertex ones
    // Neither stage declares an ambient constant, and a built-in without a uniform has -1 in its
    // slot.
    EXPECT_EQ(a->slots[SHADER_SLOT_AMBIENT], -1);
}

TEST_F(Shaders, UniformPacking) {
    Load({Usable("k1", 1), Usable("k0", 0)});
    Shader_SetPending(Shader_Get(0));
    Shader_Commit();
    vhgfx::g_printed.clear();
    const float one = 1.0f;
    // One float does not fill even a single float3 element, which is reported on the console.
    Shader_SetUniformFArray(Shader_FindUniform(Shader_Current(), "v3"), 1, &one);
    EXPECT_NE(vhgfx::g_printed.find("Trying to set too little data for shader uniform v3...\n"), std::string::npos);
    // Three floats into float2[4]: one element and a 4-byte partial one in the next register.
    const float three[3] = {1, 2, 3};
    const int v2 = Shader_FindUniform(Shader_Current(), "v2");
    Shader_SetUniformFArray(v2, 3, three);
    EXPECT_EQ(FloatAt(v2, 0), 1);
    EXPECT_EQ(FloatAt(v2, 1), 2);
    // The second float2 starts at byte 16, so the third value is at float 4. Floats 2 and 3 are
    // the padding between the elements.
    EXPECT_EQ(FloatAt(v2, 4), 3);
    float m[16];
    for (int i = 0; i < 16; ++i) m[i] = float(i);
    const int mi = Shader_FindUniform(Shader_Current(), "m");
    Shader_SetUniformMatrix(mi, 1, m);
    // Kind 1 swaps rows and columns: float 1 holds m[4] = 4 and float 4 holds m[1] = 1.
    EXPECT_EQ(FloatAt(mi, 1), 4);  // transposed for kind 1
    EXPECT_EQ(FloatAt(mi, 4), 1);
    // The second shader has the same constant list, so the index in mi is good for it too.
    Shader_SetPending(Shader_Get(1));
    Shader_Commit();
    Shader_SetUniformMatrix(mi, 1, m);
    EXPECT_EQ(FloatAt(mi, 1), 1);  // as is for other kinds
    // Too much data for the uniform is cut at its size, never past it.
    const float many[8] = {9, 9, 9, 9, 7, 7, 7, 7};
    const int arr = Shader_FindUniform(Shader_Current(), "arr");
    Shader_SetUniformFArray(arr, 4, many);
    EXPECT_EQ(FloatAt(arr, 3), 9);
}

TEST_F(Shaders, CommitUploadsFogAndBaseStage) {
    Load({Usable("a", 0)});
    // Start and end are equal, which makes the fog range 0. The reciprocal is then written as 1.0
    // instead of the result of a division by zero.
    GR_RenderStates().SetRenderState(RS::fogstart, RenderState_FloatBits(5));
    GR_RenderStates().SetRenderState(RS::fogend, RenderState_FloatBits(5));
    EXPECT_EQ(Call("shader_set", {Num(0)}).error, "");
    EXPECT_EQ(Shader_Current(), Shader_Get(0));
    EXPECT_EQ(Shader_BaseTextureStage(), 1);
    EXPECT_EQ(FloatAt(Shader_Current()->slots[SHADER_SLOT_FOG_START], 0), 5);
    EXPECT_EQ(FloatAt(Shader_Current()->slots[SHADER_SLOT_RCP_FOG_RANGE], 0), 1.0f);
    EXPECT_EQ(Call("shader_current").value.get()->real, 0);
    Call("shader_reset", {Num(0)});
    EXPECT_EQ(Shader_Current(), nullptr);
    // Without a user shader the base texture is back on stage 0, although the shader had it on
    // stage 1.
    EXPECT_EQ(Shader_BaseTextureStage(), 0);
}

TEST_F(Shaders, StageTextsAndCompileErrors) {
    ShaderWrite textOnly;
    textOnly.name = "broken";
    // A stage that carries a text in place of a description failed to compile in the tool. The
    // text becomes the shader's error and is what shader_set raises later.
    textOnly.vertex.text = "line 3: syntax error";
    Load({textOnly});
    const Shader* s = Shader_Get(0);
    EXPECT_TRUE(s->hasError);
    EXPECT_EQ(s->errorText, "line 3: syntax error");
    EXPECT_EQ(Call("shader_is_compiled", {Num(0)}).value.get()->real, 0);
    EXPECT_EQ(Call("shader_set", {Num(0)}).error, "line 3: syntax error");
    EXPECT_EQ(Call("shader_set", {Num(5)}).error, "Illegal shader handle");
    EXPECT_EQ(Call("shader_get_name", {Num(5)}).error, "Illegal shader index 5");
}

TEST_F(Shaders, ConstantOutsideItsBufferMakesTheShaderInvalid) {
    ShaderWrite s = Usable("bad", 0);
    // 500 + 16 = 516 is past the 512 bytes of the vertex buffer. One such constant makes the whole
    // shader invalid.
    s.vertex.info.constants.push_back(Constant("over", 0, 500, 16, 1, 4, 1, 0));
    vhgfx::g_printed.clear();
    Load({s});
    EXPECT_EQ(Shader_Get(0)->errorText, "Invalid shader");
    EXPECT_NE(vhgfx::g_printed.find("Invalid shader (is it marked as incompatible type for this target?) \"bad\":\n"),
              std::string::npos);
}

TEST_F(Shaders, ArrayBuiltinsCheckCounts) {
    Load({Usable("a", 0)});
    Call("shader_set", {Num(0)});
    // Twenty values hold one whole matrix and four left over, which is accepted. Fifteen do not
    // fill a matrix and are refused.
    std::vector<double> twenty(20, 2.0);
    EXPECT_EQ(Call("shader_set_uniform_matrix_array", {Num(3), Array(twenty)}).error, "");
    EXPECT_EQ(FloatAt(3, 15), 2);
    EXPECT_EQ(Call("shader_set_uniform_matrix_array", {Num(3), Array(std::vector<double>(15, 1.0))}).error,
              "Illegal array count");
    EXPECT_EQ(Call("shader_set_uniform_f_array", {Num(0), Num(1)}).error, "Illegal argument type");
    EXPECT_EQ(Call("shader_set_uniform_f_array", {Num(5), Array(std::vector<double>(17, 1.0))}).error,
              "shader_set_uniform_f_array: Array too large for shader");
    // Sixteen bytes are room for four floats. Two floats from offset 12 would need 12 + 8 = 20
    // bytes and are refused, while four from offset 0 end exactly at the end of the buffer.
    const int buffer = Buffer_Create(16, 1, 1);
    LocalValue ref;
    RValue_AssignReal(ref.get(), buffer);
    EXPECT_EQ(Call("shader_set_uniform_f_buffer", {Num(0), ref, Num(12), Num(2)}).error,
              "Illegal Buffer Count 2. Trying to read outside of the buffer.");
    EXPECT_EQ(Call("shader_set_uniform_f_buffer", {Num(0), ref, Num(-1), Num(1)}).error, "Illegal Buffer Offset -1");
    EXPECT_EQ(Call("shader_set_uniform_f_buffer", {Num(0), ref, Num(0), Num(4)}).error, "");
}

// Switching between two shaders commits each again: the built-in uniforms must follow whatever
// changed since that shader's last commit, and undo a game's own write to one of them.
TEST_F(Shaders, ACommitWritesTheBuiltInsThatChangedSinceTheShadersLastOne) {
    Load({Usable("a", 0), Usable("b", 0)});
    // Goes by way of shader 1 so that setting shader 0 is a real switch and commits it again. The
    // result points into shader 0's own slots, so it stays usable while shader 1 is current.
    auto useA = [this]() {
        Call("shader_set", {Num(1)});
        Call("shader_set", {Num(0)});
        return Shader_Current()->slots;
    };
    GR_RenderStates().SetRenderState(RS::fogstart, RenderState_FloatBits(5));
    const int* slot = useA();
    EXPECT_EQ(FloatAt(slot[SHADER_SLOT_FOG_START], 0), 5);
    EXPECT_EQ(FloatAt(useA()[SHADER_SLOT_FOG_START], 0), 5) << "nothing changed";
    const double own[4] = {9, 0, 0, 0};
    Shader_SetUniformF(slot[SHADER_SLOT_FOG_START], 1, own);
    EXPECT_EQ(FloatAt(useA()[SHADER_SLOT_FOG_START], 0), 5) << "the game's write is undone as before";
    Call("shader_set", {Num(1)});
    GR_RenderStates().SetRenderState(RS::fogstart, RenderState_FloatBits(7));
    Matrix world = {};
    for (int i = 0; i < 16; ++i) world.m[i] = float(i + 1);
    GR_Matrix_Set(2, world);  // while the other shader is current
    Call("shader_set", {Num(0)});
    // Both changes were made while shader 1 was current, so shader 0 can have received them only
    // in the commit just done.
    EXPECT_EQ(FloatAt(slot[SHADER_SLOT_FOG_START], 0), 7);
    // Matrix 2 of the array starts at float 2 * 16 = 32. Kind 0 stores it untransposed, so the
    // values run from 1 to 16 in order.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(FloatAt(slot[SHADER_SLOT_MATRICES], 32 + i), float(i + 1)) << i;
}

TEST_F(Shaders, UserShaderDrawsAndDeviceResetKeepsUniforms) {
    Load({Usable("a", 0)});
    Call("shader_set", {Num(0)});
    const double v[4] = {1, 2, 3, 4};
    Shader_SetUniformF(0, 4, v);
    // The uniform values live in the CPU copy, which has to survive the loss and remaking of the
    // device buffers: the last float of _u is still 4.
    Shader_ReleaseDeviceObjects();
    Shader_RecreateDeviceObjects();
    EXPECT_EQ(FloatAt(0, 3), 4);
    Null()->calls.clear();
    // Three vertices of 16 bytes make the 48 bytes cleared here. Their contents do not matter,
    // only that something is drawn.
    if (void* dst = VertexBuilder_AllocVerts(4, nullptr, 16, 3)) std::memset(dst, 0, 48);
    VertexBuilder_Flush();
    bool drew = false, bound = false;
    for (const auto& c : Null()->calls) {
        // Matches by prefix because the log has several draw calls, some with their counts behind
        // the name, as in "DrawIndexed 6".
        drew |= c.rfind("Draw", 0) == 0;
        bound |= c == "UpdateSubresource";
    }
    EXPECT_TRUE(drew);
    EXPECT_TRUE(bound);
}

// A quad batch goes to the ring as its four corners only under the built-in shaders: a user
// shader's gl_VertexID keeps numbering the six vertices as they were listed.
TEST_F(Shaders, QuadCornersAloneOnlyUnderTheBuiltInShaders) {
    Load({Usable("a", 0)});
    Null()->indexedQuads = true;
    // Measures how far one quad advances the vertex ring. The vertices start at the next multiple
    // of their 16-byte stride, so the start is rounded up before the subtraction: from 20 it
    // becomes 35 / 16 * 16 = 32.
    const auto quadBytes = [] {
        uint32_t before = 0, after = 0;
        VertexBuilder_CurrentRingBuffer(&before);
        // Vertices 2 and 3 are the same, as are 0 and 5, since the other fields are equal for all
        // six. That leaves four distinct corners, at x = 0, 1, 2 and 4.
        const float xs[6] = {0, 1, 2, 2, 4, 0};
        auto* v = static_cast<float*>(VertexBuilder_AllocVerts(4, nullptr, 16, 6));
        for (int i = 0; i < 6; ++i) v[i * 4] = xs[i], v[i * 4 + 1] = v[i * 4 + 2] = 0, v[i * 4 + 3] = -1.0f;
        VertexBuilder_Flush();
        VertexBuilder_CurrentRingBuffer(&after);
        return after - (before + 15) / 16 * 16;
    };
    Call("shader_set", {Num(0)});
    Null()->calls.clear();
    EXPECT_EQ(quadBytes(), 6u * 16);
    // Both cases draw six indices. What differs is the vertex data behind them: 96 bytes under the
    // user shader, 64 under the built-in ones.
    EXPECT_EQ(Null()->CountCalls("DrawIndexed 6"), 1);
    Call("shader_reset", {});
    Null()->calls.clear();
    EXPECT_EQ(quadBytes(), 4u * 16);
    EXPECT_EQ(Null()->CountCalls("DrawIndexed 6"), 1);
}

TEST_F(Shaders, ConstantsReachTheDeviceAgainOnlyWhenTheyChange) {
    Load({Usable("a", 0)});
    Call("shader_set", {Num(0)});
    // Draws one triangle and counts the given call in the log. The log is emptied first and read
    // after the flush, since changed constants go to the device with the draw and not when they
    // are set.
    auto drawCounting = [this](const char* call) {
        Null()->calls.clear();
        if (void* dst = VertexBuilder_AllocVerts(4, nullptr, 16, 3)) std::memset(dst, 0, 48);
        VertexBuilder_Flush();
        int n = 0;
        for (const auto& c : Null()->calls) n += c == call;
        return n;
    };
    const double v[4] = {1, 2, 3, 4}, w[4] = {1, 2, 3, 5};
    Shader_SetUniformF(0, 4, v);
    EXPECT_GE(drawCounting("UpdateSubresource"), 1);  // every buffer's first contents
    Shader_SetUniformF(0, 4, v);  // the same values again
    EXPECT_EQ(drawCounting("UpdateSubresource"), 0);
    Shader_SetUniformF(0, 4, w);
    // The values v and w differ in the last float alone, and just the buffer holding it is sent,
    // although the shader has two.
    EXPECT_EQ(drawCounting("UpdateSubresource"), 1);
    EXPECT_EQ(FloatAt(0, 3), 5);
}

}  // namespace
}  // namespace VH_UNITY_ID
