// A skeleton exported by the editor (4.0 JSON and atlas texts, as they stand) loaded through
// sprite_add and posed by the animation built-ins as an instance shows it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/skeleton/attachment.h"
#include "platform/skeleton/skeleton.h"
#include "platform/skeleton/skin.h"
#include "runner/assets/resource_builtins.h"
#include "runner/assets/skeleton_animation.h"
#include "runner/assets/skeleton_sprite.h"
#include "runner/assets/sprite.h"
#include "runner/assets/sprite_table.h"
#include "runner/core/ds/ds_map_engine.h"
#include "runner/core/instance.h"
#include "runner/draw/graphics_builtins.h"
#include "runner/shell/game_clock.h"
#include "tests/assets/resource_calls.h"
#include "tests/assets/sprite_data.h"
#include "tests/support/console_capture.h"
#include "tests/support/test_env.h"
#include "tools/gamedata/manifest.h"
#include "runner/core/core_state.h"

namespace VH_UNITY_ID {

namespace fs = std::filesystem;

namespace {

// Two bones, a region, a mesh weighted over both bones, a clipping polygon, two skins, an event and
// an animation whose arm rotation is held (stepped) to 0.5 s, then eases along a Bézier to 1 s.
const char* const kJson = R"({
  "skeleton": { "hash": "exampleHash01", "spine": "4.0.64", "x": -40, "y": -40, "width": 120, "height": 120, "images": "./images/" },
  "bones": [
    { "name": "root" },
    { "name": "arm", "parent": "root", "length": 60, "x": 10, "y": 20, "rotation": 30 }
  ],
  "slots": [
    { "name": "clip", "bone": "root", "attachment": "clip" },
    { "name": "body", "bone": "root", "attachment": "body" },
    { "name": "sleeve", "bone": "arm", "color": "ffffffc0", "attachment": "sleeve" }
  ],
  "skins": [
    {
      "name": "default",
      "attachments": {
        "clip": {
          "clip": { "type": "clipping", "end": "sleeve", "vertexCount": 4, "vertices": [ -40, -40, 80, -40, 80, 80, -40, 80 ], "color": "ce3a3aff" }
        },
        "body": {
          "body": { "x": 0, "y": 30, "width": 64, "height": 80 }
        },
        "sleeve": {
          "sleeve": {
            "type": "mesh",
            "uvs": [ 0, 1, 1, 1, 1, 0, 0, 0 ],
            "triangles": [ 0, 1, 2, 2, 3, 0 ],
            "vertices": [
              1, 1, 0, -10, 1,
              2, 0, 60, 30, 0.5, 1, 48.3, -16.34, 0.5,
              2, 0, 56.96, 58.66, 0.25, 1, 60, 10, 0.75,
              1, 1, 0, 10, 1
            ],
            "hull": 4,
            "width": 40,
            "height": 60
          }
        }
      }
    },
    {
      "name": "alt",
      "attachments": {
        "body": {
          "body": { "path": "body-alt", "x": 0, "y": 30, "rotation": 5, "width": 64, "height": 80, "color": "ffd0d0ff" }
        }
      }
    }
  ],
  "events": {
    "swing": { "int": 1, "string": "whoosh" }
  },
  "animations": {
    "wave": {
      "bones": {
        "arm": {
          "rotate": [
            { "curve": "stepped" },
            { "time": 0.5, "value": 45, "curve": [ 0.625, 45, 0.875, -20 ] },
            { "time": 1, "value": -20 }
          ],
          "translate": [
            { "curve": [ 0.1667, 0, 0.3333, 6, 0.1667, 0, 0.3333, -3 ] },
            { "time": 0.5, "x": 6, "y": -3 },
            { "time": 1 }
          ]
        }
      },
      "slots": {
        "sleeve": {
          "rgba": [
            { "color": "ffffffc0" },
            { "time": 1, "color": "ff8080ff" }
          ]
        }
      },
      "events": [
        { "time": 0.5, "name": "swing" }
      ]
    }
  }
}
)";

// Two pages split by the blank line, so the loader has to keep each region with its own page. The
// sleeve is packed turned by 90 degrees: its bounds keep the upright 40 by 60 of the mesh, while
// on the page it covers 60 by 40. The body-alt region was trimmed: 60 by 76 pixels are stored, and
// offsets place them at 2, 1 within the full 64 by 80 that the skin's attachment declares.
const char* const kAtlas = R"(demo.png
	size: 256, 128
	format: RGBA8888
	filter: Linear, Linear
	repeat: none
	pma: true
