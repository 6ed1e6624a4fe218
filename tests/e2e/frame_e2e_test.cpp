// The frame drawn end to end under the offscreen GL driver: the gamedata tool writes a room with a
// background colour layer, a tilemap and a sprite instance; the runner plays it and the composed
// frame is read back after each Draw_Frame, first filling the window, then letterboxed once game
// code has made the application surface wider than the window's aspect.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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

int g_frames = 0;

// Window points: the tile at (8, 8), the sprite at (40, 24), the background at (56, 44) and (8, 4).
void DrawAndRead() {
    Draw_Frame();
    ++g_frames;
    if (g_frames > 2) return;
    for (auto [x, y] : {std::pair{8, 8}, std::pair{40, 24}, std::pair{56, 44}, std::pair{8, 4}, std::pair{8, 16}}) {
        uint32_t pixel = 0;
        GR_D3D_GetPixel(x, y, &pixel);
        std::printf("FRAME %d PIXEL %d,%d %08X\n", g_frames, x, y, pixel);
    }
    std::fflush(stdout);
}

// The second step makes the application surface 64 x 24 (applied at the next frame start); the
// third ends the game.
void vhl_Object_obj_ring_Step_0(QBObjectBase* self, QBObjectBase*, CCode*, RValue*) {
    if (g_frames == 1) Call(self, "surface_resize", {Real(AppSurface_Id()), Real(64), Real(24)});
    if (g_frames >= 2) Call(self, "game_end", {Real(5)});
}

const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_ring_Step_0)};

// A 32 x 16 page: a green square (the sprite) and a blue one (tile 1 of the tileset).
// `flags` 2: the room clears the display each frame; 0: it leaves that to its drawing.
fs::path WriteGame(const fs::path& dir, int flags) {
    std::vector<uint8_t> rgba(32 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            uint8_t* p = &rgba[size_t(y * 32 + x) * 4];
            p[0] = 0, p[1] = x < 16 ? 0xFF : 0, p[2] = x < 16 ? 0 : 0xFF, p[3] = 0xFF;
        }
    const std::vector<uint8_t> png = imagetest::EncodePng(rgba, 32, 16);
    std::ofstream(dir / "page.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    std::string manifest = R"({
      "general": {"name": "frame_e2e", "window_width": 64, "window_height": 48},
      "texture_pages": [{"file": "page.png"}],
      "tpes": [{"x": 0, "y": 0, "w": 16, "h": 16, "texture": 0}, {"x": 0, "y": 0, "w": 32, "h": 16, "texture": 0}],
      "sprites": [{"name": "spr_green", "frames": [0], "collision_kind": 1}],
      "tilesets": [{"name": "ts", "tpe": 1, "tile_width": 16, "columns": 2, "tile_count": 2}],
      "code": [],
      "objects": [{"name": "obj_ring", "sprite": "spr_green", "events": [{"type": "Step", "code": 0}]}],
      "rooms": [{"name": "room0", "width": 64, "height": 48, "speed": 60, "record_version": 2, "flags": FLAGS,
        "instances": [{"x": 32, "y": 16, "object": "obj_ring", "id": 100001}],
        "layers": [{"name": "Instances", "depth": 100, "instances": [100001]},
                   {"name": "Floor", "type": "tilemap", "depth": 200,
                    "tilemap": {"tileset": 0, "width": 4, "height": 3, "tiles": [1]}},
                   {"name": "Sky", "type": "background", "depth": 300,
                    "background": {"sprite": -1, "colour": "0xFF0000FF"}}]}]
    })";
    manifest.replace(manifest.find("FLAGS"), 5, std::to_string(flags));
    GameData_WriteBuild(GameData_BuildAllFromManifestText(manifest, dir), dir / "game.win");
    return dir / "game.win";
}

// The runner itself, run only as the child of the test below.
TEST(FrameE2EChild, Runs) {
    const char* game = std::getenv("VH_FRAME_E2E_GAME");
    if (!game) GTEST_SKIP() << "runs as the child of FrameE2E";
    e2etest::PlayAsChild(game, e2etest::ProvideFunctions<kFunctions>, DrawAndRead);
}

// The room's frames through the child, its output.
std::string Play(const char* name, int flags) {
    const fs::path dir = vhtest::ScratchDir(name);
    const fs::path game = WriteGame(dir, flags);
    const e2etest::ChildRun r =
        e2etest::RunSelf("VH_FRAME_E2E_GAME='" + game.string() + "'", "FrameE2EChild.Runs", dir / "output.txt");
    EXPECT_EQ(r.code, 5) << r.output;
    return r.output;
}

// The margins beside a letterboxed surface show none of the room.
void ExpectBareMargins(const std::string& output) {
    for (const char* point : {"FRAME 2 PIXEL 8,4 ", "FRAME 2 PIXEL 56,44 "})
        for (const char* colour : {"FFFF0000", "FF00FF00", "FF0000FF"})
            EXPECT_EQ(output.find(std::string(point) + colour), std::string::npos) << point << output;
}

TEST(FrameE2E, ARoomWithABackgroundATilemapAndASpriteShowsInTheWindowThenLetterboxed) {
    const std::string output = Play("frame_e2e", 2);
    // Colours read back as 0xAABBGGRR.
    for (const char* line : {"FRAME 1 PIXEL 8,8 FFFF0000\n", "FRAME 1 PIXEL 40,24 FF00FF00\n",
                             "FRAME 1 PIXEL 56,44 FF0000FF\n", "FRAME 1 PIXEL 8,4 FFFF0000\n",
                             // 64 x 24 in a 64 x 48 window: 12 rows of margin above and below, the
                             // room squeezed to half its height between them.
                             "FRAME 2 PIXEL 8,16 FFFF0000\n", "FRAME 2 PIXEL 40,24 FF00FF00\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line << output;
    ExpectBareMargins(output);
}

// A room that does not clear the display (the game's rooms do not) still gets bare margins: the
// first frame filled the window, and the letterboxed second one must not show it around itself.
TEST(FrameE2E, WithoutTheRoomsClearTheMarginsShowNoEarlierFrame) {
    const std::string output = Play("frame_e2e_no_clear", 0);
    ASSERT_NE(output.find("FRAME 1 PIXEL 8,4 FFFF0000\n"), std::string::npos) << output;
    ExpectBareMargins(output);
}

}  // namespace
}  // namespace VH_UNITY_ID
