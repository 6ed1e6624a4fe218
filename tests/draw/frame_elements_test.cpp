// Layer elements drawn by the frame's layer pass from a tool-written room, on the recording device:
// tilemaps in both modes, backgrounds, view-port-space layers and forced depths. The asset tables
// sit above the drawing area, so the tests install recording sprite and tileset drawing in their place.
#include <cstring>

#include "runner/core/builtin_table.h"
#include "runner/core/draw_state.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "runner/core/compiled_functions.h"
#include "runner/core/script.h"
#include "runner/draw/draw_batch.h"
#include "runner/draw/layer_asset_drawing.h"
#include "runner/gfx/gpu_state_builtins.h"
#include "runner/gfx/shader.h"
#include "runner/gfx/shader_builtins.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_table.h"
#include "runner/input/input.h"
#include "runner/layers/layer_draw_state.h"
#include "runner/layers/layer_scripts.h"
#include "runner/shell/frame_variables.h"
#include "tests/draw/frame_fixture.h"
#include "tests/support/sprite_facts_table.h"
#include "tools/gamedata/gamedata_writer.h"
#include "tools/gamedata/shader_writers.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

namespace {
using namespace frametest;

struct Drawn {
    std::string what;
    float x = 0, y = 0, xscale = 0, yscale = 0, angle = 0;
    float left = 0, top = 0;
    int viewport[4] = {};
    float depth = 0;
    int32_t xOrigin = 0;
    uint8_t cullOff = 0;
};
std::vector<Drawn> g_drawn;
TilesetDrawInfo g_tileset;

Drawn Note(const char* what, float x, float y, float xs, float ys, float angle) {
    Drawn d;
    d.what = what;
    d.x = x, d.y = y, d.xscale = xs, d.yscale = ys, d.angle = angle;
    GR_D3D_GetViewportRect(d.viewport);
    d.depth = Core_State().draw.depth;
    d.cullOff = GR_SpriteCullOff();
    const SpriteFacts* s = SpriteFacts_Get(0);
    d.xOrigin = s ? s->xOrigin : -1;
    return d;
}

const LayerAssetDrawing kRecording = {
    [](int32_t, float, float x, float y, float xs, float ys, float angle, uint32_t, float) {
        g_drawn.push_back(Note("sprite", x, y, xs, ys, angle));
    },
    [](int32_t, float, float, float, float, float, float x, float y, float xs, float ys, uint32_t, float) {
        g_drawn.push_back(Note("part", x, y, xs, ys, 0));
    },
    [](int32_t, float, float x, float y, float xs, float ys, bool, bool, float, float, float, float, uint32_t, float) {
        g_drawn.push_back(Note("tiled", x, y, xs, ys, 0));
    },
    [](CInstance*) {},
    [](CInstance*) {},
    [](int32_t index, TilesetDrawInfo* out) {
        if (index != 0) return false;
        *out = g_tileset;
        return true;
    },
    [](int32_t, float left, float top, float, float, float x, float y, float xs, float ys, float angle, uint32_t,
       uint32_t, uint32_t, uint32_t, float) {
        Drawn d = Note("tile", x, y, xs, ys, angle);
        d.left = left;
        d.top = top;
        g_drawn.push_back(d);
    },
};

// Tiles 16 x 16 in 2 columns on a 64 x 64 image with a 1-pixel border; 4 tiles of one frame each,
// tile t showing image t.
const uint32_t kFrames[4] = {0, 1, 2, 3};

class FrameElements : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        g_drawn.clear();
        Draw_InstallLayerAssetDrawing(kRecording);
        texture = GR_Texture_Create(64, 64, false, 6);
        g_tileset = TilesetDrawInfo{};
        g_tileset.textureId = texture;
        g_tileset.width = g_tileset.height = 64;
        g_tileset.tileWidth = g_tileset.tileHeight = 16;
        g_tileset.borderX = g_tileset.borderY = 1;
        g_tileset.columns = 2;
        g_tileset.framesPerTile = 1;
        g_tileset.tileCount = 4;
        g_tileset.frameTable = reinterpret_cast<const uint8_t*>(kFrames);
        world->AddObject("obj", -1, {});
    }
    void TearDown() override {
        Draw_InstallLayerAssetDrawing({});
        GR_SetSpriteCullOff(0);
        SpriteFacts_Clear();
        GR_Texture_Free(texture);
        FrameTest::TearDown();
    }
    // The quads of the tilemap among what the frame emitted (triangle lists in the tileset texture).
    // The capture keeps the vertices a run gives back unwritten (all zero): they are left out.
    std::vector<DrawVertex24> TileVertices() {
        std::vector<DrawVertex24> out;
        GRTexture* t = GR_Texture_GetResident(texture);
        static const DrawVertex24 kUnwritten{};
        for (const vhdraw::Emitted& e : Take())
            if (e.kind == 4 && e.texture == t)
                for (int i = 0; i < e.count; ++i)
                    if (std::memcmp(&e.bytes[size_t(i) * 24], &kUnwritten, 24) != 0) out.push_back(e.V24(i));
        return out;
    }
    int texture = -1;
};