body
	bounds: 2, 2, 64, 80
sleeve
	bounds: 68, 2, 40, 60
	rotate: 90

demo2.png
	size: 128, 128
	filter: Nearest, Nearest
body-alt
	bounds: 2, 2, 60, 76
	offsets: 2, 1, 64, 80
)";

// The value at time t of the 4.0 curve from (t0, v0) through controls (cx1, cy1), (cx2, cy2) to
// (t1, v1), points on it by de Casteljau's construction.
double BezierAt(double t0, double v0, double cx1, double cy1, double cx2, double cy2, double t1, double v1, double t) {
    // One coordinate of the curve at parameter u. Time and value are each run through it with the
    // same u, since the curve gives both as functions of u and not value as a function of time.
    auto point = [&](double u, double a, double b, double c, double d) {
        const double ab = a + (b - a) * u, bc = b + (c - b) * u, cd = c + (d - c) * u;
        const double abc = ab + (bc - ab) * u, bcd = bc + (cd - bc) * u;
        return abc + (bcd - abc) * u;
    };
    // Along the ten straight pieces between the points at u = 0, 0.1, ... 1, as the editor's runtime
    // reads it.
    for (int i = 1; i <= 10; ++i) {
        // Parameter range of piece i. The pieces are equal in u but not in time: with times 0.5,
        // 0.625, 0.875, 1 the third piece runs from 0.588 to 0.6395.
        const double u0 = (i - 1) / 10.0, u1 = i / 10.0;
        const double a = point(u0, t0, cx1, cx2, t1), b = point(u1, t0, cx1, cx2, t1);
        // Times rise along the curve as long as the control times lie in order between the keys,
        // so the first piece ending at or after t is the one holding it. The i == 10 test keeps a
        // t at the last key from slipping past through rounding.
        if (t <= b || i == 10) {
            const double va = point(u0, v0, cy1, cy2, v1), vb = point(u1, v0, cy1, cy2, v1);
            // Linear within the piece. For t = 0.6 on the rotation curve the piece goes from 38.24
            // to 30.96 and t lies about 0.233 of the way along, which gives roughly 36.5.
            return va + (vb - va) * (t - a) / (b - a);
        }
    }
    return v1;
}

// Writes a complete exported skeleton into the game folder before each test, and lets the tests
// load it and call built-ins on one instance. A test that needs other texts adds its own files
// beside these.
class EditorSkeleton : public spritetest::SpriteData<vhgfx::NullDisplayTest> {
protected:
    void SetUp() override {
        if (!SetUpBuiltins()) return;
        ResourceFunctions_Init();
        Load({"#"}, "");
        GameClock::SetFPS(30);
        game = Runner_GetGameFolder();
        fs::create_directories(game / "data");
        // Page images match the size lines of the atlas, 256 by 128 and 128 by 128. Different fill
        // characters keep the two pages distinct.
        spritetest::WritePage(game / "data" / "demo.png", std::vector<std::string>(128, std::string(256, '#')));
        spritetest::WritePage(game / "data" / "demo2.png", std::vector<std::string>(128, std::string(128, '+')));
        // Atlas and skeleton share the base name, because sprite_add is given the .json path
        // alone. Each stream is a temporary that closes at the end of its statement, so the texts
        // are fully on disk before a test loads them.
        std::ofstream(game / "data" / "demo.atlas") << kAtlas;
        std::ofstream(game / "data" / "demo.json") << kJson;
    }
    void TearDown() override {
        // The instance goes first, while the built-ins and the sprite it shows still exist. In
        // tests that never create one the pointer is null and the delete does nothing.
        delete inst;
        EndBuiltins();
        // The frame rate is shared by the whole process, so the 30 set in SetUp must not stay
        // behind for other tests.
        GameClock::SetFPS(0);
        SpriteData::TearDown();
    }
    // Loads with an image count of 1, no background removal or smoothing, and the origin at 0, 0.
    // A negative index means the load was refused; the reason then stands in the console output.
    int32_t Add(const char* file) {
        return int32_t(restest::CallBuiltin("sprite_add", {file, 1.0, 0.0, 0.0, 0.0, 0.0}).RefIndex());
    }
    // Runs a built-in with inst as the calling instance, which is how the skeleton functions know
    // what to act on. A test must therefore create inst and give it the sprite first.
    restest::Call Call(const char* name, std::vector<restest::Arg> args) {
        return restest::CallAs(inst, name, std::move(args));
    }
    fs::path game;
    CInstance* inst = nullptr;
};

