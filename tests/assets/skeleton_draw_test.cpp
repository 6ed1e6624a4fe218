// Skeleton sprites loaded from files and shown by instances: drawing (batches, colours, blend modes,
// bounds lines), bounds and slot queries, skins, attachments, slots and bones, and the skeleton
// built-ins called by name through the call gate with the instance as self.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/skeleton/atlas.h"
#include "platform/skeleton/attachment.h"
#include "platform/skeleton/skeleton.h"
#include "platform/skeleton/slot.h"
#include "runner/assets/resource_builtins.h"
#include "runner/assets/skeleton_animation.h"
#include "runner/assets/skeleton_sprite.h"
#include "runner/assets/sprite.h"
#include "runner/assets/sprite_draw.h"
#include "runner/assets/sprite_table.h"
#include "runner/core/draw_state.h"
#include "runner/core/ds/ds_list.h"
#include "runner/core/ds/ds_list_engine.h"
#include "runner/core/ds/ds_map_engine.h"
#include "runner/core/instance.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/standins/game_header.h"
#include "runner/draw/draw_batch.h"
#include "runner/draw/draw_switches.h"
#include "runner/draw/graphics_builtins.h"
#include "runner/core/gamedata/gamedata_file.h"
#include "runner/core/gamedata/gamedata_tags.h"
#include "runner/gfx/render_state.h"
#include "runner/gfx/shader.h"
#include "runner/gfx/shader_builtins.h"
#include "runner/gfx/shader_program.h"
#include "runner/gfx/state_objects.h"
#include "runner/gfx/view.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/batcher.h"
#include "runner/shell/game_clock.h"
#include "tests/assets/resource_calls.h"
#include "tests/assets/skeleton_sprite_fixture.h"
#include "tests/assets/sprite_data.h"
#include "tests/support/console_capture.h"
#include "tools/gamedata/gamedata_writer.h"
#include "tools/gamedata/shader_writers.h"

namespace VH_UNITY_ID {

namespace fs = std::filesystem;

namespace {

using restest::ListTexts;

constexpr uint32_t kSpriteRef = 0x1000001;

// A bitmap sprite for custom attachments (two 4 x 4 frames), and the rig's atlas page as a game-data
// skeleton sprite's entry: the 8 x 4 rectangle at x = 4.
const std::vector<std::string> kPage = {"####++++####", "####++++####", "####++++####", "####++++####"};
std::string Sprites(const fs::path& texts) {
    return R"(,
  "tpes": [{"x": 0, "y": 0, "w": 4, "h": 4, "texture": 0}, {"x": 4, "y": 0, "w": 4, "h": 4, "texture": 0},
           {"x": 4, "y": 0, "w": 8, "h": 4, "texture": 0}],
  "sprites": [{"name": "spr_patch", "frames": [0, 1], "origin": [2, 2]},
              {"name": "spr_rig", "frames": [2], "collision_kind": 3,
               "skeleton": {"json": ")" + (texts / "rig.json").string() + R"(", "atlas": ")" + (texts / "rig.atlas").string() + R"("}}])";
}

// back: a 4 x 4 region tinted (1, 0x80, 1), dark colour (0x80, 0x40, 1); glow: a 2 x 2 additive region; hidden: nothing in the
// default skin ("extra" only in "alt"); hit: an 8 x 8 bounding box on the arm, 10 to the right.
const char* const kRig = R"({
  "skeleton": {"spine": "4.0.64"},
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 10, "length": 3}],
  "slots": [{"name": "back", "bone": "root", "attachment": "back", "color": "ff80ffff", "dark": "8040ff"},
            {"name": "glow", "bone": "root", "attachment": "glow", "blend": "additive"},
            {"name": "hidden", "bone": "root"},
            {"name": "hit", "bone": "arm", "attachment": "hit"}],
  "skins": [{"name": "default", "attachments": {
              "back": {"back": {"width": 4, "height": 4}},
              "glow": {"glow": {"path": "front", "width": 2, "height": 2}},
              "hit": {"hit": {"type": "boundingbox", "vertexCount": 4, "vertices": [-4, -4, 4, -4, 4, 4, -4, 4]}}}},
            {"name": "alt", "attachments": {"hidden": {"extra": {"path": "front", "width": 2, "height": 2}}}}],
  "animations": {"idle": {"bones": {"root": {"rotate": [{"time": 1}]}}},
                 "walk": {"bones": {"root": {"rotate": [{"time": 0.5}]}}}, "empty": {}}
})";

// An 8 x 8 red square clipped to its left half (the clipping ends after it), then a 4 x 4 square
// below it that is not clipped.
const char* const kClipped = R"({
  "skeleton": {"spine": "4.0.64"},
  "bones": [{"name": "root"}, {"name": "low", "parent": "root", "y": -8}],
  "slots": [{"name": "clip", "bone": "root", "attachment": "clip"},
            {"name": "body", "bone": "root", "attachment": "body"},
            {"name": "after", "bone": "low", "attachment": "after"}],
  "skins": [{"name": "default", "attachments": {
              "clip": {"clip": {"type": "clipping", "end": "body", "vertexCount": 4, "vertices": [-4, -4, 0, -4, 0, 4, -4, 4]}},
              "body": {"body": {"path": "back", "width": 8, "height": 8}},
              "after": {"after": {"path": "back", "width": 4, "height": 4}}}}]
})";

