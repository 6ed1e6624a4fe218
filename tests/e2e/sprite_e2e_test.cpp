// A precise sprite through the product path: the gamedata tool writes the sprite with its masks
// from a texture page, the runner reads the game, places the instance and its Step event asks
// position_meeting over a transparent and over an opaque pixel inside the instance's box.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <cstring>

#include "runner/core/builtin_variable_table.h"
#include "runner/core/rvalue_array.h"
#include "runner/core/rvalue_convert.h"
#include "runner/core/variable_access.h"
#include "runner/shell/compiled_code.h"
#include "runner/shell/runner_loop_wiring.h"
#include "runner/shell/runner_main.h"
#include "tests/e2e/e2e_support.h"
#include "tests/gfx/image_test_support.h"
#include "tests/support/test_env.h"
#include "tools/gamedata/manifest.h"

namespace VH_UNITY_ID {

namespace fs = std::filesystem;

namespace {
using e2etest::Call;
using e2etest::Real;

void Meets(QBObjectBase* self, double x, double y) {
    const RValue hit = Call(self, "position_meeting", {Real(x), Real(y), Real(0)});
    std::printf("TRACE position_meeting %g,%g %s\n", x, y, RValue_ToBool(&hit) ? "true" : "false");
}

void PrintBox(QBObjectBase* self, const char* what, const RValue& sprite) {
    std::printf("TRACE %s box", what);
    for (const char* name : {"sprite_get_bbox_left", "sprite_get_bbox_top", "sprite_get_bbox_right",
                             "sprite_get_bbox_bottom", "sprite_get_bbox_mode"})
        std::printf(" %g", Call(self, name, {sprite}).real);
    std::printf("\n");
}

// The game-data sprite and its duplicate given a manual box of (1, 0)-(3, 2) in rectangle mode; then
// the duplicate, a run-time sprite, takes its alpha from itself.
void ChangeMasks(QBObjectBase* self) {
    const RValue ring = Real(0);
    const RValue copy = Call(self, "sprite_duplicate", {ring});
    for (const RValue& s : {ring, copy})
        Call(self, "sprite_collision_mask", {s, Real(0), Real(2), Real(1), Real(0), Real(3), Real(2), Real(1), Real(0)});
    PrintBox(self, "ring", ring);
    PrintBox(self, "copy", copy);
    Call(self, "sprite_set_alpha_from_sprite", {copy, copy});
    std::printf("TRACE alpha taken\n");
}

// The game-data sprite whose two frames share one page entry, shown at its second frame, given a
// manual box of (1, 0)-(3, 2) with precise masks: both are rebuilt from the shared entry's pixels.
void SharedEntryMasks(QBObjectBase* self) {
    const RValue ring = Real(0);
    const RValue second = Real(1);  // as game code's `image_index = 1` writes it
    Variable_SetOnObject(self, BuiltinVar_FindByName("image_index"), ARRAY_INDEX_WHOLE, &second);
    Call(self, "sprite_collision_mask", {ring, Real(1), Real(2), Real(1), Real(0), Real(3), Real(2), Real(0), Real(0)});
    PrintBox(self, "shared", ring);
    Meets(self, 100.5, 103.5);  // over the ring, below the new box
    Meets(self, 101.5, 101.5);  // inside the new box, over the transparent middle
    Meets(self, 101.5, 100.5);  // inside the new box, over the ring
    Meets(self, 103.5, 101.5);
}

// The instance stands at (100, 100); its 4 x 4 sprite is a ring one pixel wide.
void vhl_Object_obj_ring_Step_0(QBObjectBase* self, QBObjectBase*, CCode*, RValue*) {
    const char* mode = std::getenv("VH_SPRITE_E2E_MODE");
    if (mode && std::strcmp(mode, "shared") == 0) {
        SharedEntryMasks(self);
        std::fflush(stdout);
        Call(self, "game_end", {Real(4)});
        return;
    }
    if (mode && std::strcmp(mode, "masks") == 0) {
        ChangeMasks(self);
        Meets(self, 100.5, 103.5);  // below the new box, over the ring
        Meets(self, 102.5, 101.5);  // inside the new box, over the transparent middle
        std::fflush(stdout);
        Call(self, "game_end", {Real(4)});
        return;
    }
    Meets(self, 101.5, 101.5);  // inside the box, over the transparent middle
    Meets(self, 100.5, 101.5);  // over the ring
    Meets(self, 103.5, 103.5);
    Meets(self, 104.5, 101.5);  // right of the box
    std::fflush(stdout);
    Call(self, "game_end", {Real(4)});
}

const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_ring_Step_0)};

