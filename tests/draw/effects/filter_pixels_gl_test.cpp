// Filters drawn through the layer pass on the GL device under the offscreen driver, read back from
// the surface the layers were drawn into: one layer through the filter, everything drawn so far,
// the built-in uniforms and time-modulated parameters.
#include <cstring>

#include "runner/core/base/timing.h"
#include "runner/core/gc_globals.h"
#include "runner/core/memory_manager.h"
#include "runner/core/runtime_errors.h"
#include "runner/draw/frame_draw.h"
#include "runner/draw/surface.h"
#include "runner/draw/surface_stack.h"
#include "runner/gfx/shader.h"
#include "runner/gfx/sprite_frames.h"
#include "runner/gfx/texture_table.h"
#include "runner/layers/layer_draw_state.h"
#include "runner/layers/layer_script_instance.h"
#include "runner/layers/layer_scripts.h"
#include "tests/draw/draw_fixture.h"
#include "tests/draw/effects/effects_fixture.h"
#include "tests/gfx/glsl_shader_fixture.h"
#include "tests/support/console_capture.h"
#include "tests/support/sprite_facts_table.h"

namespace VH_UNITY_ID {

namespace {
using namespace fxtest;
using vhgfx::Num;

constexpr int kW = 64, kH = 16;

const char kVS[] =
    "uniform mat4 vh_Matrices[5];\n"
    "in vec3 in_POSITION0;\n"
    "in vec4 in_COLOR0;\n"
    "in vec2 in_TEXCOORD0;\n"
    "out vec2 uv;\n"
    "void main() { gl_Position = vec4(in_POSITION0, 1.0) * vh_Matrices[4]; uv = in_TEXCOORD0; }\n";
const char kInvertPS[] =
    "uniform sampler2D vh_BaseTexture;\n"
    "in vec2 uv;\n"
    "out vec4 vh_FragColor;\n"
    "void main() { vec4 c = texture(vh_BaseTexture, uv); vh_FragColor = vec4(vec3(c.a) - c.rgb, c.a); }\n";
// Size in red and green, the premultiply switch in blue, where the source has alpha.
const char kProbePS[] =
    "uniform sampler2D vh_BaseTexture;\n"
    "uniform vec2 vh_pSurfaceDimensions;\n"
    "uniform float vh_pPreMultiplyAlpha;\n"
    "uniform float g_Speed;\n"
    "in vec2 uv;\n"
    "out vec4 vh_FragColor;\n"
    "void main() { float a = texture(vh_BaseTexture, uv).a;\n"
    "  vh_FragColor = a * vec4(vh_pSurfaceDimensions / 255.0, vh_pPreMultiplyAlpha, 1.0);\n"
    "  if (g_Speed != 0.0) vh_FragColor = a * vec4(g_Speed * 0.5 + 0.5, 0.0, 0.0, 1.0); }\n";

// The sampler's texel at its centre in red and green, its width in blue.
const char kSamplerPS[] =
    "uniform sampler2D vh_BaseTexture;\n"
    "uniform sampler2D g_Tex;\n"
    "uniform vec2 g_TexDimensions;\n"
    "in vec2 uv;\n"
    "out vec4 vh_FragColor;\n"
    "void main() { float a = texture(vh_BaseTexture, uv).a;\n"
    "  vh_FragColor = a * vec4(texture(g_Tex, vec2(0.5)).rg, g_TexDimensions.x / 255.0, 1.0); }\n";

// Each layer's begin script fills its own 16-pixel column with its colour (b only the top half, so
// a filter that turned its layer upside down shows).
void Fill(double colour, int x, int bottom = kH - 1) {
    FxCall("draw_set_colour", {Num(colour)});
    FxCall("draw_rectangle", {Num(x), Num(0), Num(x + 15), Num(bottom), Num(0)});
}
RValue* vhl_Script_draw_a(QBObjectBase*, QBObjectBase*, RValue* r, int, RValue**) { return Fill(0x0000FF, 0), r; }
RValue* vhl_Script_draw_b(QBObjectBase*, QBObjectBase*, RValue* r, int, RValue**) { return Fill(0x00FF00, 16, kH / 2 - 1), r; }
RValue* vhl_Script_draw_c(QBObjectBase*, QBObjectBase*, RValue* r, int, RValue**) { return Fill(0xFF0000, 32), r; }

int64_t g_now = 0;

class FilterPixels : public vhdraw::DrawGlTest {
protected:
    void SetUp() override {
        DrawGlTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        ASSERT_TRUE(Effects_Wiring());
        if (!Variable_GlobalObject()) GC_InitGlobals();
        RegisterFxBuiltins();
        Script_Init();
        world.emplace();
        int i = 0;
        for (auto fn : {vhl_Script_draw_a, vhl_Script_draw_b, vhl_Script_draw_c}) {
            const std::string name = std::string("draw_") + char('a' + i++);
            scripts.push_back(Script_Add(Keep(name), CompiledFunctions_Add(Keep("vhl_Script_" + name),
                                                                           reinterpret_cast<void*>(fn))));
        }
        ASSERT_TRUE(Script_Prepare());
        g_now = 0;
        Timing_SetClock([] { return g_now; });
    }
    void TearDown() override {
        Timing_SetClock(nullptr);
        EffectsManager::Clear();
        world.reset();
        Error_SetVariableTablesExist(false);
        LayerScriptInstance_Free();
        Layer_DrawState() = LayerDrawState{};
        Shader_SetPending(nullptr);
        Shader_Commit();
        Shader_FreeAll();
        Script_Free();
        DrawGlTest::TearDown();
    }
    static const char* Keep(const std::string& text) {
        static std::vector<std::unique_ptr<std::string>> kept;
        return kept.emplace_back(std::make_unique<std::string>(text))->c_str();
    }
    // The filter shaders under the names their types look for, then the game with layers a, b, c.
    void Start(const std::string& layers, const std::string& effects = "[]") {
        shaders = vhgfx::LoadGlslShaders({{kVS, kInvertPS}, {kVS, kProbePS}, {kVS, kSamplerPS}});
        ASSERT_FALSE(Shader_Get(0)->hasError) << Shader_Get(0)->errorText;
        ASSERT_FALSE(Shader_Get(1)->hasError) << Shader_Get(1)->errorText;
        Shader_Get(0)->name = "_filter_invert_shader";
        Shader_Get(1)->name = "_filter_probe_shader";
        Shader_Get(2)->name = "_filter_sampler_shader";
        world->Load(Game(layers, effects));
        world->LoadObjects();
        Object_BuildEventLists();
        Run_StartGame();
        for (int i = 0; i < 3; ++i) {
            const std::string name(1, char('a' + i));
            LocalValue script = Num(scripts[size_t(i)]);
            CRoomLayer_SetScriptBegin(layertest::Named(name.c_str()), script.get());
        }
    }
    // The layer pass into a cleared surface; its pixels as 0xAABBGGRR.
    std::vector<uint32_t> DrawLayers() {
        const int32_t target = GR_Surface_Create(kW, kH, -1, 6);
        EXPECT_TRUE(GR_Surface_SetTarget(target, -1));
        FxCall("draw_clear_alpha", {Num(0), Num(1)});
        Draw_Layers(CullRect{0, 0, kW, kH}, kMaskRoomAndPort);
        EXPECT_TRUE(GR_Surface_ResetTarget());
        std::vector<uint32_t> px(size_t(kW) * kH);
        uint8_t* bytes = GR_Surface_ReadPart(target, 0, 0, kW, kH);
        EXPECT_NE(bytes, nullptr);
        if (bytes) std::memcpy(px.data(), bytes, px.size() * 4);
        VH_FREE(bytes);
        GR_Surface_Free(target, false);
        return px;
    }
    static uint32_t At(const std::vector<uint32_t>& px, int x, int y) { return px[size_t(y) * kW + size_t(x)]; }
    // The middle of the columns a, b (top and bottom half), c and of the empty rest.
    static std::vector<uint32_t> Columns(const std::vector<uint32_t>& px) {
        return {At(px, 8, 4), At(px, 24, 4), At(px, 24, 12), At(px, 40, 4), At(px, 56, 12)};
    }