// The current shader's tint-black constant as its own copy holds it; NaN without one.
std::vector<float> TintConstant(const Shader* shader = Shader_Current()) {
    ShaderProgram* p = shader ? Shader_Program(const_cast<Shader*>(shader)) : nullptr;
    const int index = p ? Shader_FindUniform(shader, "vh_SpineTintBlackColour") : -1;
    if (index < 0) return std::vector<float>(4, std::nanf(""));
    const ShaderUniform& u = p->uniforms[size_t(index)];
    std::vector<float> v(4);
    std::memcpy(v.data(), p->buffers[size_t(u.buffer)].shadow.data() + u.offset, 16);
    return v;
}

// One batch as the skeleton handed it to the batcher, with the blend states and the tint-black
// constant current at the time.
struct Batch {
    int kind, layout;
    std::vector<DrawVertex24> vertices;  // 24-byte layouts only
    uint32_t states[4];                  // render states 6, 7, 34 and 35
    std::vector<float> tint;
};

std::deque<std::vector<uint8_t>> g_buffers;
std::vector<Batch> g_batches;

void* Record(int kind, GRTexture*, int layout, int n) {
    Batch b{kind, layout, {}, {}, TintConstant()};
    const int ids[4] = {6, 7, 34, 35};
    for (int i = 0; i < 4; ++i) b.states[i] = GR_RenderStates().GetRenderState(ids[i]);
    g_batches.push_back(b);
    g_buffers.emplace_back(size_t(layout) * size_t(n));
    return g_buffers.back().data();
}

// The vertices of the recorded 24-byte batches, copied out of their buffers.
std::vector<Batch> Batches() {
    std::vector<Batch> out = g_batches;
    for (size_t i = 0; i < out.size(); ++i)
        if (out[i].layout == 24) {
            const auto* v = reinterpret_cast<const DrawVertex24*>(g_buffers[i].data());
            out[i].vertices.assign(v, v + g_buffers[i].size() / 24);
        }
    return out;
}

// An array result as text: numbers rounded to 3 places, strings quoted.
std::string ArrayText(const restest::Call& c) {
    if (RValue_Kind(c.value.get()) != KIND_ARRAY) return "<not an array>";
    const RValueArray* a = c.value.get()->arr;
    std::string out;
    for (int32_t i = 0; i < a->length; ++i) {
        const RValue* e = &a->elements[i];
        char buffer[32];
        if (RValue_Kind(e) == KIND_STRING)
            out += std::string("\"") + RValueString_Text(e->str) + "\"";
        else
            out += (std::snprintf(buffer, sizeof buffer, "%g", std::round(e->real * 1000) / 1000), buffer);
        if (i + 1 < a->length) out += " ";
    }
    return out;
}

template <class Display>
class SkeletonSpriteData : public skeletontest::SkeletonSpriteFixture<Display> {
protected:
    using Fixture = skeletontest::SkeletonSpriteFixture<Display>;
    void SetUp() override {
        const fs::path texts = vhtest::ScratchDir("skeleton_texts");
        std::ofstream(texts / "rig.json") << kRig;
        std::ofstream(texts / "rig.atlas") << "rig.png\nsize: 1, 1\nback\nbounds: 0, 0, 4, 4\nfront\nbounds: 4, 0, 4, 4\n";
        if (!this->Start(kPage, Sprites(texts))) return;
        const fs::path& data = this->data;
        spritetest::WritePage(data / "rig.png", {"####++++", "####++++", "####++++", "####++++"});
        std::ofstream(data / "rig.atlas") << "rig.png\nsize: 8, 4\nback\nbounds: 0, 0, 4, 4\nfront\nbounds: 4, 0, 4, 4\n";
        std::ofstream(data / "rig.json") << kRig;
        std::ofstream(data / "clip.atlas") << "rig.png\nsize: 8, 4\nback\nbounds: 0, 0, 4, 4\n";
        std::ofstream(data / "clip.json") << kClipped;
        rig = Add();
        other = Add();
        ASSERT_GE(rig, 0);
        Sprite_Get(rig)->playbackSpeed = 30;
        Sprite_Get(rig)->playbackSpeedType = 0;
        inst = new CInstance(50, 40, 100900, 0, false);
        inst->SetSpriteIndex(rig);
        g_batches.clear();
        g_buffers.clear();
        Vertices_SetAllocForTest(Record);
    }
    void TearDown() override {
        Vertices_SetAllocForTest(nullptr);
        delete inst;
        Fixture::TearDown();
    }
    static int32_t Add(const char* file = "data/rig.json") { return Fixture::Add(file); }
    restest::Call Call(const char* name, std::vector<restest::Arg> args) {
        return restest::CallAs(inst, name, std::move(args));
    }
    std::vector<Batch> DrawInstance() {
        g_batches.clear();
        g_buffers.clear();
        Sprite_Get(rig)->DrawInstance(inst);
        return Batches();
    }
    CSkeletonAnimation* Skeleton() { return inst->GetSkeleton(); }
    spSlot* Slot(const char* name) { return spSkeleton_findSlot(Skeleton()->skeleton, name); }

