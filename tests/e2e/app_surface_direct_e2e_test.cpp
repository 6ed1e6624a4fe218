// The room drawn straight into the window under the offscreen GL driver, where nothing but the
// room draws there and game code has not been handed the application surface: the window shows
// what it shows through the surface, and the surface holds the room again the moment game code
// can look at it (application_surface read in a Step, surface_get_target in a Draw event). A room
// whose Draw GUI paints over it keeps drawing through the surface.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "runner/core/builtin_variable_table.h"
#include "runner/draw/app_surface.h"
#include "runner/draw/frame_draw.h"
#include "runner/gfx/d3d_display.h"
#include "runner/shell/compiled_code.h"
#include "tests/e2e/e2e_support.h"
#include "tests/gfx/image_test_support.h"
#include "tests/support/test_env.h"
#include "tools/gamedata/manifest.h"

namespace VH_UNITY_ID {

namespace fs = std::filesystem;

namespace {
using e2etest::Call;
using e2etest::Real;

constexpr double kGreen = 0x00FF00;  // surface_getpixel's colour: blue, green, red from the top byte
int g_frames = 0;
std::string g_mode;

double SurfacePixel(QBObjectBase* self, const RValue& surface, int x, int y) {
    return Call(self, "surface_getpixel", {surface, Real(x), Real(y)}).real;
}

// After each frame: the window at the background (8, 40), the sprite (40, 8) and the first
// frame's sprite in "trail" mode (9, 6), and what the
// application surface holds at the sprite, looked at by its id (which game code never saw).
void DrawAndRead() {
    Draw_Frame();
    ++g_frames;
    for (auto [x, y] : {std::pair{8, 40}, std::pair{40, 8}, std::pair{9, 6}}) {
        uint32_t pixel = 0;
        GR_D3D_GetPixel(x, y, &pixel);
        std::printf("FRAME %d WINDOW %d,%d %08X\n", g_frames, x, y, pixel);
    }
    std::printf("FRAME %d SURFACE %06X\n", g_frames, unsigned(SurfacePixel(nullptr, Real(AppSurface_Id()), 40, 8)));
    std::fflush(stdout);
}

// Before the third frame game code reads application_surface and looks at the room there; in
// "trail" mode it makes an instance with a Draw GUI event instead.
void vhl_Object_obj_box_Step_0(QBObjectBase* self, QBObjectBase*, CCode*, RValue*) {
    if (g_frames == 2 && g_mode == "trail") Call(self, "instance_create_depth", {Real(0), Real(0), Real(0), Real(1)});
    if (g_frames == 2 && (g_mode == "plain" || g_mode == "over")) {
        RValue app{};
        BuiltinVar_Get(self, BuiltinVar_FindByName("application_surface"), 0, &app);
        std::printf("STEP READS %06X\n", unsigned(SurfacePixel(self, app, 40, 8)));
    }
    if (g_frames >= 4) Call(self, "game_end", {Real(5)});
}

// Draws into a surface of its own between the room's draws, so the room's target must come back
// after the reset; in "target" mode the first frame also asks for the current target. In "trail"
// mode the sprite moves 8 pixels right each frame over a room nothing clears.
void vhl_Object_obj_box_Draw_0(QBObjectBase* self, QBObjectBase*, CCode*, RValue*) {
    if (g_mode == "trail") {
        Call(self, "draw_sprite", {Real(0), Real(0), Real(8 + 8 * g_frames), Real(2)});
        return;
    }
    static RValue side = Call(self, "surface_create", {Real(8), Real(8)});
    if (g_mode == "target" && g_frames == 0) {
        const double target = Call(self, "surface_get_target", {}).real;
        std::printf("TARGET IS THE APPLICATION SURFACE %d\n", target == AppSurface_Id() ? 1 : 0);
    }
    Call(self, "surface_set_target", {side});
    Call(self, "draw_clear", {Real(0xFF0000)});
    Call(self, "surface_reset_target", {});
    Call(self, "draw_self", {});
}

// Paints blue over the sprite in window space.
void vhl_Object_obj_over_Draw_64(QBObjectBase* self, QBObjectBase*, CCode*, RValue*) {
    if (g_mode != "over") return;
    Call(self, "draw_set_colour", {Real(0xFF0000)});
    Call(self, "draw_rectangle", {Real(36), Real(4), Real(44), Real(12), Real(0)});
}

const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_box_Step_0), VHL_FN(vhl_Object_obj_box_Draw_0),
                                  VHL_FN(vhl_Object_obj_over_Draw_64)};

