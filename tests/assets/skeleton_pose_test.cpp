// Skeleton sprites as game code sees their pose and description: bounds, collision and bone states
// of a skeleton bent by a constraint and a deform key; sprite_get_info's skeleton members; the
// console lines for missing files; and on the GL device the pictures of premultiplied pages and
// of two-colour tint.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runner/assets/skeleton_animation.h"
#include "runner/assets/skeleton_sprite.h"
#include "runner/assets/sprite.h"
#include "runner/assets/sprite_table.h"
#include "runner/core/ds/ds_map_engine.h"
#include "runner/core/instance.h"
#include "runner/core/variable_names.h"
#include "runner/gfx/batcher.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/state_objects.h"
#include "runner/gfx/view.h"
#include "tests/assets/skeleton_sprite_fixture.h"
#include "tests/support/console_capture.h"

namespace VH_UNITY_ID {

namespace fs = std::filesystem;

namespace {

// Builds small skeletons from JSON and atlas text, loads them through sprite_add, and checks what
// comes back. SkeletonPose's Add writes the texts into the data folder and returns the sprite
// index that the tests pass on, sometimes wrapped with kSpriteRef as a reference argument. The
// null-display tests then query an instance, the info object or the captured console. The GL tests
// go through Draw, which renders one sprite over a fixed background and returns the frame's pixels
// for comparison. Page images must be on disk before Add runs, since loading the sprite looks for
// them.
constexpr uint32_t kSpriteRef = 0x1000001;

// "arm" is aimed by an ik at "target", 20 above the root (y-up): its box "tip" around its end goes
// with it. The root's box "hit" has its upper right corner pulled 10 to the right by a deform key.
const char* const kBent = R"({
  "skeleton": {"spine": "4.0.64"},
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "length": 10}, {"name": "target", "parent": "root", "y": 20}],
  "slots": [{"name": "hit", "bone": "root", "attachment": "box"}, {"name": "tip", "bone": "arm", "attachment": "tip"}],
  "ik": [{"name": "aim", "bones": ["arm"], "target": "target"}],
  "skins": [{"name": "default", "attachments": {
    "hit": {"box": {"type": "boundingbox", "vertexCount": 4, "vertices": [-4, -4, 4, -4, 4, 4, -4, 4]}},
    "tip": {"tip": {"type": "boundingbox", "vertexCount": 4, "vertices": [8, -1, 12, -1, 12, 1, 8, 1]}}}}],
  "animations": {"idle": {"deform": {"default": {"hit": {"box": [{"offset": 4, "vertices": [10, 0]}]}}}}}
})";

// Every field sprite_get_info reports.
const char* const kDescribed = R"({
  "skeleton": {"spine": "4.0.64"},
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "length": 3, "x": 10, "y": -2, "rotation": 30,
             "scaleX": 2, "scaleY": 0.5, "shearX": 5, "shearY": -5, "transform": "noScale"}],
  "slots": [{"name": "back", "bone": "root", "attachment": "back", "color": "ff8000c0", "dark": "804020", "blend": "additive"},
            {"name": "hit", "bone": "arm"}],
  "skins": [{"name": "default", "attachments": {"back": {"back": {"width": 4, "height": 4}},
                                                 "hit": {"box": {"type": "boundingbox", "vertexCount": 3, "vertices": [0, 0, 1, 0, 0, 1]}}}},
            {"name": "alt", "attachments": {"back": {"back2": {"path": "back", "width": 4, "height": 4}}}}],
  "animations": {"idle": {}, "walk": {}}
})";

