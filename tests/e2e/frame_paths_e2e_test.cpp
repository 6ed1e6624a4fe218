// What game code sees of the frame through the real runner under the offscreen GL driver: pixels
// read back from the current target (a surface, the application surface, the window's frame on the
// direct path), the view's camera around a view-port-space layer, a layer removed while it draws,
// a colour background over the shown application surface, and the tilemap mask over game_restart.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "runner/core/base/console.h"
#include "runner/core/builtin_variable_table.h"
#include "runner/core/rvalue_array.h"
#include "runner/gfx/texture_device.h"
#include "runner/shell/compiled_code.h"
#include "tests/e2e/e2e_support.h"
#include "tests/support/test_env.h"
#include "tools/gamedata/manifest.h"

namespace VH_UNITY_ID {

namespace fs = std::filesystem;

namespace {
using e2etest::Call;
using e2etest::Real;
using e2etest::Text;

// Step events counted so far in the child process: obj_probe counts them in the first game,
// obj_near in the layer game. The count belongs to the process and not to the game, so
// game_restart leaves it alone: a restart asked for in step 3 is followed by step 4.
int g_steps = 0;
int g_bailing = 0;
// Set once the restart has been asked for, so that the game started afresh takes the ending branch
// of obj_near's Step event and does not restart again.
bool g_restarted = false;

// Receives console text in the child and counts the calls whose text has the word anywhere in it.
// The total is printed after the restart, where the test expects 0.
void CountBailing(const char* text) {
    if (std::strstr(text, "bailing")) ++g_bailing;
}

// Reads the real member without looking at the kind, so it suits only results that hold a plain
// number.
double Number(const RValue& v) { return v.real; }

// The first Draw event: a surface cleared red, then a green rectangle drawn where the room draws.
void vhl_Object_obj_probe_Draw_0(QBObjectBase* self, QBObjectBase*, CCode*, RValue*) {
    // Draws and prints in the frame of the first step alone; later frames leave the event at once,
    // so each line appears once in the output.
    if (g_steps != 1) return;
    const RValue s = Call(self, "surface_create", {Real(8), Real(8)});
    Call(self, "surface_set_target", {s});
    // Colours keep red in the low byte, so 0x0000FF is red. The plain read gives 255; the extended
    // one adds the alpha in the top byte: 0xFF0000FF, or 4278190335.
    Call(self, "draw_clear", {Real(0x0000FF)});
    std::printf("SURFACE EXT %.0f PLAIN %.0f\n", Number(Call(self, "draw_getpixel_ext", {Real(1), Real(1)})),
                Number(Call(self, "draw_getpixel", {Real(1), Real(1)})));
    // The room's target has to be current again before the rectangle is drawn, or the green would
    // land in the 8 x 8 surface that is about to be freed.
    Call(self, "surface_reset_target", {});
    Call(self, "surface_free", {s});
    Call(self, "draw_set_colour", {Real(0x00FF00)});
    // The last argument asks for a filled rectangle; an outline would leave the point read below,
    // (5, 5), untouched.
    Call(self, "draw_rectangle", {Real(0), Real(0), Real(20), Real(20), Real(0)});
    GRTexture* targets[4];
    // A null first entry is printed as the window. This is how the test tells the direct path from
    // drawing into the application surface, as the pixel value is the same on both.
    GR_D3D_CurrentTargets(targets);
    std::printf("ROOM %.0f TARGET %s\n", Number(Call(self, "draw_getpixel", {Real(5), Real(5)})),
                targets[0] ? "texture" : "window");
    std::fflush(stdout);
}

void vhl_Object_obj_probe_Step_0(QBObjectBase* self, QBObjectBase*, CCode*, RValue*) {
    if (++g_steps >= 3) Call(self, "game_end", {Real(3)});
}

// The layer game: a view onto (16, 8) of the room, a view-port-space HUD layer, a layer that removes
// itself from its instance's Draw event, a nearer layer that says when it drew, and a colour
// background.
void vhl_Object_obj_doomed_Draw_0(QBObjectBase* self, QBObjectBase*, CCode*, RValue*) {
    // Runs while the layer named here is being drawn. The layer at depth -50 comes later in the
    // same frame, so its line for step 1 shows that drawing went on past the removed one.
    if (g_steps == 1) Call(self, "layer_destroy", {Text("Doomed")});
}

void vhl_Object_obj_near_Draw_0(QBObjectBase*, QBObjectBase*, CCode*, RValue*) {
    std::printf("NEAR DRAWN %d\n", g_steps);
}

void vhl_Object_obj_hud_Draw_0(QBObjectBase* self, QBObjectBase*, CCode*, RValue*) {
    Call(self, "draw_rectangle", {Real(0), Real(0), Real(4), Real(4), Real(0)});
}

// Drives the layer game: it reports the camera in each step, restarts the game in step 3 and ends
// it in step 4.
void vhl_Object_obj_near_Step_0(QBObjectBase* self, QBObjectBase*, CCode*, RValue*) {
    ++g_steps;
    RValue cameras{};
    BuiltinVar_Get(self, BuiltinVar_FindByName("view_camera"), 0, &cameras);
    // Printed before this step's frame is drawn, so the values are those the previous frame left
    // behind. Step 2 is the first that can show a camera disturbed by the HUD layer.
    std::printf("STEP %d VIEW %.0f,%.0f\n", g_steps, Number(Call(self, "camera_get_view_x", {cameras})),
                Number(Call(self, "camera_get_view_y", {cameras})));
    if (!g_restarted && g_steps == 3) {
        // 7 differs from the starting mask, so a mask carried over the restart would show up in
        // step 4.
        Call(self, "tilemap_set_global_mask", {Real(7)});
        std::printf("MASK SET %.0f\n", Number(Call(self, "tilemap_get_global_mask", {})));
        // Set before the call, so the flag is in place whenever the next Step event runs.
        g_restarted = true;
        Call(self, "game_restart", {});
    } else if (g_restarted && g_steps == 4) {
        std::printf("MASK AFTER RESTART %.0f BAILING %d\n", Number(Call(self, "tilemap_get_global_mask", {})),
                    g_bailing);
        Call(self, "game_end", {Real(3)});
    }
    std::fflush(stdout);
}

// The code numbers of the events in both manifests are positions in this table: 0 and 1 for
// obj_probe, 2 for obj_doomed, 3 and 5 for obj_near, 4 for obj_hud. A new entry belongs at the
// end, or the manifests must be renumbered with it.
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_probe_Draw_0), VHL_FN(vhl_Object_obj_probe_Step_0),
                                  VHL_FN(vhl_Object_obj_doomed_Draw_0), VHL_FN(vhl_Object_obj_near_Draw_0),
                                  VHL_FN(vhl_Object_obj_hud_Draw_0),    VHL_FN(vhl_Object_obj_near_Step_0)};