std::string Room(const std::string& layers, const char* size = R"("width": 64, "height": 48)") {
    return std::string(R"({"version": 17, "general": {"name": "frame"}, "objects": [{"name": "obj"}],
      "rooms": [{"name": "rm", )") + size + R"(, "record_version": 2, "layers": )" + layers + "}]}";
}

constexpr uint32_t kMirror = 0x10000000, kRotate = 0x40000000;

TEST_F(FrameElements, QuadTilemapsSkipEmptyCellsAndTakeTheMirrorRowThenTheRotateStep) {
    // Cells: empty, tile 1, tile 2 mirrored and rotated, tile 3 whose image is 0, an index past the
    // table, tile 1; the layer is offset by (10, 20).
    const uint32_t frames[4] = {0, 1, 2, 0};
    g_tileset.frameTable = reinterpret_cast<const uint8_t*>(frames);
    const std::string tiles = "[0, 1, " + std::to_string(2 | kMirror | kRotate) + ", 3, 524287, 1]";
    Start(Room(R"([{"name": "Floor", "type": "tilemap", "x": 10, "y": 20,
                   "tilemap": {"tileset": 0, "width": 3, "height": 2, "tiles": )" + tiles + "}}]"));
    ASSERT_TRUE(DrawStep());
    const std::vector<DrawVertex24> v = TileVertices();
    ASSERT_EQ(v.size(), 18u);  // three cells, two triangles each
    const float t = 1.0f / 64;  // one texel
    // Tile 1 in cell (1, 0): image 1 is column 1 of row 0; TL, TR, BL of the first triangle.
    EXPECT_EQ(v[0].x, 10 + 16);
    EXPECT_EQ(v[0].y, 20);
    EXPECT_FLOAT_EQ(v[0].u, t + 18 * t);
    EXPECT_FLOAT_EQ(v[0].v, t);
    EXPECT_EQ(v[1].x, 10 + 32);
    EXPECT_EQ(v[2].y, 20 + 16);
    // Cell (2, 0): image 2 (column 0, row 1) mirrored, then rotated: TL = (uL, vB) of the mirrored
    // values, i.e. the unmirrored right edge.
    const float uL = t, uR = t + 16 * t, vT = t + 18 * t, vB = vT + 16 * t;
    EXPECT_FLOAT_EQ(v[6].u, uR);  // TL
    EXPECT_FLOAT_EQ(v[6].v, vB);
    EXPECT_FLOAT_EQ(v[7].u, uR);  // TR
    EXPECT_FLOAT_EQ(v[7].v, vT);
    EXPECT_FLOAT_EQ(v[8].u, uL);  // BL
    EXPECT_FLOAT_EQ(v[8].v, vB);
    EXPECT_FLOAT_EQ(v[11].u, uL);  // BR
    EXPECT_FLOAT_EQ(v[11].v, vT);
    // Cell (2, 1): tile 1 again, 16 down.
    EXPECT_EQ(v[12].x, 10 + 32);
    EXPECT_EQ(v[12].y, 20 + 16);
}