    int32_t rig = -1, other = -1;
    CInstance* inst = nullptr;
};

using SkeletonSprites = SkeletonSpriteData<vhgfx::NullDisplayTest>;
using SkeletonSpritesOnGl = SkeletonSpriteData<vhgfx::GlDisplayTest>;

TEST_F(SkeletonSprites, EverySkeletonRowOfTheGraphicsTableHasAHandler) {
    int rows = 0;
    for (int i = 0; i < Builtin_Count(); ++i)
        if (std::string(Builtin_EntryAt(i)->name).find("skeleton") != std::string::npos) {
            ++rows;
            EXPECT_NE(Builtin_EntryAt(i)->handler, &Builtin_Unavailable) << Builtin_EntryAt(i)->name;
        }
    EXPECT_GT(rows, 0);
}

TEST_F(SkeletonSprites, AnInstanceDrawsOneBatchPerRegionWithItsColourWordThenItsBounds) {
    ASSERT_NE(Skeleton(), nullptr);
    EXPECT_FLOAT_EQ(inst->GetImageNumber(), 30);  // idle: 1 s at the sprite's 30 frames per second
    EXPECT_EQ(Sprite_GetFrameCount(rig), 30);

    inst->imageBlend = 0x0000FF;  // red
    inst->imageAlpha = 0.5f;
    std::vector<Batch> drawn = DrawInstance();
    ASSERT_EQ(drawn.size(), 2u);  // back and glow; hidden shows nothing, hit is a bounding box
    for (const Batch& b : drawn) {
        EXPECT_EQ(b.kind, 4);
        EXPECT_EQ(b.layout, 24);
        ASSERT_EQ(b.vertices.size(), 6u);
    }
    // back: red 255 x 1, green 0, blue 0, alpha 0.5 -> 127.
    EXPECT_EQ(drawn[0].vertices[0].colour, 0x7F0000FFu);
    float minX = 1e9, maxX = -1e9;
    for (const DrawVertex24& v : drawn[0].vertices) minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
    EXPECT_FLOAT_EQ(minX, 48);
    EXPECT_FLOAT_EQ(maxX, 52);

    inst->imageBlend = 0xFFFFFF;
    inst->imageAlpha = 1;
    inst->imageAngle = 90;
    drawn = DrawInstance();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].vertices[0].colour, 0xFFFF80FFu);  // the slot's green 0x80
    // A quarter turn about the instance keeps the square on its centre.
    for (const DrawVertex24& v : drawn[0].vertices) {
        EXPECT_NEAR(std::abs(v.x - 50), 2, 1e-4);
        EXPECT_NEAR(std::abs(v.y - 40), 2, 1e-4);
    }

    EXPECT_EQ(Call("skeleton_collision_draw_set", {1.0}).Real(), 1);
    inst->imageAngle = 0;
    drawn = DrawInstance();
    ASSERT_EQ(drawn.size(), 2u + 8u);  // four box sides, then the polygon's four edges
    for (size_t i = 2; i < drawn.size(); ++i) EXPECT_EQ(drawn[i].kind, 2);
}

TEST_F(SkeletonSprites, BlendModesFollowTheSwitchAndAreRestoredAfterTheSkeleton) {
    for (int id : {6, 7, 34, 35}) GR_RenderStates().SetRenderState(id, 9);
    std::vector<Batch> drawn = DrawInstance();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(std::vector<uint32_t>(drawn[1].states, drawn[1].states + 4), (std::vector<uint32_t>{9, 9, 9, 9}));

    ASSERT_EQ(Call("draw_enable_skeleton_blendmodes", {1.0}).error, "");
    inst->imageIndex = 1;  // a new pose, so that the skeleton draws again
    drawn = DrawInstance();
    ASSERT_EQ(drawn.size(), 2u);
    // normal: source alpha, inverse source alpha; additive: source alpha, one.
    EXPECT_EQ(std::vector<uint32_t>(drawn[0].states, drawn[0].states + 4), (std::vector<uint32_t>{5, 6, 5, 6}));
    EXPECT_EQ(std::vector<uint32_t>(drawn[1].states, drawn[1].states + 4), (std::vector<uint32_t>{5, 2, 5, 2}));
    for (int id : {6, 7, 34, 35}) EXPECT_EQ(GR_RenderStates().GetRenderState(id), 9u) << id;

    // Premultiplied pages: one in place of source alpha (each attachment by its own page's flag).
    spAtlasPage* page = Sprite_Get(rig)->skeletonData->atlas->pages;
    page->pma = true;
    inst->imageIndex = 2;
    drawn = DrawInstance();
    page->pma = false;
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(std::vector<uint32_t>(drawn[0].states, drawn[0].states + 4), (std::vector<uint32_t>{2, 6, 2, 6}));
    EXPECT_EQ(std::vector<uint32_t>(drawn[1].states, drawn[1].states + 4), (std::vector<uint32_t>{2, 2, 2, 2}));
    for (int id : {6, 7, 34, 35}) GR_RenderStates().SetRenderState(id, 0);
}