// The temporary stream closes at the end of the statement, so the file is complete before a later
// sprite_add reads it. Binary mode keeps each newline as the single byte given.
void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The display is a parameter so that the same loading code serves the null display and the GL
// device. Because the base class depends on it, inherited members such as data need "this->" here.
template <class Display>
class SkeletonPose : public skeletontest::SkeletonSpriteFixture<Display> {
protected:
    // Start's result can be dropped: after a skip or a fatal failure in SetUp, GoogleTest does not
    // run the test body. The sections string begins with a comma because it is appended directly
    // after the manifest's texture_pages entry.
    void SetUp() override {
        this->Start({"####", "####", "####", "####"},
                    R"(, "tpes": [{"x": 0, "y": 0, "w": 4, "h": 4, "texture": 0}], "sprites": [{"name": "spr_block", "frames": [0]}])");
    }
    // A skeleton sprite from <name>.json and <name>.atlas written into the game's data folder.
    int32_t Add(const std::string& name, const std::string& json, const std::string& atlas) {
        Write(this->data / (name + ".json"), json);
        // An empty atlas text leaves the .atlas file unwritten, which is how a test asks for the
        // missing-atlas case.
        if (!atlas.empty()) Write(this->data / (name + ".atlas"), atlas);
        // The qualified name is needed because this three-argument Add hides the fixture's
        // one-argument Add.
        return skeletontest::SkeletonSpriteFixture<Display>::Add("data/" + name + ".json");
    }
};

using SkeletonPoseNull = SkeletonPose<vhgfx::NullDisplayTest>;

// Follows one pose through three readers: the bone state, point collision and the overall bounds.
// The screen's y runs down while the skeleton's runs up, so a skeleton point (x, y) lands at (50 +
// x, 40 - y) for this instance.
TEST_F(SkeletonPoseNull, BoundsCollisionAndBoneStatesSeeTheConstrainedDeformedPose) {
    spritetest::WritePage(data / "one.png", {"#"});
    // The atlas names a page but no regions, which is enough here because the skeleton has only
    // bounding boxes and nothing that needs an image.
    const int32_t bent = Add("bent", kBent, "one.png\nsize: 1, 1\n");
    ASSERT_GE(bent, 0);
    Sprite_Get(bent)->collisionKind = SPRITE_COLLISION_SKELETON;
    CInstance inst(50, 40, 100950, 0, false);
    inst.SetSpriteIndex(bent);
    Sprite_Get(bent)->DrawInstance(&inst);
    // The arm points up the screen at the target: its end, and its box, is at (50, 30).
    const int32_t state = DsMap_Create();
    EXPECT_EQ(restest::CallAs(&inst, "skeleton_bone_state_get", {"arm", double(state)}).Real(), 1);
    // The two angles describe the same upward arm: the world angle is -90 in the screen's y-down
    // sense, the applied angle 90 in the skeleton's y-up sense.
    EXPECT_NEAR(restest::MapNumber(state, "worldAngleX"), -90, 1e-3);
    EXPECT_NEAR(restest::MapNumber(state, "appliedAngle"), 90, 1e-3);
    DsMap_Destroy(state);
    EXPECT_TRUE(inst.CollidePoint(50, 30, true));
    // The point also has to miss the stretched "hit" box. Its right edge runs from (54, 44) to
    // (64, 36), so at y 40 it is at x 59, just left of 60.
    EXPECT_FALSE(inst.CollidePoint(60, 40, true));  // where the unbent arm would end
    // The box's upper right corner is at (64, 36): a point beside its undeformed edge is inside.
    EXPECT_TRUE(inst.CollidePoint(60, 37, true));
    LocalValue minmax = restest::CallAs(&inst, "skeleton_get_minmax", {}).value;
    ASSERT_EQ(minmax->kind, KIND_ARRAY);
    const std::vector<double> box = {minmax->arr->elements[0].real, minmax->arr->elements[1].real,
                                     minmax->arr->elements[2].real, minmax->arr->elements[3].real};
    // The order is left, top, right, bottom. The "hit" box gives left 46, bottom 44 and, through
    // its pulled corner, right 64. The turned "tip" box spans x 49 to 51 and y 28 to 32 and so
    // gives the top, 28. A wrong constraint or a wrong deform would each change a number here.
    EXPECT_EQ(box, (std::vector<double>{46, 28, 64, 44}));
}

