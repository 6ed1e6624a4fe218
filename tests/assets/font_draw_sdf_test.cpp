// The SDF passes of text drawing on the recording device: which shader each pass takes, the
// uniforms it writes, the shadow pass moved by its offset, and what is restored after; and the
// spread FreeType is asked for.
#include <gmock/gmock.h>

#include <cmath>
#include <cstring>

#include "runner/assets/default_font.h"
#include "runner/assets/font_sdf_pass.h"
#include "runner/assets/freetype_library.h"
#include "runner/gfx/shader_program.h"
#include "runner/gfx/state_objects.h"
#include "runner/shell/chunk_dispatch.h"
#include "runner/shell/loaded_game.h"
#include "tools/gamedata/manifest.h"
#include "tests/assets/font_draw_data.h"
#include "tests/support/console_capture.h"

namespace VH_UNITY_ID {

namespace {

using fonttest::Call;
using TextSdf = fonttest::TextData<vhgfx::NullDisplayTest>;

// The name is looked up again on each call, so a test keeps no shader pointer from before a load.
Shader* Named(const char* name) { return Shader_Get(Shader_Find(name)); }

// The value of a float uniform (component i) from the shader's own copy; NaN when it has no such uniform.
float Uniform(const char* shader, const char* name, int i = 0) {
    // Reads the shader's CPU-side copy of its uniform buffer, so a value can be checked without
    // drawing or reading anything back. The caller keeps i below the uniform's component count.
    ShaderProgram* p = Shader_Program(Named(shader));
    const int index = p ? Shader_FindUniform(Named(shader), name) : -1;
    // NaN, not 0, marks a missing uniform: NaN compares unequal to everything, so a misspelt name
    // fails a check against 0 instead of passing it.
    if (index < 0) return std::nanf("");
    const ShaderUniform& u = p->uniforms[size_t(index)];
    float v;
    // Components are packed four-byte floats: component 3 of a uniform at offset 16 is read from
    // bytes 28 to 31. The copy goes through memcpy because the shadow is raw bytes.
    std::memcpy(&v, p->buffers[size_t(u.buffer)].shadow.data() + u.offset + 4 * i, 4);
    return v;
}

// Checks in SetUp what the passes rely on, so a broken load shows up there and not as a wrong
// threshold later.
class TextSdfPasses : public TextSdf {
protected:
    void SetUp() override {
        TextSdf::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        Call("draw_set_font", {1.0});
        ASSERT_TRUE(Sdf()->IsSDFEnabled());
        // The expected thresholds below follow from this spread: a distance d gives 1 - (d / 16 +
        // 0.5), where 16 is twice the spread.
        ASSERT_EQ(Sdf()->sdfSpread, 8);
        for (const char* s : {"__qb_sdf_shader", "__qb_sdf_effect_shader", "__qb_sdf_blur_shader"})
            ASSERT_NE(Named(s), nullptr) << s;
        ASSERT_FALSE(std::isnan(Uniform("__qb_sdf_effect_shader", "vh_SDF_Core_Thresh")));
    }
    // Draws "I" and gives the vertices and the device's draw calls for it.
    std::vector<vhgfx::DrawnVertex> DrawI(int* draws) {
        // The device's count covers its whole log, so the draws of this text are the difference
        // between two readings.
        const int before = Null()->CountCalls("Draw ");
        auto v = Drawn([] { Call("draw_text", {10.0, 10.0, "I"}); });
        *draws = Null()->CountCalls("Draw ") - before;
        EXPECT_EQ(Shader_Current(), nullptr) << "the pass's shader is let go";
        EXPECT_EQ(Font_SDFPassMode(), -1);
        return v;
    }
};

TEST_F(TextSdfPasses, EachModeTakesItsShader) {
    struct Case {
        bool effects, dropShadow, shadowPass;
        const char* shader;
    };
    // Effects off wins over both other flags. The blur shader needs all three set; a shadow pass
    // without a drop shadow still takes the effect shader.
    for (const Case c : {Case{false, true, true, "__qb_sdf_shader"}, Case{true, false, false, "__qb_sdf_effect_shader"},
                         Case{true, false, true, "__qb_sdf_effect_shader"}, Case{true, true, false, "__qb_sdf_effect_shader"},
                         Case{true, true, true, "__qb_sdf_blur_shader"}}) {
        FontEffects e;
        e.enabled = c.effects;
        e.dropShadowEnabled = c.dropShadow;
        Font_BeginSDFPass(Sdf(), c.shadowPass, &e);
        EXPECT_EQ(Shader_Current(), Named(c.shader)) << c.shader;
        // The arguments differ from the first begin on purpose: after the blur case they ask for a
        // normal pass, yet the open pass keeps its shader until Font_EndSDFPass.
        Font_BeginSDFPass(Sdf(), false, nullptr);
        EXPECT_EQ(Shader_Current(), Named(c.shader)) << "a second begin changes nothing";
        Font_EndSDFPass();
        EXPECT_EQ(Shader_Current(), nullptr);
    }
}

TEST_F(TextSdfPasses, WithEffectsOffOnePassAndNoUniform) {
    int draws = 0;
    const auto v = DrawI(&draws);
    // One glyph is a quad of two triangles, so six vertices mean the letter was drawn once.
    EXPECT_EQ(v.size(), 6u);
    EXPECT_EQ(draws, 1);
    // Zero is the value from before any pass wrote the uniform; a missing uniform would give NaN
    // and fail here.
    EXPECT_EQ(Uniform("__qb_sdf_effect_shader", "vh_SDF_Core_Thresh"), 0);
    EXPECT_EQ(Uniform("__qb_sdf_blur_shader", "vh_SDF_Blur_MinMax"), 0);
}

TEST_F(TextSdfPasses, WithEffectsOnOneEffectPassWithItsThresholds) {
    FontEffects& e = Sdf()->effects;
    e.enabled = true;
    e.outlineEnabled = true;
    // Unclamped, 100 would give 1 - (100 / 16 + 0.5) = -5.75; the value written is held at 0.001.
    e.outlineDistance = 100;  // far past the spread: clamped
    e.coreColour = 0x00FF8000;
    e.coreAlpha = 0.5f;
    int draws = 0;
    EXPECT_EQ(DrawI(&draws).size(), 6u);
    EXPECT_EQ(draws, 1);
    EXPECT_FLOAT_EQ(Uniform("__qb_sdf_effect_shader", "vh_SDF_Core_Thresh"), 0.5f) << "thickness 0, spread 8";
    EXPECT_FLOAT_EQ(Uniform("__qb_sdf_effect_shader", "vh_SDF_Outline_Thresh"), 0.001f);
    EXPECT_FLOAT_EQ(Uniform("__qb_sdf_effect_shader", "vh_SDF_DrawOutline"), 1);
    EXPECT_FLOAT_EQ(Uniform("__qb_sdf_effect_shader", "vh_SDF_DrawGlow"), 0);
    // Colours hold red in the lowest byte, so component 1 is the middle byte, 0x80 = 128.
    // Component 3 comes from coreAlpha and not from the colour's top byte, which is 0.
    EXPECT_FLOAT_EQ(Uniform("__qb_sdf_effect_shader", "vh_SDF_Core_Col", 1), 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(Uniform("__qb_sdf_effect_shader", "vh_SDF_Core_Col", 3), 0.5f);
    EXPECT_EQ(Uniform("__qb_sdf_blur_shader", "vh_SDF_Blur_MinMax"), 0) << "no shadow pass";

    // e refers to the font's own effects, so the next draw sees the change. Unclamped, this would
    // give 1 - (-100 / 16 + 0.5) = 6.75; the upper limit is 0.9999.
    e.thickness = -100;
    DrawI(&draws);
    EXPECT_FLOAT_EQ(Uniform("__qb_sdf_effect_shader", "vh_SDF_Core_Thresh"), 0.9999f);
}

TEST_F(TextSdfPasses, ADropShadowIsDrawnFirstMovedByItsOffset) {
    FontEffects& e = Sdf()->effects;
    e.enabled = e.dropShadowEnabled = true;
    e.dropShadowOffsetX = 3;
    e.dropShadowOffsetY = 4;
    e.dropShadowSoftness = 4;
    e.dropShadowColour = 0x000000FF;
    // Both filters are read before the draw, to show at the end that the passes put the sampler
    // state back.
    const uint32_t mag = GR_D3D_StateShadow().block.samplers[0].magfilter;
    const uint32_t min = GR_D3D_StateShadow().block.samplers[0].minfilter;
    int draws = 0;
    const auto v = DrawI(&draws);
    ASSERT_EQ(v.size(), 12u);
    EXPECT_EQ(draws, 2) << "one draw per pass";
    // Vertices 0 to 5 are the shadow and 6 to 11 the text, so this difference is the offset and
    // also proves the order: with the text first it would be -3.
    EXPECT_FLOAT_EQ(v[0].x - v[6].x, 3);
    EXPECT_FLOAT_EQ(v[0].y - v[6].y, 4);
    // h = 2: (thr(2), 1 - (-2 / 16 + 0.5)).
    EXPECT_FLOAT_EQ(Uniform("__qb_sdf_blur_shader", "vh_SDF_Blur_MinMax", 0), 1 - (2.0f / 16 + 0.5f));
    // Half the softness of 4 lies on either side of the edge, so the pair is 0.375 and 0.625.
    EXPECT_FLOAT_EQ(Uniform("__qb_sdf_blur_shader", "vh_SDF_Blur_MinMax", 1), 1 - (-2.0f / 16 + 0.5f));
    EXPECT_FLOAT_EQ(Uniform("__qb_sdf_blur_shader", "vh_SDF_Blur_Col", 0), 1);
    EXPECT_FLOAT_EQ(Uniform("__qb_sdf_effect_shader", "vh_SDF_Core_Thresh"), 0.5f) << "the normal pass follows";
    EXPECT_EQ(GR_D3D_StateShadow().block.samplers[0].magfilter, mag);
    EXPECT_EQ(GR_D3D_StateShadow().block.samplers[0].minfilter, min);
}

TEST_F(TextSdfPasses, UnderAUserShaderNoShadowPassAndNoUniform) {
    Sdf()->effects.enabled = Sdf()->effects.dropShadowEnabled = true;
    // Setting the pending shader is not enough: Shader_Commit makes it current, and it must be so
    // before the text is drawn.
    Shader_SetPending(Named("sh_user"));
    Shader_Commit();
    const auto v = Drawn([] { Call("draw_text", {10.0, 10.0, "I"}); });
    EXPECT_EQ(v.size(), 6u);
    EXPECT_EQ(Shader_Current(), Named("sh_user"));
    EXPECT_EQ(Uniform("__qb_sdf_effect_shader", "vh_SDF_Core_Thresh"), 0);
    EXPECT_EQ(Uniform("__qb_sdf_blur_shader", "vh_SDF_Blur_MinMax"), 0);
}

using ChunkWalk = vhgfx::NullDisplayTest;

TEST_F(ChunkWalk, FindsTheSdfShadersOnceItHasReadThem) {
    const std::string v = "\"" + fonttest::kShaderDir + "/sdf.vsh\"";
    const std::string manifest = R"({"general": {"name": "SdfWalk"}, "shaders": [{"name": "__qb_sdf_shader", "vertex": )" +
                                 v + R"(, "fragment": ")" + fonttest::kShaderDir + R"(/sdf.fsh"}]})";
    // This fixture loads no fonts or shaders itself, so the lookup below can succeed only through
    // what the chunk walk does.
    Runner_LoadedGame().data = GameDataFile::FromBytes(GameData_BuildFromManifestText(manifest));
    ASSERT_TRUE(GameData_ProcessChunks(Runner_LoadedGame()));
    FontEffects plain;
    Font_BeginSDFPass(DefaultFont(), false, &plain);
    EXPECT_EQ(Shader_Current(), Named("__qb_sdf_shader"));
    Font_EndSDFPass();
    // The walk fills program-wide state, which is undone here: the readers are finalised while the
    // game data is still in place, then the data and the shaders go.
    AssetChunkReaders_FinaliseAll();
    Runner_LoadedGame() = LoadedGame{};
    Error_SetVariableTablesExist(false);
    Shader_FreeAll();
}

TEST_F(TextSdf, AFreeTypeFontAsksFreeTypeForItsSpread) {
    const int32_t index = Font_AddFile("DejaVuSans", 12, false, false, 32, 127);
    ASSERT_GE(index, 0);
    CFontVH* f = Font_Get(index);
    f->EnableSDF(true);
    Call("draw_set_font", {double(index)});
    f->effects.enabled = true;
    // No spread set: the one FreeType has, for the thresholds too.
    Drawn([] { Call("draw_text", {0.0, 0.0, "I"}); });
    // The expected value is the threshold for a distance of one unit. With a spread of 8, s would
    // be 0.0625 and the threshold 0.4375.
    const float s = 1.0f / (2.0f * float(FreeType_Spread()));
    EXPECT_FLOAT_EQ(Uniform("__qb_sdf_effect_shader", "vh_SDF_Outline_Thresh"), 1 - (s + 0.5f));

    vhtest::ConsoleCapture console;
    // The capture is already running, so the message is caught whether setting the spread or
    // drawing the glyph prints it.
    f->SetSDFSpread(1000);  // beyond what the renderer takes
    Drawn([] { Call("draw_text", {0.0, 0.0, "I"}); });
    EXPECT_THAT(console.Text(),
                testing::HasSubstr("Could not set spread value of 1000 for SDF rendering of font " + f->name + "\n"));
}

}  // namespace
}  // namespace VH_UNITY_ID