TEST_F(FrameElements, QuadTilemapsAreCulledToTheViewUnlessSpriteCullingIsOff) {
    // 10 x 10 cells of 16 pixels over a 64 x 48 view: 5 x 4 cells are visited with culling.
    std::string tiles = "[";
    for (int i = 0; i < 100; ++i) tiles += (i ? ", 1" : "1");
    tiles += "]";
    Start(Room(R"([{"name": "Floor", "type": "tilemap",
                   "tilemap": {"tileset": 0, "width": 10, "height": 10, "tiles": )" + tiles + "}}]"));
    ASSERT_TRUE(DrawStep());
    EXPECT_EQ(TileVertices().size(), 5u * 4u * 6u);
    GR_SetSpriteCullOff(1);
    ASSERT_TRUE(DrawStep());
    EXPECT_EQ(TileVertices().size(), 100u * 6u);
}

TEST_F(FrameElements, PerTileTilemapsKeepTurnedTilesInTheirCellsFromTheLayerOffset) {
    // A trimmed texture-page entry cannot be addressed as one image: every tile is drawn on its own.
    TexturePageEntry entry{0, 0, 64, 64, 1, 0, 63, 64, 64, 64, texture};
    g_tileset.tpe = &entry;
    const std::string tiles = "[1, " + std::to_string(2 | kMirror) + ", " + std::to_string(3 | kRotate) + "]";
    Start(Room(R"([{"name": "Floor", "type": "tilemap", "x": 10, "y": 20,
                   "tilemap": {"tileset": 0, "width": 3, "height": 1, "tiles": )" + tiles + "}}]"));
    ASSERT_TRUE(DrawStep());
    ASSERT_EQ(g_drawn.size(), 3u);
    EXPECT_EQ(g_drawn[0].what, "tile");
    EXPECT_EQ(g_drawn[0].x, 10);
    EXPECT_EQ(g_drawn[0].y, 20);
    EXPECT_EQ(g_drawn[0].left, 18 + 1);  // image 1: column 1
    // Mirrored: drawn from the cell's right edge with x scale -1.
    EXPECT_EQ(g_drawn[1].x, 10 + 16 + 16);
    EXPECT_EQ(g_drawn[1].xscale, -1);
    EXPECT_EQ(g_drawn[1].top, 18 + 1);  // image 2: row 1
    // Rotated: a quarter turn about the cell's bottom-left corner.
    EXPECT_EQ(g_drawn[2].x, 10 + 32 + 16);
    EXPECT_EQ(g_drawn[2].y, 20);
    EXPECT_EQ(g_drawn[2].angle, -90);
}

TEST_F(FrameElements, AStretchedBackgroundCoversTheRoomFromOriginZeroAndOneWithoutASpriteFillsTheTarget) {
    TestSprite sprite;
    sprite.width = sprite.height = 32;
    sprite.xOrigin = 5;
    SpriteFacts_Set(0, sprite);
    Start(Room(R"([{"name": "Sky", "type": "background", "x": 3, "y": 4,
                   "background": {"sprite": 0, "stretch": true}},
                  {"name": "Plain", "type": "background", "depth": 10,
                   "background": {"sprite": -1, "colour": "0x80102030"}}])",
               R"("width": 640, "height": 480)"));
    ASSERT_TRUE(DrawStep());
    ASSERT_EQ(g_drawn.size(), 1u);
    EXPECT_EQ(g_drawn[0].what, "tiled");
    EXPECT_EQ(g_drawn[0].xscale, 20);
    EXPECT_EQ(g_drawn[0].yscale, 15);
    EXPECT_EQ(g_drawn[0].x, 3);
    EXPECT_EQ(g_drawn[0].y, 4);
    EXPECT_EQ(g_drawn[0].xOrigin, 0);
    EXPECT_EQ(SpriteFacts_Get(0)->xOrigin, 5);
    // The plain background (the deeper layer, drawn first) is one strip of four vertices.
    bool filled = false;
    for (const vhdraw::Emitted& e : Take())
        if (e.kind == 5 && e.count == 4 && e.layout == 16) {
            filled = true;
            EXPECT_EQ(e.V16(0).colour, 0x80102030u);
            EXPECT_EQ(e.V16(0).x, -1);
            EXPECT_EQ(e.V16(3).y, 1);
        }
    EXPECT_TRUE(filled);
}