// A shader with the tint-black constant in its pixel stage.
ShaderWrite TintShader(const char* name) {
    ShaderWrite s;
    s.name = name;
    s.vertex.described = true;
    s.vertex.info.buffers = {{"vh_VSBuffer0", 0, 0, 0, 16}};
    s.vertex.info.constants = {{"vh_Unused", 0, 0, 16, 1, 4, 1, 0}};
    s.vertex.info.inputs = {{"POSITION", 0, {}}, {"COLOR", 0, {}}, {"TEXCOORD", 0, {}}};
    s.vertex.info.code = "in vec3 in_POSITION0; in vec4 in_COLOR0; in vec2 in_TEXCOORD0; void main() {}";
    s.pixel.described = true;
    s.pixel.info.buffers = {{"vh_PSBuffer0", 0, 0, 0, 16}};
    s.pixel.info.constants = {{"vh_SpineTintBlackColour", 0, 0, 16, 1, 4, 1, 0}};
    s.pixel.info.code = "out vec4 vh_FragColor; void main() { vh_FragColor = vec4(1.0); }";
    return s;
}

TEST_F(SkeletonSprites, TheTintBlackColourGoesToTheShaderOnlyWhenItOrTheShaderChanges) {
    GameDataWriter w;
    GameData_WriteShaders(w.Add(GameData_Tag("SHDR")), {TintShader("tinted"), TintShader("other")});
    const GameDataFile file = GameDataFile::FromBytes(w.Finish());
    ASSERT_TRUE(Shader_LoadChunk(file, *file.Find(GameData_Tag("SHDR"))));
    ShaderFunctions_Init();
    ASSERT_EQ(Call("shader_set", {0.0}).error, "");
    const Shader* tinted = Shader_Current();
    ASSERT_NE(tinted, nullptr);

    // Each slot's dark colour times the draw colour, and the draw alpha.
    inst->imageAlpha = 0.5f;
    std::vector<Batch> drawn = DrawInstance();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].tint, (std::vector<float>{128 / 255.0f, 64 / 255.0f, 1, 0.5f}));
    EXPECT_EQ(drawn[1].tint, (std::vector<float>{0, 0, 0, 0.5f})) << "a slot without a dark colour";

    // A black draw colour gives both slots one value: sent once, then kept while it and the shader
    // stay (the constant keeps what the game set in between).
    inst->imageBlend = 0;
    inst->imageIndex = 1;
    DrawInstance();
    EXPECT_EQ(TintConstant(), (std::vector<float>{0, 0, 0, 0.5f}));
    const auto setConstant = [&](double v) {
        const double u = Call("shader_get_uniform", {0.0, "vh_SpineTintBlackColour"}).Real();
        ASSERT_EQ(Call("shader_set_uniform_f", {u, v, v, v, v}).error, "");
    };
    setConstant(9);
    inst->imageIndex = 2;
    DrawInstance();
    EXPECT_EQ(TintConstant(), (std::vector<float>(4, 9))) << "unchanged: not sent again";

    // Another shader in between: sent again to each.
    ASSERT_EQ(Call("shader_set", {1.0}).error, "");
    inst->imageIndex = 3;
    DrawInstance();
    EXPECT_EQ(TintConstant(), (std::vector<float>{0, 0, 0, 0.5f}));
    ASSERT_EQ(Call("shader_set", {0.0}).error, "");
    inst->imageIndex = 4;
    DrawInstance();
    EXPECT_EQ(TintConstant(tinted), (std::vector<float>{0, 0, 0, 0.5f}));
    Call("shader_reset", {});
    Shader_FreeAll();
}

TEST_F(SkeletonSprites, BoundsAndTheSlotsUnderAPoint) {
    DrawInstance();  // posed at (50, 40)
    EXPECT_EQ(Call("skeleton_get_num_bounds", {}).Real(), 1);
    EXPECT_EQ(ArrayText(Call("skeleton_get_bounds", {0.0})), "4 \"hit\" 56 44 64 44 64 36 56 36");
    EXPECT_EQ(ArrayText(Call("skeleton_get_bounds", {1.0})), "0 \"\"");
    EXPECT_EQ(ArrayText(Call("skeleton_get_minmax", {})), "56 36 64 44");

    const int32_t list = DsList_Create();
    // Inside both back (48..52) and glow (49..51), the topmost first.
    EXPECT_EQ(Call("skeleton_find_slot", {50.5, 40.5, double(list)}).Real(), 2);
    EXPECT_EQ(ListTexts(list), (std::vector<std::string>{"glow", "back"}));
    EXPECT_EQ(Call("skeleton_find_slot", {52.0, 40.0, double(list)}).Real(), 0);  // on back's edge
    EXPECT_TRUE(ListTexts(list).empty());
    EXPECT_EQ(Call("skeleton_find_slot", {60.0, 40.0, double(list)}).Real(), 1);
    EXPECT_EQ(ListTexts(list), (std::vector<std::string>{"hit"}));
    EXPECT_EQ(Call("skeleton_find_slot", {0.0, 0.0, 987.0}).error, "Data structure with index does not exist.");

    // Without bounding boxes: zeros.
    EXPECT_EQ(Call("skeleton_attachment_set", {"hit", -1.0}).Real(), 1);
    EXPECT_EQ(ArrayText(Call("skeleton_get_minmax", {})), "0 0 0 0");
}