// A 64 x 48 room: a red background layer and a 16 x 16 green sprite at (32, 0), off the middle
// row so a copy upside down would show; with `over` an
// instance whose Draw GUI paints over the sprite; with `trail` no background and no clears.
fs::path WriteGame(const fs::path& dir, bool over, bool trail) {
    std::vector<uint8_t> rgba(16 * 16 * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) rgba[i + 1] = rgba[i + 3] = 0xFF;
    const std::vector<uint8_t> png = imagetest::EncodePng(rgba, 16, 16);
    std::ofstream(dir / "page.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    const std::string overObject = R"(, {"name": "obj_over", "events": [{"type": "Draw", "number": 64, "code": 2}]})";
    const std::string overInstance = over ? R"(, {"x": 0, "y": 0, "object": "obj_over", "id": 100002})" : "";
    const std::string overLayer = over ? ", 100002" : "";
    // Flags 2: clear the display each frame; 4: do not clear the view's background.
    const std::string flags = trail ? R"(4, "show_colour": false)" : "2";
    const std::string sky = trail ? "" : R"(,
                   {"name": "Sky", "type": "background", "depth": 300,
                    "background": {"sprite": -1, "colour": "0xFF0000FF"}})";
    const std::string manifest = R"({
      "general": {"name": "direct_e2e", "window_width": 64, "window_height": 48},
      "texture_pages": [{"file": "page.png"}],
      "tpes": [{"x": 0, "y": 0, "w": 16, "h": 16, "texture": 0}],
      "sprites": [{"name": "spr_green", "frames": [0]}],
      "code": [],
      "objects": [{"name": "obj_box", "sprite": "spr_green",
                   "events": [{"type": "Step", "code": 0}, {"type": "Draw", "code": 1}]})" +
                                 overObject + R"(],
      "rooms": [{"name": "room0", "width": 64, "height": 48, "speed": 60, "record_version": 2, "flags": )" +
                                 flags + R"(,
        "instances": [{"x": 32, "y": 0, "object": "obj_box", "id": 100001})" +
                                 overInstance + R"(],
        "layers": [{"name": "Instances", "depth": 100, "instances": [100001)" +
                                 overLayer + R"(]})" + sky + R"(]}]
    })";
    GameData_WriteBuild(GameData_BuildAllFromManifestText(manifest, dir), dir / "game.win");
    return dir / "game.win";
}

// The runner itself, run only as the child of the tests below.
TEST(AppSurfaceDirectChild, Runs) {
    const char* game = std::getenv("VH_DIRECT_E2E_GAME");
    if (!game) GTEST_SKIP() << "runs as the child of AppSurfaceDirect";
    g_mode = std::getenv("VH_DIRECT_E2E_MODE") ? std::getenv("VH_DIRECT_E2E_MODE") : "";
    e2etest::PlayAsChild(game, e2etest::ProvideFunctions<kFunctions>, DrawAndRead);
}

struct Played {
    std::string output, window;  // everything; the WINDOW lines alone
};

Played Play(const char* mode, bool direct, bool over = false) {
    const fs::path dir = vhtest::ScratchDir(std::string("direct_e2e_") + mode + (direct ? "_on" : "_off"));
    const fs::path game = WriteGame(dir, over, std::strcmp(mode, "trail") == 0);
    const e2etest::ChildRun r = e2etest::RunSelf("VH_DIRECT_E2E_GAME='" + game.string() + "' VH_DIRECT_E2E_MODE=" +
                                                     mode + " VH_GL_ROOM_DIRECT=" + (direct ? "1" : "0"),
                                                 "AppSurfaceDirectChild.Runs", dir / "output.txt");
    EXPECT_EQ(r.code, 5) << r.output;
    Played p{r.output, {}};
    for (size_t at = 0; (at = r.output.find("WINDOW", at)) != std::string::npos; ++at)
        p.window += r.output.substr(at, r.output.find('\n', at) - at) + "\n";
    return p;
}

bool Has(const Played& p, const std::string& line) { return p.output.find(line + "\n") != std::string::npos; }

TEST(AppSurfaceDirect, TheWindowShowsTheSameAndTheSurfaceHoldsTheRoomOnceGameCodeLooks) {
    const Played direct = Play("plain", true), through = Play("plain", false);
    // Colours read back as 0xAABBGGRR: red background, green sprite.
    for (const char* line : {"FRAME 1 WINDOW 8,40 FF0000FF", "FRAME 1 WINDOW 40,8 FF00FF00",
                             "FRAME 4 WINDOW 8,40 FF0000FF", "FRAME 4 WINDOW 40,8 FF00FF00"})
        EXPECT_TRUE(Has(direct, line)) << line << direct.output;
    EXPECT_EQ(direct.window, through.window) << "the same pixels either way";

    EXPECT_FALSE(Has(direct, "FRAME 1 SURFACE 00FF00")) << "the room went straight to the window\n" << direct.output;
    EXPECT_FALSE(Has(direct, "FRAME 2 SURFACE 00FF00")) << direct.output;
    EXPECT_TRUE(Has(direct, "STEP READS 00FF00")) << "the surface got the last room when game code read it\n"
                                                  << direct.output;
    EXPECT_TRUE(Has(direct, "FRAME 3 SURFACE 00FF00")) << "then frames go through the surface\n" << direct.output;
    EXPECT_TRUE(Has(through, "FRAME 1 SURFACE 00FF00")) << through.output;
    EXPECT_TRUE(Has(through, "STEP READS 00FF00")) << through.output;
}

TEST(AppSurfaceDirect, TheTargetADrawEventAsksForIsTheSurfaceWhichThenHoldsTheRoom) {
    const Played p = Play("target", true);
    EXPECT_TRUE(Has(p, "TARGET IS THE APPLICATION SURFACE 1")) << p.output;
    EXPECT_TRUE(Has(p, "FRAME 1 SURFACE 00FF00")) << "given the room at the end of that room\n" << p.output;
    EXPECT_TRUE(Has(p, "FRAME 1 WINDOW 40,8 FF00FF00")) << p.output;
}

TEST(AppSurfaceDirect, ARoomPaintedOverInTheGUIPassKeepsTheSurfaceWithoutThePaint) {
    const Played p = Play("over", true, true);
    EXPECT_TRUE(Has(p, "FRAME 1 WINDOW 40,8 FFFF0000")) << "blue over the sprite in the window\n" << p.output;
    EXPECT_TRUE(Has(p, "FRAME 1 SURFACE 00FF00")) << p.output;
    EXPECT_TRUE(Has(p, "STEP READS 00FF00")) << "the room, without the GUI's paint\n" << p.output;
}

// A room drawn straight to the window builds on the last frames; when something starts drawing over
// it, the surface takes the room so far and the trail goes on unbroken.
TEST(AppSurfaceDirect, ATrailOverUnclearedFramesSurvivesTheSwitchBackToTheSurface) {
    const Played direct = Play("trail", true), through = Play("trail", false);
    EXPECT_TRUE(Has(through, "FRAME 4 WINDOW 9,6 FF00FF00")) << through.output;
    EXPECT_FALSE(Has(direct, "FRAME 2 SURFACE 00FF00")) << "the room went straight to the window\n" << direct.output;
    EXPECT_EQ(direct.window, through.window) << direct.output;
}

}  // namespace
}  // namespace VH_UNITY_ID