// Layer scripts that bind shader 0 around their layer, through the call gate as a game's would.
void CallBuiltin(const char* name, std::vector<double> numbers) {
    int id = -1;
    ASSERT_TRUE(Function_ResolveName(name, &id)) << name;
    std::vector<LocalValue> values;
    std::vector<RValue*> args;
    for (double d : numbers) values.push_back(vhgfx::Num(d));
    for (LocalValue& v : values) args.push_back(v.get());
    LocalValue result;
    Builtin_CallByIndex(nullptr, nullptr, result.get(), int(args.size()), id, args.data());
}
RValue* vhl_Script_shader_on(QBObjectBase*, QBObjectBase*, RValue* result, int, RValue**) {
    CallBuiltin("shader_set", {0});
    return result;
}
RValue* vhl_Script_shader_off(QBObjectBase*, QBObjectBase*, RValue* result, int, RValue**) {
    CallBuiltin("shader_reset", {});
    return result;
}

// A pass-through shader with the built-in matrices, as a user shader has them.
ShaderWrite PlainShader() {
    ShaderWrite s;
    s.name = "sh_plain";
    s.vertex.described = true;
    s.vertex.info.buffers = {{"vh_VSBuffer0", 0, 0, 0, 320}};
    s.vertex.info.constants = {{"vh_Matrices", 0, 0, 320, 5, 4, 4, 5}};
    s.vertex.info.inputs = {{"POSITION", 0, {}}, {"COLOR", 0, {}}, {"TEXCOORD", 0, {}}};
    s.vertex.info.code = "in vec3 in_POSITION0; void main() {}";
    s.pixel.described = true;
    s.pixel.info.samplers = {{"vh_BaseTexture", 1, 0}};
    s.pixel.info.code = "out vec4 vh_FragColor; void main() { vh_FragColor = vec4(1.0); }";
    return s;
}

TEST_F(FrameElements, ABackgroundWithoutASpriteUnderAUserShaderFillsTheTargetWithTheBlankTexture) {
    Start(Room(R"([{"name": "Plain", "type": "background", "background": {"sprite": -1, "colour": "0xFF405060"}}])"));
    ShaderFunctions_Init();
    GameDataWriter w;
    GameData_WriteShaders(w.Add(GameData_Tag("SHDR")), {PlainShader()});
    const GameDataFile shaders = GameDataFile::FromBytes(w.Finish());
    ASSERT_TRUE(Shader_LoadChunk(shaders, *shaders.Find(GameData_Tag("SHDR"))));
    Script_Init();
    const int on = Script_Add("shader_on", CompiledFunctions_Add("vhl_Script_shader_on",
                                                                reinterpret_cast<void*>(&vhl_Script_shader_on)));
    const int off = Script_Add("shader_off", CompiledFunctions_Add("vhl_Script_shader_off",
                                                                  reinterpret_cast<void*>(&vhl_Script_shader_off)));
    ASSERT_TRUE(Script_Prepare());
    CRoomLayer* layer = layertest::Named("Plain");
    LocalValue begin = vhgfx::Num(on), end = vhgfx::Num(off);
    CRoomLayer_SetScriptBegin(layer, begin.get());
    CRoomLayer_SetScriptEnd(layer, end.get());
    Take();
    ASSERT_TRUE(DrawStep());
    const std::vector<vhdraw::Emitted> emitted = Take();
    Script_Free();
    Shader_FreeAll();
    EXPECT_EQ(Shader_Current(), nullptr);
    int strips = 0;
    for (const vhdraw::Emitted& e : emitted) {
        if (e.kind != 5 || e.count != 4) continue;
        ++strips;
        ASSERT_EQ(e.layout, 24);
        EXPECT_EQ(e.texture, DrawBatch_BlankTexture());
        // (x, y, u, v) from the bottom-left corner of clip space to the top-right, z 1.
        const float expected[4][4] = {{-1, -1, 0, 0}, {-1, 1, 0, 1}, {1, -1, 1, 0}, {1, 1, 1, 1}};
        for (int i = 0; i < 4; ++i) {
            const DrawVertex24 v = e.V24(i);
            EXPECT_EQ((std::vector<float>{v.x, v.y, v.u, v.v}),
                      std::vector<float>(expected[i], expected[i] + 4)) << "vertex " << i;
            EXPECT_EQ(v.z, 1);
            EXPECT_EQ(v.colour, 0xFF405060u);
        }
    }
    EXPECT_EQ(strips, 1);
}