TEST_F(SkeletonSprites, SkinsCombineAndAttachmentsComeFromAnySkinOrFromSpriteFrames) {
    vhtest::ConsoleCapture console;
    EXPECT_EQ(Call("skeleton_skin_create", {"combo", 5.0}).error,
              "skeleton_skin_create argument 2 incorrect type (number) expecting an Array");
    LocalValue names;
    names->kind = KIND_ARRAY;
    names->arr = RValueArray::Create();
    for (const char* n : {"alt", "zz"}) {
        LocalValue text = restest::Value(n);
        RValue_SetArrayElement(names.get(), text.get(), nullptr, names->arr->length);
    }
    restest::Call made = Call("skeleton_skin_create", {"combo", names});
    EXPECT_TRUE(console.Contains("Skin zz not found in skeleton\n")) << console.Text();
    ASSERT_EQ(RValue_Kind(made.value.get()), KIND_OBJECT);
    EXPECT_EQ(made.value->obj->kind, OBJECT_KIND_SKELETON_SKIN);
    EXPECT_EQ(Call("skeleton_skin_set", {made.value}).Real(), -1);
    EXPECT_EQ(Call("skeleton_skin_get", {}).Text(), "combo");
    EXPECT_EQ(Call("skeleton_skin_set", {"default"}).Real(), 1);
    EXPECT_EQ(Call("skeleton_skin_get", {}).Text(), "default");

    // "extra" is only in "alt": shown from there.
    EXPECT_EQ(Call("skeleton_attachment_set", {"hidden", "extra"}).Real(), 1);
    EXPECT_EQ(Call("skeleton_attachment_get", {"hidden"}).Text(), "extra");
    EXPECT_EQ(Call("skeleton_attachment_set", {"back", -1.0}).Real(), 1);
    EXPECT_EQ(Call("skeleton_attachment_get", {"back"}).Text(), "");

    // A sprite shown twice makes one custom attachment named after it.
    const int32_t patch = Sprite_Find("spr_patch");
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Call("skeleton_attachment_set", {"back", restest::Ref(kSpriteRef, patch)}).Real(), 1);
    EXPECT_EQ(Skeleton()->customAttachments.size(), 1u);
    EXPECT_EQ(Call("skeleton_attachment_get", {"back"}).Text(), "spr_patch");
    EXPECT_TRUE(Call("skeleton_attachment_exists", {"spr_patch"}).value->real);
    std::vector<Batch> drawn = DrawInstance();
    ASSERT_EQ(drawn.size(), 3u);  // the patch, glow and extra
    EXPECT_FLOAT_EQ(drawn[0].vertices[0].u + drawn[0].vertices[2].u, 4.0f / 12);  // frame 0: u 0 .. 4 / 12

    // Making a second one of a name in use raises; replacing shows the new one where the old was.
    const auto create = [&](const char* builtin) {
        return Call(builtin, {"spr_patch", restest::Ref(kSpriteRef, patch), 1.0, 0.0, 0.0, 1.0, 1.0, 0.0});
    };
    EXPECT_EQ(create("skeleton_attachment_create").error, "Custom attachment with name 'spr_patch' already exists");
    const spAttachment* before = Slot("back")->attachment;
    EXPECT_EQ(create("skeleton_attachment_replace").Real(), 1);
    EXPECT_NE(Slot("back")->attachment, before);
    EXPECT_EQ(Slot("back")->attachment, static_cast<spAttachment*>(Skeleton()->customAttachments[0]));
    EXPECT_EQ(Call("skeleton_attachment_create",
                   {"bad", restest::Ref(kSpriteRef, rig), 0.0, 0.0, 0.0, 1.0, 1.0, 0.0}).Real(), -1);
    EXPECT_TRUE(console.Contains("is not valid for use as an attachment (must be a bitmap)\n")) << console.Text();

    Call("skeleton_attachment_destroy", {"spr_patch"});
    EXPECT_EQ(Call("skeleton_attachment_get", {"back"}).Text(), "");
    Call("skeleton_attachment_destroy", {"spr_patch"});
    EXPECT_TRUE(console.Contains(
        "skeleton_attachment_destroy: Attempted to destroy non-existant attachment 'spr_patch'\n"));
}