    std::optional<layertest::World> world;
    std::vector<int> scripts;
    std::unique_ptr<GameDataFile> shaders;
};

constexpr uint32_t kRed = 0xFF0000FFu, kGreen = 0xFF00FF00u, kBlue = 0xFFFF0000u, kBlack = 0xFF000000u;
constexpr uint32_t kCyan = 0xFFFFFF00u, kMagenta = 0xFFFF00FFu, kWhite = 0xFFFFFFFFu;

// Layers are drawn from the greatest depth: a, then b, then c.
std::string Layers(const char* b) {
    return std::string(R"([{"name": "a", "id": 1, "depth": 300}, )") + b +
           R"(, {"name": "c", "id": 3, "depth": 100}])";
}

TEST_F(FilterPixels, ASingleLayerFilterRedrawsOnlyItsLayer) {
    Start(Layers(R"({"name": "b", "id": 2, "depth": 200, "effect": {"type": "_filter_invert"}})"));
    ASSERT_NE(LayerFx("b"), nullptr);
    EXPECT_EQ(Columns(DrawLayers()), (std::vector<uint32_t>{kRed, kMagenta, kBlack, kBlue, kBlack}));
    EXPECT_EQ(SurfaceStack_Depth(), 0);
    // The pooled surface is free again and is reused by the next frame.
    const int32_t pooled = EffectsManager::TempSurfaceCount();
    EXPECT_EQ(Columns(DrawLayers()), (std::vector<uint32_t>{kRed, kMagenta, kBlack, kBlue, kBlack}));
    EXPECT_EQ(EffectsManager::TempSurfaceCount(), pooled);
}

TEST_F(FilterPixels, AFullFilterRedrawsEverythingDrawnBeforeItsLayerEnds) {
    Start(Layers(R"({"name": "b", "id": 2, "depth": 200, "type": "effect", "effect": {"type": "_filter_invert"}})"));
    EXPECT_EQ(Columns(DrawLayers()), (std::vector<uint32_t>{kCyan, kMagenta, kWhite, kBlue, kWhite}));
}

// A layer named "filter_invert" without effect data gets the type "_filter_invert", drawn by
// "_filter_invert_shader" over everything below it.
TEST_F(FilterPixels, ALayerNamedAfterAFilterGetsItOverTheWholeTarget) {
    Start(std::string(R"([{"name": "a", "id": 1, "depth": 300}, {"name": "b", "id": 2, "depth": 200},
        {"name": "c", "id": 3, "depth": 100}, {"name": "filter_invert", "id": 4, "depth": 50}])"));
    ASSERT_NE(LayerFx("filter_invert"), nullptr);
    EXPECT_EQ(LayerFx("filter_invert")->Type()->name, "_filter_invert");
    EXPECT_EQ(Object_Kind(LayerFx("filter_invert")->Host()), OBJECT_KIND_FILTER_HOST);
    EXPECT_EQ(Columns(DrawLayers()), (std::vector<uint32_t>{kCyan, kMagenta, kWhite, 0xFF00FFFFu, kWhite}));
}

TEST_F(FilterPixels, OutsideTheDrawEventTheHooksDoNothing) {
    Start(Layers(R"({"name": "b", "id": 2, "depth": 200, "type": "effect", "effect": {"type": "_filter_invert"}})"));
    const int32_t target = GR_Surface_Create(kW, kH, -1, 6);
    ASSERT_TRUE(GR_Surface_SetTarget(target, -1));
    FxCall("draw_clear_alpha", {Num(0), Num(1)});
    // What the GUI pass (Draw event 64) calls around the layer.
    Layer_CallEffectHook(layertest::Named("b"), "layer_begin", 8, 64);
    Layer_CallEffectHook(layertest::Named("b"), "layer_end", 8, 64);
    EXPECT_EQ(SurfaceStack_Depth(), 1);
    ASSERT_TRUE(GR_Surface_ResetTarget());
    uint8_t* bytes = GR_Surface_ReadPart(target, 56, 12, 1, 1);
    uint32_t pixel = 0;
    std::memcpy(&pixel, bytes, 4);
    VH_FREE(bytes);
    EXPECT_EQ(pixel, kBlack);
}

TEST_F(FilterPixels, BuiltInUniformsDescribeTheTargetAndTheMode) {
    Start(Layers(R"({"name": "b", "id": 2, "depth": 200, "effect": {"type": "_filter_probe"}})"));
    EXPECT_EQ(At(DrawLayers(), 24, 4), 0xFFFF1040u) << "64 x 16, premultiplied";
    FxCall("fx_set_single_layer", {FxCall("layer_get_fx", {Num(2)}).value, Num(0)});
    EXPECT_EQ(At(DrawLayers(), 24, 4), 0xFF001040u) << "full mode: not premultiplied";
}

TEST_F(FilterPixels, FloatParametersRampWithTheirPeriod) {
    Start(Layers(R"({"name": "b", "id": 2, "depth": 200, "effect": {"type": "_filter_probe"}})"),
          R"([{"name": "_filter_probe", "description": {"name": "_filter_probe", "type": "filter", "parameters": [
               {"name": "g_Speed", "type": "float", "elements": 1, "default": 2.0,
                "convertValueToTimeModulated": 1}]}}])");
    LocalValue name;
    RValue_InitString(name.get(), "g_Speed");
    // Red is 0.5 + value / 2: the value runs from 0 towards 1 (or -1) every 1 / |value| seconds. At a
    // value of 0 the probe shows the surface width instead (0x40).
    const struct {
        double value;
        int64_t us;
        uint32_t red;
    } cases[] = {{2.0, 0, 0x40}, {2.0, 250000, 191}, {2.0, 500000, 0x40}, {-2.0, 250000, 64}};
    for (const auto& c : cases) {
        // A new FX object: its clock starts at its first step.
        LocalValue fx = FxCall("fx_create", {Text("_filter_probe")}).value;
        FxCall("fx_set_single_layer", {fx, Num(1)});
        FxCall("fx_set_parameter", {fx, name, Num(c.value)});
        FxCall("layer_set_fx", {Text("b"), fx});
        g_now = 1000000;
        world->RunSteps(1);
        g_now = 1000000 + c.us;
        world->RunSteps(1);
        EXPECT_NEAR(double(At(DrawLayers(), 24, 4) & 0xFF), double(c.red), 1.0) << c.value << " at " << c.us;
    }
}