TEST_F(EditorSkeleton, AnExportedSkeletonLoadsAndItsCurvesPoseTheBones) {
    vhtest::ConsoleCapture console;
    const int32_t sprite = Add("data/demo.json");
    ASSERT_GE(sprite, 0) << console.Text();
    const CSkeletonSprite* loaded = Sprite_Get(sprite)->skeletonData;
    ASSERT_TRUE(loaded && loaded->IsLoaded()) << CSkeletonSprite::LastError();
    EXPECT_EQ(loaded->GetAtlasPageCount(), 2);
    EXPECT_GE(loaded->GetAtlasPageTexture(1), 0);
    // The frame numbers below count on 30 frames to one second of animation, so frame 18 is 0.6 s.
    Sprite_Get(sprite)->playbackSpeed = 30;
    Sprite_Get(sprite)->playbackSpeedType = 0;

    // Held by the fixture and freed in TearDown, so a failing ASSERT that leaves the test early
    // does not leak it.
    inst = new CInstance(0, 0, 100900, 0, false);
    inst->SetSpriteIndex(sprite);
    spSkeleton* skeleton = inst->GetSkeleton()->skeleton;
    // The weighted mesh, the clipping polygon and the second skin's region came through.
    const auto* sleeve = static_cast<const spMeshAttachment*>(spSkeleton_findSlot(skeleton, "sleeve")->attachment);
    ASSERT_TRUE(sleeve && sleeve->type == SP_ATTACHMENT_MESH);
    // Four vertices with an x and a y each. The count comes from the mesh's outline and not from
    // the longer weighted vertex list.
    EXPECT_EQ(sleeve->worldVerticesLength, 8);
    // Per vertex, the number of bones and then their indices, where 0 is root and 1 is arm: (1:
    // 1), (2: 0, 1), (2: 0, 1), (1: 1). Offsets and weights from the same JSON array are not part
    // of this list.
    EXPECT_EQ(sleeve->bones, (std::vector<int>{1, 1, 2, 0, 1, 2, 0, 1, 1, 1}));
    const spAttachment* clip = spSkeleton_findSlot(skeleton, "clip")->attachment;
    ASSERT_TRUE(clip && clip->type == SP_ATTACHMENT_CLIPPING);
    EXPECT_EQ(static_cast<const spClippingAttachment*>(clip)->endSlot->name, "sleeve");
    // The alt skin holds only a body, under the same attachment name as the default one. The path
    // tells them apart, so the slot is looked up again after the switch.
    EXPECT_EQ(Call("skeleton_skin_set", {"alt"}).error, "");
    EXPECT_EQ(static_cast<const spRegionAttachment*>(spSkeleton_findSlot(skeleton, "body")->attachment)->path,
              "body-alt");

    EXPECT_EQ(Call("skeleton_animation_set", {"wave"}).Real(), 1);
    const int32_t state = DsMap_Create();
    // The arm's rotation is its setup 30 degrees plus the curve's value.
    const struct {
        // Time is frame / 30, and expected is the arm's angle in degrees. At frame 18 the curve
        // gives about 36.5, so 66.5 in all, where a straight line between the keys would give 62.
        float frame, expected;
    } cases[] = {
        {7.5f, 30 + 0},  // 0.25 s: the stepped key holds 0
        {18, 30 + float(BezierAt(0.5, 45, 0.625, 45, 0.875, -20, 1, -20, 0.6))},
        {25.5f, 30 + float(BezierAt(0.5, 45, 0.625, 45, 0.875, -20, 1, -20, 0.85))},
    };
    for (const auto& c : cases) {
        // Order matters: the index picks the time, drawing applies it to the bones, and only then
        // does the query read the new angle. The same map is filled again on each pass.
        inst->imageIndex = c.frame;
        Sprite_Get(sprite)->DrawInstance(inst);  // the frame's drawing poses the skeleton
        EXPECT_EQ(Call("skeleton_bone_state_get", {"arm", double(state)}).Real(), 1);
        EXPECT_NEAR(restest::MapNumber(state, "angle"), c.expected, 1e-3) << "frame " << c.frame;
    }
    // Neither curve is a straight line: the eased values stay off the chord between the keys.
    EXPECT_GT(std::abs(cases[1].expected - (30 + 45 + (-65) * 0.2f)), 1);
    DsMap_Destroy(state);
}