TEST_F(SkeletonSprites, SlotColoursAndBonesThroughMaps) {
    EXPECT_EQ(Call("skeleton_slot_colour_get", {"glow"}).Real(), 4294967295.0);
    EXPECT_EQ(Call("skeleton_slot_colour_set", {"glow", 255.0, 0.5}).Real(), 1);
    EXPECT_EQ(Call("skeleton_slot_colour_get", {"glow"}).Real(), double(0xFF0000FFu));
    EXPECT_EQ(Call("skeleton_slot_alpha_get", {"glow"}).Real(), 0.5);

    const int32_t map = DsMap_Create();
    EXPECT_EQ(Call("skeleton_bone_data_get", {"arm", double(map)}).Real(), 1);
    EXPECT_EQ(restest::MapNumber(map, "length"), 3);
    EXPECT_EQ(restest::MapNumber(map, "x"), 10);
    EXPECT_EQ(restest::MapNumber(map, "y"), 0);
    EXPECT_EQ(restest::MapNumber(map, "angle"), 0);
    EXPECT_EQ(restest::MapNumber(map, "xscale"), 1);
    EXPECT_EQ(restest::MapNumber(map, "yscale"), 1);
    EXPECT_EQ(restest::MapText(map, "parent"), "root");
    EXPECT_EQ(Call("skeleton_bone_data_get", {"nope", double(map)}).Real(), 0);

    DrawInstance();  // posed at (50, 40): the arm's world position is (60, 40)
    const int32_t state = DsMap_Create();
    EXPECT_EQ(Call("skeleton_bone_state_get", {"arm", double(state)}).Real(), 1);
    EXPECT_EQ(restest::MapNumber(state, "worldX"), 60);
    EXPECT_EQ(restest::MapNumber(state, "worldY"), 40);
    EXPECT_EQ(restest::MapText(state, "parent"), "root");
    // The same world position keeps the local x and y.
    DsMap_Clear(state);
    DsMap_AddReal(state, "worldX", 60);
    DsMap_AddReal(state, "worldY", 40);
    EXPECT_EQ(Call("skeleton_bone_state_set", {"arm", double(state)}).Real(), 1);
    EXPECT_FLOAT_EQ(Skeleton()->skeleton->bones[1]->x, 10);
    // A new world position moves the bone there in room space.
    DsMap_Clear(state);
    DsMap_AddReal(state, "worldX", 55);
    DsMap_AddReal(state, "worldY", 45);
    EXPECT_EQ(Call("skeleton_bone_state_set", {"arm", double(state)}).Real(), 1);
    inst->imageIndex = 2;
    DrawInstance();
    EXPECT_EQ(Call("skeleton_bone_state_get", {"arm", double(state)}).Real(), 1);
    EXPECT_NEAR(restest::MapNumber(state, "worldX"), 55, 1e-3);
    EXPECT_NEAR(restest::MapNumber(state, "worldY"), 45, 1e-3);
    DsMap_Destroy(map);
    DsMap_Destroy(state);
}

TEST_F(SkeletonSprites, AnimationBuiltinsDriveTheInstancesSkeleton) {
    EXPECT_EQ(Call("skeleton_animation_get", {}).Text(), "idle");
    inst->imageIndex = 4;
    EXPECT_EQ(Call("skeleton_animation_set", {"nope"}).Real(), 1);
    EXPECT_EQ(inst->imageIndex, 0);
    EXPECT_EQ(Call("skeleton_animation_get", {}).Text(), "idle");
    EXPECT_EQ(Call("skeleton_animation_set", {"walk"}).Real(), 1);
    EXPECT_EQ(Call("skeleton_animation_get_ext", {0.0}).Text(), "walk");
    inst->imageIndex = 7.9f;
    EXPECT_NEAR(Call("skeleton_animation_get_position", {0.0}).Real(), 7.0 / 15.0, 1e-6);
    EXPECT_EQ(Call("skeleton_animation_set_position", {0.0, 1.25}).Real(), 0);
    EXPECT_NEAR(Call("skeleton_animation_get_frame", {0.0}).Real(), 3, 1e-3);  // trunc(15 x 0.25)
    Call("skeleton_animation_set_position", {0.0, -0.25});
    EXPECT_NEAR(Skeleton()->GetTrackFrame(0), 11, 1e-3);  // trunc(15 x 0.75)
    EXPECT_TRUE(Call("skeleton_animation_is_looping", {0.0}).value->real);
    EXPECT_EQ(ArrayText(Call("skeleton_animation_get_event_frames", {"walk", "step"})), "-1");

    // Into an animation that mixes in, image_index keeps its place: half of idle is half of walk.
    // Idle is drawn first: an entry replaced before it was ever applied gives no mix, the new one
    // mixing from the entry below it (walk to walk, none).
    Call("skeleton_animation_set", {"idle"});
    DrawInstance();
    Call("skeleton_animation_mix", {"idle", "walk", 0.2});
    inst->GetImageIndex();  // the count it last saw is idle's
    inst->imageIndex = 15;
    EXPECT_EQ(inst->GetImageIndex(), 15);
    Call("skeleton_animation_set", {"walk"});
    EXPECT_FLOAT_EQ(inst->GetImageIndex(), 7.5f);
    EXPECT_FLOAT_EQ(inst->GetImageNumber(), 15);
    // Walk shown, then idle set and replaced with nothing drawn between: idle never showed, so walk
    // follows walk, with no mix, and starts over.
    DrawInstance();
    Call("skeleton_animation_set", {"idle"});
    inst->imageIndex = 15;
    Call("skeleton_animation_set", {"walk"});
    EXPECT_EQ(inst->GetImageIndex(), 0);

    // An instance whose sprite is not a skeleton sprite.
    CInstance plain(0, 0, 100901, 0, false);
    plain.SetSpriteIndex(Sprite_Find("spr_patch"));
    EXPECT_EQ(restest::CallAs(&plain, "skeleton_animation_set", {"walk"}).Real(), 0);
    EXPECT_EQ(restest::CallAs(&plain, "skeleton_get_num_bounds", {}).Real(), 0);
}