TexturePageEntry g_page{};

// A sampler binds the first frame of a bitmap sprite; a skeleton sprite, or an index outside the
// table, binds nothing: its size is never sent (drawn first, so no earlier one shows through) and the
// stage keeps whatever it had.
TEST_F(FilterPixels, SamplersBindOnlyBitmapSpritesOfTheTable) {
    std::vector<uint32_t> texels(64, 0xFF0000FFu);
    g_page.texture = GR_Texture_CreateFromPixels(8, 8, texels.data(), 8 * 8 * 4, 6);
    TestSprite bitmap;
    bitmap.width = bitmap.height = 8;
    SpriteFacts_Set(0, bitmap);
    TestSprite skeleton = bitmap;
    skeleton.spriteType = SPRITE_TYPE_SKELETON;
    SpriteFacts_Set(1, skeleton);
    SpriteFrames_Install([](int, TexturePageEntry** tpe, int* texture) {
        *tpe = &g_page;
        *texture = g_page.texture;
        return true;
    });
    Start(Layers(R"({"name": "b", "id": 2, "depth": 200, "effect": {"type": "_filter_sampler"}})"),
          R"([{"name": "_filter_sampler", "description": {"name": "_filter_sampler", "type": "filter",
               "parameters": [{"name": "g_Tex", "type": "sampler", "elements": 1}]}}])");
    LocalValue fx = FxCall("layer_get_fx", {Num(2)}).value;
    for (double sprite : {1.0, 99.0, -1.0}) {
        FxCall("fx_set_parameter", {fx, Text("g_Tex"), Num(sprite)});
        const uint32_t pixel = At(DrawLayers(), 24, 4);
        EXPECT_EQ(pixel & 0xFF0000u, 0u) << sprite;
        EXPECT_NE(pixel & 0xFFFFu, 0x00FFu) << sprite;
    }
    FxCall("fx_set_parameter", {fx, Text("g_Tex"), Num(0)});
    EXPECT_EQ(At(DrawLayers(), 24, 4), 0xFF0800FFu);
    SpriteFrames_Install(nullptr);
    SpriteFacts_Clear();
}