// `frames`: the sprite's page entries, one a frame.
fs::path WriteGame(const fs::path& dir, const std::string& frames) {
    const uint32_t ring = 0xFF0000FFu;
    std::vector<uint8_t> rgba(4 * 4 * 4, 0);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            if (x == 0 || y == 0 || x == 3 || y == 3) std::memcpy(&rgba[size_t(y * 4 + x) * 4], &ring, 4);
    const std::vector<uint8_t> png = imagetest::EncodePng(rgba, 4, 4);
    std::ofstream(dir / "ring.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    const std::string manifest = R"({
      "general": {"name": "sprite_e2e"},
      "texture_pages": [{"file": "ring.png"}],
      "tpes": [{"x": 0, "y": 0, "w": 4, "h": 4, "texture": 0}],
      "sprites": [{"name": "spr_ring", "frames": )" + frames + R"(}],
      "code": [],
      "objects": [{"name": "obj_ring", "sprite": "spr_ring", "events": [{"type": "Step", "code": 0}]}],
      "rooms": [{"name": "room0", "speed": 60, "instances": [{"x": 100, "y": 100, "object": "obj_ring"}]}]
    })";
    GameData_WriteBuild(GameData_BuildAllFromManifestText(manifest, dir), dir / "game.win");
    return dir / "game.win";
}

// The runner itself, run only as the child of the test below.
TEST(SpriteE2EChild, Runs) {
    const char* game = std::getenv("VH_SPRITE_E2E_GAME");
    if (!game) GTEST_SKIP() << "runs as the child of SpriteE2E";
    CompiledCode_SetProvider(e2etest::ProvideFunctions<kFunctions>);
    Runner_InstallLoop();
    const int code = Runner_Main({"kavrasto", "-game", game});
    std::fflush(stdout);
    std::_Exit(code);
}

e2etest::ChildRun Play(const char* mode) {
    const fs::path dir = vhtest::ScratchDir(std::string("sprite_e2e_") + mode);
    const fs::path game = WriteGame(dir, std::strcmp(mode, "shared") == 0 ? "[0, 0]" : "[0]");
    return e2etest::RunSelf("VH_SPRITE_E2E_GAME='" + game.string() + "' VH_SPRITE_E2E_MODE=" + mode,
                            "SpriteE2EChild.Runs", dir / "output.txt");
}

TEST(SpriteE2E, PositionMeetingTestsThePixelsOfAToolWrittenSprite) {
    const e2etest::ChildRun r = Play("pixels");
    EXPECT_EQ(r.code, 4) << r.output;
    for (const char* line : {"TRACE position_meeting 101.5,101.5 false\n", "TRACE position_meeting 100.5,101.5 true\n",
                             "TRACE position_meeting 103.5,103.5 true\n", "TRACE position_meeting 104.5,101.5 false\n"})
        EXPECT_NE(r.output.find(line), std::string::npos) << line << r.output;
}

// sprite_collision_mask gives a game-data sprite and its duplicate the new box and kind, and the
// duplicate is a run-time sprite that sprite_set_alpha_from_sprite takes.
TEST(SpriteE2E, CollisionMaskChangesGameDataSpritesAndDuplicatesAreRunTimeSprites) {
    const e2etest::ChildRun r = Play("masks");
    EXPECT_EQ(r.code, 4) << r.output;
    for (const char* line : {"TRACE ring box 1 0 3 2 2\n", "TRACE copy box 1 0 3 2 2\n", "TRACE alpha taken\n",
                             "TRACE position_meeting 100.5,103.5 false\n",
                             "TRACE position_meeting 102.5,101.5 true\n"})
        EXPECT_NE(r.output.find(line), std::string::npos) << line << r.output;
}

// A game-data sprite whose frames share one page entry takes the new box and precise masks, read back
// from that entry, on the frame the instance shows.
TEST(SpriteE2E, CollisionMaskRebuildsASpriteWhoseFramesShareAnEntry) {
    const e2etest::ChildRun r = Play("shared");
    EXPECT_EQ(r.code, 4) << r.output;
    for (const char* line : {"TRACE shared box 1 0 3 2 2\n", "TRACE position_meeting 100.5,103.5 false\n",
                             "TRACE position_meeting 101.5,101.5 false\n", "TRACE position_meeting 101.5,100.5 true\n",
                             "TRACE position_meeting 103.5,101.5 true\n"})
        EXPECT_NE(r.output.find(line), std::string::npos) << line << r.output;
}

}  // namespace
}  // namespace VH_UNITY_ID