TEST_F(SkeletonSprites, DrawSkeletonChangesOnlyTheCallersOwnSkeleton) {
    std::vector<restest::Arg> args{restest::Ref(kSpriteRef, rig), "walk", "alt", 0.0, 10.0, 10.0, 1.0, 1.0, 0.0,
                                   double(0xFFFFFF), 1.0};
    args[0] = restest::Ref(kSpriteRef, other);
    Call("draw_skeleton", args);
    EXPECT_EQ(Call("skeleton_animation_get", {}).Text(), "idle");
    EXPECT_EQ(Call("skeleton_skin_get", {}).Text(), "default");
    EXPECT_EQ(g_batches.size(), 2u);  // back and glow of the other sprite's default skin

    args[0] = restest::Ref(kSpriteRef, rig);
    Call("draw_skeleton", args);
    EXPECT_EQ(Call("skeleton_animation_get", {}).Text(), "walk");
    EXPECT_EQ(Call("skeleton_skin_get", {}).Text(), "alt");

    // draw_skeleton_time with an animation of no length draws the pose at frame 0.
    g_batches.clear();
    restest::CallBuiltin("draw_skeleton_time", {restest::Ref(kSpriteRef, rig), "empty", "", 0.3, 10.0, 10.0, 1.0, 1.0,
                                                0.0, double(0xFFFFFF), 1.0});
    EXPECT_EQ(g_batches.size(), 2u);

    vhtest::ConsoleCapture console;
    g_batches.clear();
    restest::CallBuiltin("draw_skeleton_instance", {100999.0, "", "", 0.0, 10.0, 10.0, 1.0, 1.0, 0.0,
                                                    double(0xFFFFFF), 1.0});
    EXPECT_TRUE(console.Contains("skeleton_draw_instance: could not find specified instance 100999\n"))
        << console.Text();
    EXPECT_TRUE(g_batches.empty());
}

}  // namespace