// The members after "num_masks", by name.
std::vector<std::string> MemberNamesAfterMasks(QBObjectBase* o) {
    std::vector<std::string> names;
    bool after = false;
    o->ForEachMember([&](int id, RValue*) {
        const std::string name = Variable_NameOf(id);
        // The name is tested before the flag is raised, so "num_masks" itself stays out of the
        // list.
        if (after) names.push_back(name);
        after = after || name == "num_masks";
    });
    return names;
}

// A null or non-string value becomes a marker text, so a missing member shows up as a readable
// mismatch instead of a null dereference.
std::string Text(const RValue* v) { return v && v->kind == KIND_STRING ? RValueString_Text(v->str) : "<not a string>"; }

// As with Text, a wrong kind yields a one-element marker list, which can't be mistaken for an
// empty array.
std::vector<std::string> Texts(const RValue* v) {
    std::vector<std::string> out;
    if (!v || v->kind != KIND_ARRAY) return {"<not an array>"};
    for (int32_t i = 0; i < v->arr->length; ++i) out.push_back(Text(&v->arr->elements[i]));
    return out;
}

// Compares the info object with the values in kDescribed, first the top-level members, then one
// bone and two slots in detail. The kind and length assertions are fatal because the code after
// them indexes into the arrays.
TEST_F(SkeletonPoseNull, InfoOfASkeletonSpriteListsItsPagesAnimationsSkinsBonesAndSlots) {
    spritetest::WritePage(data / "one.png", {"#"});
    const int32_t described = Add("described", kDescribed, "one.png\nsize: 1, 1\npma: true\nback\nbounds: 0, 0, 1, 1\n");
    ASSERT_GE(described, 0);
    restest::Call info = restest::CallBuiltin("sprite_get_info", {restest::Ref(kSpriteRef, described)});
    ASSERT_EQ(info.error, "");
    ASSERT_EQ(info.value->kind, KIND_OBJECT);
    QBObjectBase* o = info.value->obj;
    EXPECT_EQ(MemberNamesAfterMasks(o),
              (std::vector<std::string>{"num_atlas", "atlas_textures", "premultiplied", "animation_names", "skin_names",
                                        "bones", "slots", "nineslice", "frame_info", "messages"}));
    EXPECT_EQ(o->FindMember("num_atlas")->real, 1);
    const RValue* textures = o->FindMember("atlas_textures");
    ASSERT_EQ(textures->kind, KIND_ARRAY);
    // The array holds the texture index of the page itself, and the next check rules out a
    // negative index, which two failed lookups could otherwise agree on.
    EXPECT_EQ(textures->arr->elements[0].real, Sprite_Get(described)->skeletonData->GetAtlasPageTexture(0));
    EXPECT_GE(textures->arr->elements[0].real, 0);
    EXPECT_EQ(o->FindMember("premultiplied")->kind, KIND_BOOL);
    EXPECT_EQ(o->FindMember("premultiplied")->real, 1);
    EXPECT_EQ(Texts(o->FindMember("animation_names")), (std::vector<std::string>{"idle", "walk"}));
    EXPECT_EQ(Texts(o->FindMember("skin_names")), (std::vector<std::string>{"default", "alt"}));

    const RValue* bones = o->FindMember("bones");
    ASSERT_EQ(bones->kind, KIND_ARRAY);
    ASSERT_EQ(bones->arr->length, 2);
    // The root's "parent" member exists but is undefined; it is not left out.
    EXPECT_EQ(bones->arr->elements[0].obj->FindMember("parent")->kind, KIND_UNDEFINED);
    QBObjectBase* arm = bones->arr->elements[1].obj;
    EXPECT_EQ(Text(arm->FindMember("parent")), "root");
    EXPECT_EQ(Text(arm->FindMember("name")), "arm");
    const struct {
        const char* name;
        double value;
    } armFields[] = {{"index", 1},   {"length", 3},   {"x", 10},        {"y", -2},       {"rotation", 30},
                     {"scale_x", 2}, {"scale_y", 0.5}, {"shear_x", 5},  {"shear_y", -5}, {"transform_mode", 3}};
    // Both sides are narrowed to float so that a value held in single precision still matches a
    // fraction such as 128 / 255.
    for (const auto& f : armFields) EXPECT_FLOAT_EQ(float(arm->FindMember(f.name)->real), float(f.value)) << f.name;

    const RValue* slots = o->FindMember("slots");
    ASSERT_EQ(slots->kind, KIND_ARRAY);
    ASSERT_EQ(slots->arr->length, 2);
    QBObjectBase* back = slots->arr->elements[0].obj;
    EXPECT_EQ(Text(back->FindMember("name")), "back");
    EXPECT_EQ(Text(back->FindMember("bone")), "root");
    EXPECT_EQ(Text(back->FindMember("attachment")), "back");
    const struct {
        const char* name;
        double value;
    } backFields[] = {{"index", 0},     {"red", 1},         {"green", 128 / 255.0},    {"blue", 0},
                      {"alpha", 192 / 255.0}, {"blend_mode", 1}, {"dark_red", 128 / 255.0}, {"dark_green", 64 / 255.0},
                      {"dark_blue", 32 / 255.0}, {"dark_alpha", 1}};
    for (const auto& f : backFields) EXPECT_FLOAT_EQ(float(back->FindMember(f.name)->real), float(f.value)) << f.name;
    // The slot's attachments are gathered across skins: "back" comes from "default" and "back2"
    // from "alt".
    EXPECT_EQ(Texts(back->FindMember("attachments")), (std::vector<std::string>{"back", "back2"}));
    QBObjectBase* hit = slots->arr->elements[1].obj;
    EXPECT_EQ(Text(hit->FindMember("attachment")), "");
    // A slot without a dark colour has no dark members at all, so the lookup gives null. Its "box"
    // is still listed below although the slot shows no attachment at setup.
    EXPECT_EQ(hit->FindMember("dark_red"), nullptr);
    EXPECT_EQ(Texts(hit->FindMember("attachments")), (std::vector<std::string>{"box"}));
}