TEST_F(EditorSkeleton, TextsOfTheRuntimesFormerOwnFormatAreRefusedByName) {
    // Neither line has the form of a property, so the first is taken as a page name and the second
    // as a region name. That region then ends without bounds, which is why the error quotes the
    // whole second line.
    std::ofstream(game / "data" / "own.atlas") << "page 256 128 demo.png\nregion 2 2 64 80 body\n";
    std::ofstream(game / "data" / "own.json") << kJson;
    // Each refused pair has one good text and one bad one, so the message can only come from the
    // bad one.
    std::ofstream(game / "data" / "old.atlas") << kAtlas;
    std::ofstream(game / "data" / "old.json")
        << R"({"bones": [{"name": "root"}], "slots": [{"name": "body", "bone": "root", "attachment": "body"}],
              "skins": [{"name": "default", "attachments": [{"slot": "body", "name": "body", "width": 64, "height": 80}]}]})";
    vhtest::ConsoleCapture console;
    EXPECT_LT(Add("data/own.json"), 0);
    EXPECT_TRUE(console.Contains("Error: atlas line 2: region 'region 2 2 64 80 body': 'bounds' (or 'xy' and 'size') is missing\n"))
        << console.Text();
    EXPECT_LT(Add("data/old.json"), 0);
    EXPECT_TRUE(console.Contains("Error: skeleton text: 'skeleton' is missing: this is not a skeleton exported by the "
                                 "editor (version 4.0)\n"))
        << console.Text();
}

// The gamedata tool writes a skeleton sprite's texts as they stand, so it reads them as the runner
// will first: an exported skeleton builds, texts the runner would refuse stop the build.
TEST(EditorSkeletonGameData, TheToolTakesExportedTextsAndRefusesOthersWithTheReadersError) {
    const fs::path dir = vhtest::ScratchDir("skeleton_gamedata");
    // One row of four pixels, cut by the manifest into two 2 by 1 entries. The sprite's two frames
    // match the atlas's two pages; the PNG names inside the atlas have no files here, and the
    // build does not need them.
    spritetest::WritePage(dir / "page.png", {"####"});
    std::ofstream(dir / "demo.atlas") << kAtlas;
    std::ofstream(dir / "demo.json") << kJson;
    std::ofstream(dir / "own.atlas") << "page 256 128 demo.png\nregion 2 2 64 80 body\n";
    std::ofstream(dir / "old.json") << R"({"bones": [{"name": "root"}]})";
    // File names are pasted into the JSON without escaping, so they must hold no quotes or
    // backslashes.
    const auto manifest = [](const char* json, const char* atlas) {
        return std::string(R"({"general": {}, "texture_pages": [{"file": "page.png"}],
          "tpes": [{"x": 0, "y": 0, "w": 2, "h": 1, "texture": 0}, {"x": 2, "y": 0, "w": 2, "h": 1, "texture": 0}],
          "sprites": [{"name": "spr_demo", "frames": [0, 1], "skeleton": {"json": ")") +
               json + R"(", "atlas": ")" + atlas + R"("}}]})";
    };
    EXPECT_FALSE(GameData_BuildFromManifestText(manifest("demo.json", "demo.atlas"), dir).empty());
    const struct {
        // The expected text is only a part of the message, the reader's own error after a
        // "skeleton: " prefix. Whatever surrounds it may change without breaking the test.
        const char *json, *atlas, *error;
    } refused[] = {
        {"old.json", "demo.atlas", "skeleton: skeleton text: 'skeleton' is missing"},
        {"demo.json", "own.atlas", "skeleton: atlas line 2: region 'region 2 2 64 80 body': 'bounds'"},
    };
    for (const auto& c : refused) {
        try {
            GameData_BuildFromManifestText(manifest(c.json, c.atlas), dir);
            // Reached only if the build did not throw. The failure is not fatal, so the remaining
            // pair is still tried.
            ADD_FAILURE() << c.json << " " << c.atlas << " accepted";
        } catch (const ManifestError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace VH_UNITY_ID