// A layer's shader id goes to the drawing as shader_set takes it: one outside the table is refused.
TEST_F(FrameElements, ALayersShaderOutsideTheShaderTableIsAnIllegalHandle) {
    Start(Room(R"([{"name": "Plain", "type": "background", "background": {"sprite": -1, "colour": "0xFF405060"}}])"));
    layertest::Named("Plain")->shader = 7;
    std::string error;
    EXPECT_FALSE(DrawStep(&error));
    EXPECT_EQ(error, "Illegal shader handle");
}

TEST_F(FrameElements, AViewPortLayerDrawsAtThePortsCornerAndAForcedDepthIsNotClamped) {
    TestSprite sprite;
    sprite.width = sprite.height = 4;
    SpriteFacts_Set(0, sprite);
    Layer_DrawState().depthForced = true;
    Layer_DrawState().forcedDepth = 20000;
    Start(R"({"version": 17, "general": {"name": "frame"}, "objects": [{"name": "obj"}],
      "rooms": [{"name": "rm", "width": 64, "height": 48, "record_version": 2, "flags": 1,
        "views": [{"visible": false}, {"visible": true, "view": [100, 100, 32, 24], "port": [32, 24, 32, 24]}],
        "layers": [{"name": "hud_gui_layer", "type": "assets", "assets": {"sprites": [{"sprite": 0}]}}]}]})");
    ASSERT_TRUE(DrawStep());
    ASSERT_EQ(g_drawn.size(), 1u);
    EXPECT_EQ(g_drawn[0].x, 0);
    EXPECT_EQ(g_drawn[0].y, 0);
    // The view port scaled by the view scale (the 64 x 48 surface over a 32 x 24 span of ports).
    EXPECT_EQ(std::vector<int>(g_drawn[0].viewport, g_drawn[0].viewport + 4), (std::vector<int>{64, 48, 64, 48}));
    EXPECT_EQ(g_drawn[0].depth, 20000);
}

TEST_F(FrameElements, TheCursorSpriteIsDrawnLastAtTheMouseWithSpriteCullingOff) {
    TestSprite sprite;
    sprite.width = sprite.height = 4;
    SpriteFacts_Set(0, sprite);
    Start(Room("[]"));
    LocalValue index = vhgfx::Num(0.4);  // rounded
    ASSERT_TRUE(BuiltinVar_Set_cursor_sprite(nullptr, 0, index.get()));
    IO_SetPendingMousePosition(20, 30);
    IO_Update();
    ASSERT_TRUE(DrawStep());
    ASSERT_EQ(g_drawn.size(), 1u);
    EXPECT_EQ(g_drawn[0].x, 20);
    EXPECT_EQ(g_drawn[0].y, 30);
    EXPECT_EQ(g_drawn[0].cullOff, 1);
    EXPECT_EQ(GR_SpriteCullOff(), 0);
    LocalValue none = vhgfx::Num(-1);
    BuiltinVar_Set_cursor_sprite(nullptr, 0, none.get());
    ASSERT_TRUE(DrawStep());
    EXPECT_EQ(g_drawn.size(), 1u);
    IO_SetPendingMousePosition(0, 0);
    IO_Update();
}

}  // namespace
}  // namespace VH_UNITY_ID