fs::path WriteGame(const fs::path& dir, bool layers) {
    const std::string probe = R"({
      "general": {"name": "frame_paths", "window_width": 64, "window_height": 48},
      "code": [],
      "objects": [{"name": "obj_probe", "events": [{"type": "Draw", "code": 0}, {"type": "Step", "code": 1}]}],
      "rooms": [{"name": "room0", "width": 64, "height": 48, "speed": 60, "record_version": 2, "flags": 2,
        "instances": [{"x": 0, "y": 0, "object": "obj_probe", "id": 100001}],
        "layers": [{"name": "Instances", "depth": 100, "instances": [100001]}]}]
    })";
    // The view starts at (16, 8) and not at the origin, so a camera left in port space would read
    // differently. By depth the layers draw as Sky, Doomed, Near and then the HUD.
    const std::string layered = R"({
      "general": {"name": "frame_paths", "window_width": 64, "window_height": 48},
      "code": [],
      "objects": [{"name": "obj_probe"},
                  {"name": "obj_doomed", "events": [{"type": "Draw", "code": 2}]},
                  {"name": "obj_near", "events": [{"type": "Draw", "code": 3}, {"type": "Step", "code": 5}]},
                  {"name": "obj_hud", "events": [{"type": "Draw", "code": 4}]}],
      "rooms": [{"name": "room0", "width": 64, "height": 48, "speed": 60, "record_version": 2, "flags": 3,
        "views": [{"visible": true, "view": [16, 8, 32, 24], "port": [0, 0, 64, 48]}],
        "instances": [{"x": 0, "y": 0, "object": "obj_doomed", "id": 100001},
                      {"x": 0, "y": 0, "object": "obj_near", "id": 100002},
                      {"x": 0, "y": 0, "object": "obj_hud", "id": 100003}],
        "layers": [{"name": "hud_gui_layer", "depth": -100, "instances": [100003]},
                   {"name": "Near", "depth": -50, "instances": [100002]},
                   {"name": "Doomed", "depth": 50, "instances": [100001]},
                   {"name": "Sky", "type": "background", "depth": 300,
                    "background": {"sprite": -1, "colour": "0xFF0000FF"}}]}]
    })";
    GameData_WriteBuild(GameData_BuildAllFromManifestText(layers ? layered : probe, dir), dir / "game.win");
    return dir / "game.win";
}