// The two failures differ in weight: without an atlas sprite_add returns a negative index, while
// unusable page images are only reported. The capture is created first so that it sees the lines
// printed during loading.
TEST_F(SkeletonPoseNull, AMissingAtlasOrPageImageSaysSoNamingTheFile) {
    vhtest::ConsoleCapture console;
    EXPECT_LT(Add("lost", kDescribed, ""), 0);
    EXPECT_TRUE(console.Contains("Error: skeleton atlas \"data/lost.atlas\" not found\n")) << console.Text();
    Write(data / "broken.png", "not an image");
    // The blank line in the atlas text starts a second page, so one load meets both an absent
    // image and a file that is not an image.
    const int32_t pageless = Add("pageless", kDescribed,
                                 "nopage.png\nsize: 1, 1\nback\nbounds: 0, 0, 1, 1\n\n"
                                 "broken.png\nsize: 1, 1\nother\nbounds: 0, 0, 1, 1\n");
    EXPECT_TRUE(console.Contains("Error: atlas page image \"data/nopage.png\" not found\n")) << console.Text();
    EXPECT_TRUE(console.Contains("Error: atlas page image \"data/broken.png\" could not be read\n")) << console.Text();
    // The skeleton still loads: its regions draw nothing.
    EXPECT_GE(pageless, 0);
}

// On the GL device: an 8 x 4 page of colours at several alphas, drawn at twice its size, as its
// straight self, its premultiplied twin, and the twin without its "pma" line.
using SkeletonPoseGl = SkeletonPose<vhgfx::GlDisplayTest>;

struct Texel {
    uint8_t r, g, b, a;
};

// Gives 32 texels row by row, one alpha per row and one colour per column, so texel (i, j) is at
// index j * 8 + i. The zero alphas in the colour table are placeholders that the loop replaces.
std::vector<Texel> PageTexels() {
    std::vector<Texel> t;
    const uint8_t alphas[4] = {255, 128, 64, 16};
    const Texel colours[8] = {{255, 255, 255, 0}, {255, 0, 0, 0},   {0, 255, 0, 0},   {40, 90, 200, 0},
                              {0, 0, 0, 0},       {128, 128, 128, 0}, {250, 200, 10, 0}, {30, 220, 160, 0}};
    for (uint8_t a : alphas)
        for (Texel c : colours) t.push_back({c.r, c.g, c.b, a});
    return t;
}