namespace {

TEST_F(SkeletonSprites, ACopyShowsTheSourcesAnimationSkinCustomAttachmentsAndSlots) {
    const int32_t patch = Sprite_Find("spr_patch");
    Call("skeleton_animation_set", {"walk"});
    Call("skeleton_skin_set", {"alt"});
    Call("skeleton_attachment_set", {"back", restest::Ref(kSpriteRef, patch)});
    Call("skeleton_attachment_set", {"hidden", "extra"});
    Call("skeleton_collision_draw_set", {1.0});
    Call("skeleton_animation_mix", {"walk", "idle", 0.25});

    CSkeletonAnimation copy;
    copy.CopyFrom(Skeleton());
    EXPECT_STREQ(copy.GetAnimationName(0), "walk");
    EXPECT_STREQ(copy.GetSkinName(), "alt");
    EXPECT_STREQ(copy.GetAttachmentName("back"), "spr_patch");
    EXPECT_NE(copy.customAttachments[0], Skeleton()->customAttachments[0]);  // rebuilt, not shared
    EXPECT_STREQ(copy.GetAttachmentName("hidden"), "extra");
    EXPECT_TRUE(copy.drawCollision);
    EXPECT_TRUE(copy.SetAnimation("idle", true, nullptr)) << "the mix was copied";

    // draw_skeleton_instance's copy takes the default skin's setup pose but keeps the custom attachment.
    g_batches.clear();
    Sprite_Get(rig)->skeletonData->DrawInstanceCopy(Skeleton(), "", "", 0, 10, 10, 1, 1, 0, 0xFFFFFF, 1);
    EXPECT_EQ(g_batches.size(), 2u);  // the patch on back, and glow; "extra" is not in the default skin
}

TEST_F(SkeletonSprites, InstancesCollideThroughTheirBoundingPolygons) {
    Sprite_Get(rig)->collisionKind = SPRITE_COLLISION_SKELETON;
    inst->instanceFlags |= INSTANCE_FLAG_BBOX_DIRTY;
    inst->UpdateBoundingBox(false);
    EXPECT_EQ(inst->bbox.left, 56);
    EXPECT_EQ(inst->bbox.top, 36);
    EXPECT_EQ(inst->bbox.right, 64);
    EXPECT_EQ(inst->bbox.bottom, 44);

    const struct {
        float x1, y1, x2, y2;
        bool hit;
    } rectangles[] = {
        {59, 39, 61, 41, false},  // wholly inside the polygon: no edge crosses it
        {55, 39, 57, 41, true},   // across its left edge
        {40, 39, 45, 41, false},  // outside the box
    };
    for (const auto& r : rectangles)
        EXPECT_EQ(inst->CollideRectangle(r.x1, r.y1, r.x2, r.y2, true), r.hit) << r.x1 << "," << r.y1;
    EXPECT_TRUE(inst->CollidePoint(60, 40, true));
    EXPECT_FALSE(inst->CollidePoint(50, 40, true));
    EXPECT_TRUE(inst->CollideLine(50, 40, 70, 40, true));

    CInstance near(56, 42, 100902, 0, false), far(80, 40, 100903, 0, false);
    near.SetSpriteIndex(rig);
    far.SetSpriteIndex(rig);
    EXPECT_TRUE(inst->CollideInstance(&near, true));  // 62..70 x 38..46: its left edge crosses the bottom edge
    EXPECT_TRUE(near.CollideInstance(inst, true));
    EXPECT_FALSE(inst->CollideInstance(&far, true));
}

TEST_F(SkeletonSprites, AMaskSpriteThatCollidesBySkeletonGivesTheInstanceItsPolygonsAtFrameZero) {
    Sprite_Get(rig)->collisionKind = SPRITE_COLLISION_SKELETON;
    // Shows the 4 x 4 patch (box 48..52 about (50, 40)) but collides by the rig's polygon.
    CInstance masked(50, 40, 100904, 0, false);
    masked.SetSpriteIndex(Sprite_Find("spr_patch"));
    masked.SetMaskIndex(rig);
    masked.imageIndex = 12;  // a mask skeleton does not animate
    masked.UpdateBoundingBox(false);
    ASSERT_NE(masked.maskSkeleton, nullptr);
    EXPECT_EQ(masked.skeleton, nullptr);
    EXPECT_EQ(masked.bbox.left, 56);
    EXPECT_EQ(masked.bbox.right, 64);
    EXPECT_TRUE(masked.CollidePoint(60, 40, true));
    EXPECT_FALSE(masked.CollidePoint(50, 40, true));
    EXPECT_FALSE(masked.CollideRectangle(59, 39, 61, 41, true));  // inside the polygon, crossing no edge
    EXPECT_FLOAT_EQ(masked.imageIndex, 12);

    CInstance near(56, 42, 100905, 0, false);
    near.SetSpriteIndex(rig);
    EXPECT_TRUE(masked.CollideInstance(&near, true));
    EXPECT_TRUE(near.CollideInstance(&masked, true));

    // A copy takes its own mask skeleton; dropping the mask frees it and the patch's box is back.
    CInstance copy(0, 0, 100906, 0, false);
    copy.CopySkeletonFrom(&masked);
    EXPECT_NE(copy.maskSkeleton, nullptr);
    EXPECT_NE(copy.maskSkeleton, masked.maskSkeleton);
    masked.SetMaskIndex(-1);
    masked.UpdateBoundingBox(false);
    EXPECT_EQ(masked.maskSkeleton, nullptr);
    EXPECT_EQ(masked.bbox.left, 48);
    EXPECT_TRUE(masked.CollidePoint(50, 40, true));

    // A mask sprite that collides by box makes no skeleton.
    Sprite_Get(rig)->collisionKind = SPRITE_COLLISION_BOX;
    masked.SetMaskIndex(rig);
    masked.UpdateBoundingBox(false);
    EXPECT_EQ(masked.maskSkeleton, nullptr);
}

TEST_F(SkeletonSprites, AGameDataSkeletonSpriteDrawsItsPagesFromTheirEntries) {
    const int32_t index = Sprite_Find("spr_rig");
    const CSprite* sprite = Sprite_Get(index);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->spriteType, SPRITE_TYPE_SKELETON);
    EXPECT_EQ(sprite->numFrames, 2147483647);
    ASSERT_TRUE(sprite->skeletonData && sprite->skeletonData->IsLoaded());  // the texts were restored
    inst->SetSpriteIndex(index);
    g_batches.clear();
    g_buffers.clear();
    Sprite_Get(index)->DrawInstance(inst);
    const std::vector<Batch> drawn = Batches();
    ASSERT_EQ(drawn.size(), 2u);
    // back is the page's left half: on the 12-wide texture, u from 4 / 12 to 8 / 12.
    float lo = 1, hi = 0;
    for (const DrawVertex24& v : drawn[0].vertices) lo = std::min(lo, v.u), hi = std::max(hi, v.u);
    EXPECT_FLOAT_EQ(lo, 4.0f / 12);
    EXPECT_FLOAT_EQ(hi, 8.0f / 12);
    // It collides by skeleton as its record says.
    inst->instanceFlags |= INSTANCE_FLAG_BBOX_DIRTY;
    EXPECT_TRUE(inst->CollidePoint(60, 40, true));
}

TEST_F(SkeletonSpritesOnGl, AClippingAttachmentHidesTheFollowingSlotsOutsideItsPolygonUpToItsEndSlot) {
    Vertices_SetAllocForTest(nullptr);  // the device draws
    const int32_t clipped = Add("data/clip.json");
    ASSERT_GE(clipped, 0);
    GR_D3D_BeginFrame();
    GR_D3D_Clear(0xFF000000u, 1.0f, 0, 1);
    GR_D3D_SetDefaultView(0, 0, float(kWidth), float(kHeight), 0);
    EXPECT_EQ(restest::CallBuiltin("draw_skeleton", {restest::Ref(kSpriteRef, clipped), "", "", 0.0, 16.0, 16.0, 1.0,
                                                     1.0, 0.0, double(0xFFFFFF), 1.0})
                  .error,
              "");
    VertexBuilder_Flush();
    const std::vector<uint32_t> px = ReadFrame();
    const auto at = [&](int x, int y) { return px[size_t(y) * kWidth + size_t(x)]; };
    EXPECT_EQ(at(14, 16), vhgfx::kRed) << "inside the clipping polygon";
    EXPECT_EQ(at(18, 16), 0xFF000000u) << "outside it";
    EXPECT_EQ(at(17, 25), vhgfx::kRed) << "the slot after the end slot is not clipped";
    GR_D3D_EndFrame(false);
}

}  // namespace
}  // namespace VH_UNITY_ID