// The runner itself, run only as the child of the tests below.
TEST(FramePathsChild, Runs) {
    const char* game = std::getenv("VH_FRAME_PATHS_GAME");
    if (!game) GTEST_SKIP() << "runs as the child of FramePaths";
    // Installed before the runner starts, so messages from loading the game are counted too.
    Console_SetOutputCallback(CountBailing);
    e2etest::PlayAsChild(game, kFunctions);
}

// Each run has a directory of its own, named after it. The direct switch is written out as 0 as
// well as 1, so a value inherited from the environment does not choose the path. Exit code 3 is
// the one both games pass to game_end.
std::string Play(const char* name, bool layers, bool direct) {
    const fs::path dir = vhtest::ScratchDir(std::string("frame_paths_") + name);
    const fs::path game = WriteGame(dir, layers);
    const e2etest::ChildRun r =
        e2etest::RunSelf("VH_FRAME_PATHS_GAME='" + game.string() + "' VH_GL_ROOM_DIRECT=" + (direct ? "1" : "0"),
                         "FramePathsChild.Runs", dir / "output.txt");
    EXPECT_EQ(r.code, 3) << r.output;
    return r.output;
}

// The added newline ties the match to the end of a line: "PLAIN 255" is not found in "PLAIN 2550".
bool Has(const std::string& output, const std::string& line) {
    return output.find(line + "\n") != std::string::npos;
}

// Both plays expect 65280, which is 0x00FF00, the green of the rectangle; what differs between
// them is the target named after it.
TEST(FramePaths, GetPixelReadsTheCurrentTarget) {
    const std::string through = Play("surface", false, false);
    EXPECT_TRUE(Has(through, "SURFACE EXT 4278190335 PLAIN 255")) << "the surface cleared red\n" << through;
    EXPECT_TRUE(Has(through, "ROOM 65280 TARGET texture")) << "the application surface in a Draw event\n" << through;
    const std::string direct = Play("direct", false, true);
    EXPECT_TRUE(Has(direct, "ROOM 65280 TARGET window")) << "the window's frame on the direct path\n" << direct;
}

TEST(FramePaths, LayersKeepTheViewDrawAfterARemovalAndSurviveARestart) {
    const std::string out = Play("layers", true, false);
    EXPECT_TRUE(Has(out, "STEP 2 VIEW 16,8")) << "the HUD layer left the view's camera alone\n" << out;
    EXPECT_TRUE(Has(out, "STEP 3 VIEW 16,8")) << out;
    EXPECT_TRUE(Has(out, "NEAR DRAWN 1")) << "the layer nearer than the removed one still drew\n" << out;
    EXPECT_TRUE(Has(out, "MASK SET 7")) << out;
    // 2147483647 is 0x7FFFFFFF, with all 31 low bits set, in place of the 7 set before the
    // restart.
    EXPECT_TRUE(Has(out, "MASK AFTER RESTART 2147483647 BAILING 0"))
        << "the mask starts afresh with the game, and the colour background binds no target\n"
        << out;
}

}  // namespace
}  // namespace VH_UNITY_ID