// Expects exactly 32 texels, as the 8 x 4 size is fixed below.
void WriteTexels(const fs::path& path, const std::vector<Texel>& texels, bool premultiply) {
    std::vector<uint8_t> rgba;
    for (const Texel& t : texels) {
        // Rounds to the nearest byte: 200 at alpha 16 becomes 12.55, stored as 13. That loss is
        // one reason the twins are compared with a tolerance and not for equality.
        auto p = [&](uint8_t c) { return premultiply ? uint8_t(std::lround(c * t.a / 255.0)) : c; };
        rgba.insert(rgba.end(), {p(t.r), p(t.g), p(t.b), t.a});
    }
    const std::vector<uint8_t> png = imagetest::EncodePng(rgba, 8, 4);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

// The slot fields are pasted in after the attachment, so they must be empty or start with a comma.
// The 16 x 8 region doubles the 8 x 4 page.
std::string Picture(const char* slotFields) {
    return std::string(R"({"skeleton": {"spine": "4.0.64"}, "bones": [{"name": "root"}],
        "slots": [{"name": "s", "bone": "root", "attachment": "page")") +
           slotFields + R"(}], "skins": [{"name": "default", "attachments": {"s": {"page": {"width": 16, "height": 8}}}}]})";
}

// Red is in the lowest byte, so Channel's c = 0, 1, 2 run in the same red, green, blue order as
// the arrays in the tint test.
constexpr uint32_t kBackground = 0xFF406080u;  // red 0x80, green 0x60, blue 0x40

class SkeletonPictures : public SkeletonPoseGl {
protected:
    void SetUp() override {
        SkeletonPoseGl::SetUp();
        // A skip inside the base SetUp returns only from that function. Without this check the
        // images would be written with data still unset.
        if (IsSkipped() || HasFatalFailure()) return;
        WriteTexels(data / "straight.png", PageTexels(), false);
        WriteTexels(data / "pma.png", PageTexels(), true);
    }
    // The picture of slot fields over the page, its atlas text's page line and "pma" line.
    std::vector<uint32_t> Draw(const std::string& name, const char* slotFields, const char* page, bool pma) {
        const int32_t sprite = Add(name, Picture(slotFields),
                                   std::string(page) + "\nsize: 8, 4\n" + (pma ? "pma: true\n" : "") +
                                       "page\nbounds: 0, 0, 8, 4\n");
        EXPECT_GE(sprite, 0) << name;
        GR_D3D_BeginFrame();
        GR_D3D_Clear(kBackground, 1.0f, 0, 1);
        GR_D3D_SetDefaultView(0, 0, float(kWidth), float(kHeight), 0);
        // White at full alpha and unit scale leave the slot's own colours as the only tint. The
        // region is centred on (16, 16), which gives the rectangle that At relies on.
        EXPECT_EQ(restest::CallBuiltin("draw_skeleton", {restest::Ref(kSpriteRef, sprite), "", "", 0.0, 16.0, 16.0, 1.0,
                                                         1.0, 0.0, double(0xFFFFFF), 1.0})
                      .error,
                  "");
        // Batched vertices have to be submitted before the frame is read, or the picture could
        // lack the sprite.
        VertexBuilder_Flush();
        std::vector<uint32_t> px = ReadFrame();
        GR_D3D_EndFrame(false);
        return px;
    }
    // The drawn pixel of texel (i, j): the page covers x 8..24, y 12..20, two pixels a texel.
    static uint32_t At(const std::vector<uint32_t>& px, int i, int j) { return px[size_t(13 + 2 * j) * kWidth + size_t(9 + 2 * i)]; }
    static int Channel(uint32_t word, int c) { return int((word >> (8 * c)) & 0xFF); }
    // The largest gap over red, green and blue; alpha is left out.
    static int Difference(uint32_t a, uint32_t b) {
        int most = 0;
        for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(Channel(a, c) - Channel(b, c)));
        return most;
    }
};

// Runs with skeleton blend modes off and on, and the tag gives each run its own file names. The
// fixture's TearDown switches the modes off again.
TEST_F(SkeletonPictures, APremultipliedPageDrawsTheSamePictureAsItsStraightTwin) {
    for (const bool blendModes : {false, true}) {
        Draw_SetSkeletonBlendModesEnabled(blendModes);
        const std::string tag = blendModes ? "_modes" : "";
        const std::vector<uint32_t> straight = Draw("straight" + tag, "", "straight.png", false);
        const std::vector<uint32_t> pma = Draw("pma" + tag, "", "pma.png", true);
        const std::vector<uint32_t> unmarked = Draw("unmarked" + tag, "", "pma.png", false);
        int fringe = 0;
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 8; ++i) {
                EXPECT_LE(Difference(At(pma, i, j), At(straight, i, j)), 2) << "texel " << i << "," << j << tag;
                fringe = std::max(fringe, Difference(At(unmarked, i, j), At(straight, i, j)));
            }
        // Drawn as straight alpha, the premultiplied page has the dark fringes the flag prevents.
        EXPECT_GT(fringe, 40) << tag;
        // Outside the page: the background, untouched.
        EXPECT_EQ(pma[2 * kWidth + 2], kBackground);
    }
}

TEST_F(SkeletonPictures, ABlackDarkColourChangesNoPixelAndOthersMapTexelsFromDarkToLight) {
    const std::vector<uint32_t> plain = Draw("plain", R"(, "color": "ff8000ff")", "straight.png", false);
    const std::vector<uint32_t> black = Draw("black", R"(, "color": "ff8000ff", "dark": "000000")", "straight.png", false);
    // Exact equality over the whole frame is wanted here, since both pictures come from the same
    // page and differ only in the added black.
    EXPECT_EQ(black, plain);
    const std::vector<uint32_t> plainPma = Draw("plainpma", R"(, "color": "ff8000ff")", "pma.png", true);
    const std::vector<uint32_t> blackPma = Draw("blackpma", R"(, "color": "ff8000ff", "dark": "000000")", "pma.png", true);
    EXPECT_EQ(blackPma, plainPma);

    // Light (1, 0.5, 0), dark (0.5, 0.25, 1): each channel from dark at 0 to light at 1, over the
    // background by the texel's alpha.
    const std::vector<uint32_t> dark = Draw("dark", R"(, "color": "ff8000ff", "dark": "8040ff")", "straight.png", false);
    const std::vector<uint32_t> darkPma = Draw("darkpma", R"(, "color": "ff8000ff", "dark": "8040ff")", "pma.png", true);
    const double light[3] = {1, 128 / 255.0, 0}, shade[3] = {128 / 255.0, 64 / 255.0, 1};
    const std::vector<Texel> texels = PageTexels();
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 8; ++i) {
            const Texel t = texels[size_t(j * 8 + i)];
            const double a = t.a / 255.0, tex[3] = {t.r / 255.0, t.g / 255.0, t.b / 255.0};
            for (int c = 0; c < 3; ++c) {
                const double out = tex[c] * light[c] + (1 - tex[c]) * shade[c];
                // For example, grey 128 at alpha 128 in red: out is 0.502 * 1 + 0.498 * 0.502 =
                // 0.752, and blending it over the background's 128 gives 160.
                const double want = (out * a + Channel(kBackground, c) / 255.0 * (1 - a)) * 255;
                EXPECT_NEAR(Channel(At(dark, i, j), c), want, 2.5) << "texel " << i << "," << j << " channel " << c;
            }
            EXPECT_LE(Difference(At(darkPma, i, j), At(dark, i, j)), 2) << "texel " << i << "," << j;
        }
}

}  // namespace
}  // namespace VH_UNITY_ID