// The pool keeps a released surface for the two frames after the one that released it.
TEST_F(FilterPixels, ReleasedTemporarySurfacesStayForTwoFramesAndAreReused) {
    Start(Layers(R"({"name": "b", "id": 2, "depth": 200})"));
    const int32_t first = EffectsManager::AcquireTempSurface(8, 8);
    ASSERT_GE(first, 0);
    EXPECT_NE(EffectsManager::AcquireTempSurface(8, 8), first) << "in use: a second one";
    EffectsManager::ReleaseTempSurface(first);  // while frame n is drawn
    for (int frame = 1; frame <= 2; ++frame) {
        world->RunSteps(1);
        EXPECT_TRUE(GR_Surface_Exists(first)) << "frame n + " << frame;
    }
    EXPECT_EQ(EffectsManager::AcquireTempSurface(8, 8), first);
    EffectsManager::ReleaseTempSurface(first);
    world->RunSteps(3);
    EXPECT_FALSE(GR_Surface_Exists(first));
    EXPECT_EQ(EffectsManager::TempSurfaceCount(), 1) << "the other one is still in use";

    vhtest::ConsoleCapture console;
    const int32_t other = EffectsManager::AcquireTempSurface(4, 4);
    EffectsManager::ReleaseTempSurface(other);
    EffectsManager::ReleaseTempSurface(other);
    EXPECT_TRUE(console.Contains(std::to_string(other))) << console.Text();
}

}  // namespace
}  // namespace VH_UNITY_ID
