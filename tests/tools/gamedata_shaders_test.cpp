// Shader records from GLSL: std140 reflection, sampler stages, vertex inputs, the manifest section
// read back through the runner's shader loader, and compile failures reported by the tool.
#include <gtest/gtest.h>

#include <fstream>

#include "runner/gfx/shader.h"
#include "runner/core/gamedata/gamedata_file.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "tests/support/test_env.h"
#include "tools/gamedata/glsl_compile_check.h"
#include "tools/gamedata/glsl_reflect.h"
#include "tools/gamedata/manifest.h"

namespace VH_UNITY_ID {

namespace {

// A minimal vertex stage with one input. Tests put their declarations in front of it, so its own
// first line moves down by as many lines as they add.
const char kPassVS[] = "in vec3 in_POSITION0;\nvoid main() { gl_Position = vec4(in_POSITION0, 1.0); }\n";
const char kWhitePS[] = "out vec4 vh_FragColor;\nvoid main() { vh_FragColor = vec4(1.0); }\n";

// Returns a pointer into info.constants, valid only as long as info is alive and unchanged, or
// null when no constant has that name.
const ShaderStageInfo::Constant* Find(const ShaderStageInfo& info, const std::string& name) {
    for (const auto& c : info.constants)
        if (c.name == name) return &c;
    return nullptr;
}

TEST(GlslReflect, Std140OffsetsAndSizes) {
    // Sizes count an array's last element without its padding, as the uniform setters expect.
    struct Case {
        const char* name;
        // elements is 0 for something that is not an array. A vector has its component count in
        // columns and 1 in rows: vec3 is 3 by 1.
        int offset, size, type, columns, rows, elements;
    } const cases[] = {
        {"a", 0, 4, kGlslFloat, 1, 1, 0},      {"b", 8, 8, kGlslFloat, 2, 1, 0},
        {"c", 16, 12, kGlslFloat, 3, 1, 0},    {"d", 28, 4, kGlslFloat, 1, 1, 0},  // packs after the vec3
        {"e", 32, 16, kGlslFloat, 4, 1, 0},    {"f", 48, 64, kGlslMatrix, 4, 4, 0},
        {"g", 112, 36, kGlslFloat, 1, 1, 3},   {"h", 160, 28, kGlslFloat, 3, 1, 2},
        {"i", 192, 128, kGlslMatrix, 4, 4, 2}, {"j", 320, 4, kGlslInt, 1, 1, 0},
        {"k", 336, 48, kGlslMatrix, 3, 3, 0},  {"l", 384, 48, kGlslMatrix, 2, 3, 0},  // row_major mat2x3: 3 rows
        {"m", 432, 4, kGlslBool, 1, 1, 0},
    };
    // The offsets follow std140: b aligns to 8 and c to 16. Array elements and matrix columns each
    // take 16 bytes, so g fills 112 to 160 but its size is 2 * 16 + 4 = 36, and h's is 16 + 12 =
    // 28. j ends at 324, so k moves up to 336. l is row_major with 3 rows, hence 48 bytes, and m
    // lands at 432.
    const std::string block = "layout(std140) uniform vh_VSBuffer2 {\n float a; vec2 b; vec3 c; float d; vec4 e; mat4 f;\n"
                              " float g[3]; vec3 h[2]; mat4 i[2]; int j; mat3 k; layout(row_major) mat2x3 l; bool m;\n} ub;\n";
    const GlslProgram p = Glsl_Reflect(block + kPassVS, kWhitePS);
    const ShaderStageInfo& vs = p.vertex.info;
    ASSERT_EQ(vs.buffers.size(), 1u);
    EXPECT_EQ(vs.buffers[0].name, "vh_VSBuffer2");
    // The register is the number at the end of the block's name.
    EXPECT_EQ(vs.buffers[0].reg, 2);
    EXPECT_EQ(vs.buffers[0].size, 448);  // 436 rounded up to 16
    ASSERT_EQ(vs.constants.size(), std::size(cases));
    for (const Case& c : cases) {
        const auto* got = Find(vs, c.name);
        ASSERT_NE(got, nullptr) << c.name;
        // This is the block's position in the buffers list, not its register: the only block is at
        // 0 although its register is 2.
        EXPECT_EQ(got->buffer, 0) << c.name;
        EXPECT_EQ(got->offset, c.offset) << c.name;
        EXPECT_EQ(got->size, c.size) << c.name;
        EXPECT_EQ(got->type, c.type) << c.name;
        EXPECT_EQ(got->columns, c.columns) << c.name;
        EXPECT_EQ(got->rows, c.rows) << c.name;
        EXPECT_EQ(got->elements, c.elements) << c.name;
    }
    // f, i and k. An array of matrices counts once. Only l is declared row_major.
    EXPECT_EQ(p.vertex.columnMajorMatrices, 3);
    EXPECT_EQ(p.vertex.rowMajorMatrices, 1);
    EXPECT_EQ(vs.code.find("#version"), std::string::npos);
}

TEST(GlslReflect, LooseUniformsSamplersAndInputs) {
    const std::string vs = "#version 330 core\n"
                           "uniform mat4 vh_Matrices[5];\n"
                           "in vec3 in_POSITION0; in vec4 in_COLOR0;\nin vec2 in_TEXCOORD1;\n"
                           "void main() { gl_Position = vec4(in_POSITION0, 1.0) * vh_Matrices[4]; }\n";
    const std::string ps = "layout(std140) uniform vh_PSBuffer0 { vec4 fixed; };\n"
                           "uniform sampler2D extra;\nuniform sampler2D vh_BaseTexture;\nuniform sampler2D vh_Sampler1;\n"
                           "uniform float f; uniform vec3 v3;\n"
                           "out vec4 vh_FragColor;\nvoid main() { vh_FragColor = vec4(f); }\n";
    const GlslProgram p = Glsl_Reflect(vs, ps);
    // Loose uniforms go to a block of their own in the first free slot.
    ASSERT_EQ(p.vertex.info.buffers.size(), 1u);
    // No block is declared in the vertex stage, so slot 0 is free. In the pixel stage vh_PSBuffer0
    // is taken and the loose uniforms go to slot 1.
    EXPECT_EQ(p.vertex.info.buffers[0].name, "vh_VSBuffer0");
    // Five mat4 of 64 bytes each.
    EXPECT_EQ(p.vertex.info.buffers[0].size, 320);
    ASSERT_EQ(p.pixel.info.buffers.size(), 2u);
    EXPECT_EQ(p.pixel.info.buffers[1].name, "vh_PSBuffer1");
    EXPECT_EQ(Find(p.pixel.info, "v3")->buffer, 1);
    // f takes bytes 0 to 3, and a vec3 has to start at a multiple of 16.
    EXPECT_EQ(Find(p.pixel.info, "v3")->offset, 16);
    // The stored code is rewritten too: the loose uniforms are now declared inside the generated
    // block, in agreement with the offsets recorded for them.
    EXPECT_NE(p.pixel.info.code.find("uniform vh_PSBuffer1 {"), std::string::npos);
    // The source above starts with a #version line, which must not reach the stored code.
    EXPECT_EQ(p.vertex.info.code.find("#version"), std::string::npos);
    // The base texture takes stage 0, explicit stages stay, the rest fill the gaps.
    ASSERT_EQ(p.pixel.info.samplers.size(), 3u);
    // The list keeps the order of declaration, whatever stage each sampler gets. vh_BaseTexture
    // has 0 and vh_Sampler1 has 1, so extra, though declared first, receives 2.
    EXPECT_EQ(p.pixel.info.samplers[0].name, "extra");
    EXPECT_EQ(p.pixel.info.samplers[0].reg, 2);
    EXPECT_EQ(p.pixel.info.samplers[1].reg, 0);
    EXPECT_EQ(p.pixel.info.samplers[2].reg, 1);
    // The define lets the shader body go on using its own name while the device sees the name that
    // carries the stage.
    EXPECT_NE(p.pixel.info.code.find("#define extra vh_Sampler2\n"), std::string::npos);
    ASSERT_EQ(p.vertex.info.inputs.size(), 3u);
    // The input's name is split: in_TEXCOORD1 gives the semantic TEXCOORD and the index 1.
    // inputNames below keeps the full names, in order of declaration.
    EXPECT_EQ(p.vertex.info.inputs[2].semantic, "TEXCOORD");
    EXPECT_EQ(p.vertex.info.inputs[2].index, 1);
    EXPECT_EQ(p.vertex.inputNames, (std::vector<std::string>{"in_POSITION0", "in_COLOR0", "in_TEXCOORD1"}));
}

TEST(GlslReflect, DeclarationsTheDeviceCannotTakeAreErrors) {
    // Each head is a single declaration that is refused. Block numbers run from 0 to 13, so 14 is
    // the first one out of range, and in_Colour0 fails because of its lower-case letters.
    struct Case {
        const char* vertexHead;
        const char* message;
    } const cases[] = {
        {"uniform vh_VSBuffer0 { vec4 a; };", "must be layout(std140)"},
        {"layout(std140) uniform Globals { vec4 a; };", "must be named vh_VSBuffer<0-13>"},
        {"layout(std140) uniform vh_VSBuffer14 { vec4 a; };", "must be named vh_VSBuffer<0-13>"},
        {"in vec4 colour;", "vertex input colour must be named in_<SEMANTIC><index>"},
        {"in vec4 in_Colour0;", "vertex input in_Colour0 must be named"},
        {"uniform float arr[N];", "array size of arr must be a number"},
        {"struct S { float x; };\nuniform S s;", "uniform type \"S\" is not supported"},
        {"uniform float x = 1.0;", "uniform x cannot have an initial value"},
        {"uniform sampler2D vh_Sampler9;", "names no texture stage 0-7"},
    };
    for (const Case& c : cases) {
        try {
            Glsl_Reflect(std::string(c.vertexHead) + "\n" + kPassVS, kWhitePS);
            // Recorded without leaving the loop, so one accepted declaration does not hide the
            // results of the others.
            ADD_FAILURE() << c.vertexHead << " was taken";
        } catch (const GlslError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.vertexHead << ": " << e.what();
        }
    }
}

// Gives each test a scratch folder for its shader sources and builds a small manifest around a
// given "shaders" list. Build lets errors through, for tests that expect success, while BuildError
// turns them into text to compare.
class ShaderManifest : public ::testing::Test {
protected:
    void SetUp() override { dir_ = vhtest::ScratchDir("shader_manifest"); }
    // The loaded shaders are kept by the loader, outside this fixture, and are found by index.
    // Freeing them here keeps one test's shaders from being seen by the next.
    void TearDown() override { Shader_FreeAll(); }
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // a build reads it.
    void Write(const char* name, const std::string& text) { std::ofstream(dir_ / name) << text; }
    std::vector<uint8_t> Build(const std::string& shaders) {
        // dir_ is the folder in which the build looks up the shader files named in the list.
        return GameData_BuildFromManifestText(R"({"general": {"name": "t"}, "shaders": )" + shaders + "}", dir_);
    }
    // An empty result means the manifest was accepted, so comparing with "" checks for success.
    // Errors other than ManifestError pass through and fail the test.
    std::string BuildError(const std::string& shaders) {
        try {
            Build(shaders);
        } catch (const ManifestError& e) {
            return e.what();
        }
        return "";
    }
    std::filesystem::path dir_;
};

TEST_F(ShaderManifest, RecordsReadBackThroughTheRunnerLoader) {
    Write("m.vsh", "uniform mat4 vh_Matrices[5];\nin vec3 in_POSITION0;\nin vec2 in_TEXCOORD0;\nout vec2 uv;\n"
                   "void main() { gl_Position = vec4(in_POSITION0, 1.0) * vh_Matrices[4]; uv = in_TEXCOORD0; }\n");
    Write("m.fsh", "uniform sampler2D vh_BaseTexture;\nuniform vec4 tint;\nin vec2 uv;\nout vec4 vh_FragColor;\n"
                   "void main() { vh_FragColor = texture(vh_BaseTexture, uv) * tint; }\n");
    // The only difference that matters for this shader's kind is row_major; the matrix in m.vsh
    // has no qualifier and is column-major by default.
    Write("row.vsh", std::string("layout(row_major) uniform mat4 m;\n") + kPassVS);
    const GameDataFile file = GameDataFile::FromBytes(
        Build(R"([{"name": "sh_tint", "vertex": "m.vsh", "fragment": "m.fsh"}, null,
                  {"name": "sh_row", "vertex": "row.vsh", "fragment": "m.fsh", "attributes": ["pos"]}])"));
    Shader_LoadChunk(file, *file.Find(GameData_Tag("SHDR")));
    ASSERT_EQ(Shader_Count(), 3);
    // The null between the two shaders keeps index 1, so sh_row is found at 2.
    EXPECT_FALSE(Shader_Exists(1));
    const Shader* s = Shader_Get(0);
    EXPECT_EQ(s->name, "sh_tint");
    EXPECT_EQ(s->kind, 1) << "column-major matrices are stored transposed";
    // Without an "attributes" list the names come from the vertex inputs. sh_row gives a list,
    // which is used instead of its input in_POSITION0.
    EXPECT_EQ(s->attributes, (std::vector<std::string>{"in_POSITION0", "in_TEXCOORD0"}));
    EXPECT_EQ(Shader_Get(2)->kind, 0);
    EXPECT_EQ(Shader_Get(2)->attributes, std::vector<std::string>{"pos"});

    // The expected values come from reflecting the same sources directly. These texts have to stay
    // identical to m.vsh and m.fsh above, since the stored code is compared character by
    // character.
    const GlslProgram want = Glsl_Reflect("uniform mat4 vh_Matrices[5];\nin vec3 in_POSITION0;\nin vec2 in_TEXCOORD0;\n"
                                          "out vec2 uv;\nvoid main() { gl_Position = vec4(in_POSITION0, 1.0) * "
                                          "vh_Matrices[4]; uv = in_TEXCOORD0; }\n",
                                          "uniform sampler2D vh_BaseTexture;\nuniform vec4 tint;\nin vec2 uv;\n"
                                          "out vec4 vh_FragColor;\nvoid main() { vh_FragColor = "
                                          "texture(vh_BaseTexture, uv) * tint; }\n");
    for (int stage = 0; stage < 2; ++stage) {
        ShaderStageInfo got;
        std::string why;
        // On failure the reader puts its reason in why, which the assertion prints.
        ASSERT_TRUE(ShaderStageInfo_Read(file, stage == 0 ? s->vertexDesc : s->pixelDesc, &got, &why)) << why;
        const ShaderStageInfo& w = stage == 0 ? want.vertex.info : want.pixel.info;
        EXPECT_EQ(got.code, w.code);
        ASSERT_EQ(got.buffers.size(), w.buffers.size());
        // Both stages have a first block because each declares a loose uniform: vh_Matrices in the
        // vertex shader, tint in the pixel shader.
        EXPECT_EQ(got.buffers[0].name, w.buffers[0].name);
        EXPECT_EQ(got.buffers[0].size, w.buffers[0].size);
        ASSERT_EQ(got.constants.size(), w.constants.size());
        for (size_t i = 0; i < w.constants.size(); ++i) {
            EXPECT_EQ(got.constants[i].name, w.constants[i].name);
            EXPECT_EQ(got.constants[i].offset, w.constants[i].offset);
            EXPECT_EQ(got.constants[i].size, w.constants[i].size);
            EXPECT_EQ(got.constants[i].elements, w.constants[i].elements);
        }
        // Samplers and inputs are compared by number only; their names and registers are not
        // checked here.
        ASSERT_EQ(got.samplers.size(), w.samplers.size());
        ASSERT_EQ(got.inputs.size(), w.inputs.size());
    }
}

TEST_F(ShaderManifest, FaultsNameTheShader) {
    Write("ok.vsh", kPassVS);
    Write("ok.fsh", kWhitePS);
    // The unsupported type stands on the second line, which is the line number the error below has
    // to give.
    Write("bad.fsh", "out vec4 vh_FragColor;\nuniform Thing t;\nvoid main() {}\n");
    Write("mixed.vsh", std::string("uniform mat4 a;\nlayout(row_major) uniform mat4 b;\n") + kPassVS);
    EXPECT_EQ(BuildError(R"([{"name": "x", "vertex": "ok.vsh", "fragment": "nope.fsh"}])"),
              "manifest: shaders[0].fragment: cannot read " + (dir_ / "nope.fsh").string());
    EXPECT_EQ(BuildError(R"([{"name": "x", "vertex": "ok.vsh", "fragment": "bad.fsh"}])"),
              "manifest: shaders[0]: fragment shader line 2: uniform type \"Thing\" is not supported");
    EXPECT_NE(BuildError(R"([{"name": "x", "vertex": "mixed.vsh", "fragment": "ok.fsh"}])")
                  .find("mixes row_major and column_major matrices"),
              std::string::npos);
    // The same mixed pair is accepted once "kind" is given, because the value no longer has to be
    // derived from the matrices.
    EXPECT_EQ(BuildError(R"([{"name": "x", "vertex": "mixed.vsh", "fragment": "ok.fsh", "kind": 0}])"), "");
    EXPECT_EQ(BuildError(R"([{"vertex": "ok.vsh", "fragment": "ok.fsh"}])"), "manifest: shaders[0].name: a shader needs a name");
}

TEST_F(ShaderManifest, FailedCompileIsReportedWithTheLog) {
    // Compiling needs a working GL context, which a machine without a suitable driver or display
    // may not provide.
    if (!GlslCompileCheck().Available()) GTEST_SKIP() << "no GL 3.3 context to compile in";
    Write("ok.vsh", kPassVS);
    Write("ok.fsh", kWhitePS);
    // An int cannot be assigned to a vec4. The declarations are fine, so reflection passes and the
    // fault shows only when the shader is compiled.
    Write("typo.fsh", "out vec4 vh_FragColor;\nvoid main() { vh_FragColor = 1; }\n");
    const std::string e = BuildError(R"([{"name": "x", "vertex": "ok.vsh", "fragment": "typo.fsh"}])");
    // Only the tool's own part of the message is compared exactly; the log after it is the
    // driver's wording.
    EXPECT_EQ(e.rfind("manifest: shaders[0].fragment: fragment shader does not compile: ", 0), 0u) << e;
    EXPECT_NE(e.find("2("), std::string::npos) << "the log counts the file's own lines: " << e;
    // The same vertex shader with a correct fragment shader builds, so the failure above comes
    // from typo.fsh alone.
    EXPECT_EQ(BuildError(R"([{"name": "x", "vertex": "ok.vsh", "fragment": "ok.fsh"}])"), "");
}

}  // namespace
}  // namespace VH_UNITY_ID
