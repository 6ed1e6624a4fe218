// roomdraw N: the room-drawing yardstick. The gamedata tool writes a 1024 x 768 room holding N
// instances of an object with a precise 16 x 16 sprite, spread over two instance layers, and a
// 64 x 64 tilemap of 16 x 16 tiles below them; the runner plays it offscreen with frame limiting off.
// Every frame's Draw_Frame is timed: 30 warm-up frames, then 300 timed ones. Prints
// "N=<n> frames=300 mean_ms=<x> median_ms=<y>". Usage: roomdraw N
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/call_builtin.h"
#include "runner/core/rvalue.h"
#include "runner/core/vhl.h"
#include "runner/draw/frame_draw.h"
#include "runner/shell/compiled_code.h"
#include "runner/shell/main_loop.h"
#include "runner/shell/runner_loop_wiring.h"
#include "runner/shell/runner_main.h"
#include "tools/gamedata/font_raster.h"
#include "tools/gamedata/gamedata_writer.h"
#include "tools/gamedata/manifest.h"

namespace fs = std::filesystem;

namespace {
// Both counts go into the same sample list, so a full run needs 30 + 300 = 330 entries before the
// game may end.
constexpr int kWarmUp = 30, kFrames = 300;
// One entry per drawn frame in milliseconds, warm-up included. It is a global because the draw
// hook and the Step handler are plain functions with no context argument; main reads it once the
// runner has returned.
std::vector<double> g_ms;

// Stands in for Draw_Frame in the runner's hook table and calls it, so the picture is unchanged
// and only the time of that one call is recorded.
void TimedDrawFrame() {
    const auto start = std::chrono::steady_clock::now();
    Draw_Frame();
    g_ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
}

// The controller's Step event: no frame limiting, and the game ends once enough frames are timed.
void vhl_Object_obj_ctrl_Step_0(QBObjectBase* self, QBObjectBase*, CCode*, RValue*) {
    Run_SetFrameLimiting(false);
    // The test is "at least", since the count is checked in Step and not at the draw: a frame
    // drawn after the game has been told to end only adds a sample that main ignores.
    if (g_ms.size() >= size_t(kWarmUp + kFrames)) yardstick::CallBuiltin(self, "game_end", 0);
}

// The manifest's "code": 0 for obj_ctrl means the first entry here, so the order of this table and
// the numbers in the manifest must change together.
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_ctrl_Step_0)};

void Provide(CompiledCodeDescriptor* out) {
    out->functions = kFunctions;
    out->functionCount = int32_t(std::size(kFunctions));
}

// A 64 x 32 page: the sprite (a ring) at (0, 0) and a 4 x 2 grid of 16 x 16 tiles at (0, 0) too.
fs::path WriteGame(const fs::path& dir, int n) {
    std::vector<uint8_t> rgba(64 * 32 * 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t* p = &rgba[size_t(y * 64 + x) * 4];
            // Opaque lines every 16 pixels, at 0, 15, 16, 31 and so on, make each cell a ring
            // round a quarter-opaque middle (alpha 0x40). The top left cell serves as the sprite,
            // and all eight as tiles.
            const bool edge = x % 16 == 0 || y % 16 == 0 || x % 16 == 15 || y % 16 == 15;
            p[0] = uint8_t(x * 4), p[1] = uint8_t(y * 8), p[2] = 0x80, p[3] = edge ? 0xFF : 0x40;
        }
    const std::vector<uint8_t> png = Font_EncodePng(rgba, 64, 32);
    // The stream is a temporary, so it is flushed and closed at the end of this statement; the
    // page has to be complete on disk before the build below reads it.
    std::ofstream(dir / "page.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    std::string instances, layerA, layerB, tiles;
    // Even i go to the front layer and odd i to the back one. With N = 1 the back layer's list
    // stays empty.
    for (int i = 0; i < n; ++i) {
        // Ids start just after the controller's 100001, so no two instances share one.
        const int id = 100002 + i;
        // The controller comes first in the list, hence the leading comma. The moduli are the room
        // size less 16, which keeps whole sprites inside: i = 30 gives x = 1110 % 1008 = 102 and y
        // = 1590 % 752 = 86.
        instances += ",{\"object\": \"obj_ring\", \"id\": " + std::to_string(id) + ", \"x\": " +
                     std::to_string((i * 37) % 1008) + ", \"y\": " + std::to_string((i * 53) % 752) + "}";
        (i % 2 ? layerB : layerA) += (((i % 2 ? layerB : layerA).empty()) ? "" : ",") + std::to_string(id);
    }
    // Tile numbers run from 1 to 7 and never 0. As 64 % 7 is 1, each row starts one tile further
    // on than the row above.
    for (int i = 0; i < 64 * 64; ++i) tiles += (i ? "," : "") + std::to_string(1 + i % 7);
    const std::string manifest = R"({
      "general": {"name": "roomdraw", "window_width": 1024, "window_height": 768},
      "texture_pages": [{"file": "page.png"}],
      "tpes": [{"x": 0, "y": 0, "w": 16, "h": 16, "texture": 0}, {"x": 0, "y": 0, "w": 64, "h": 32, "texture": 0}],
      "sprites": [{"name": "spr_ring", "frames": [0], "collision_kind": 1}],
      "tilesets": [{"name": "ts_floor", "tpe": 1, "tile_width": 16, "columns": 4, "tile_count": 8}],
      "code": [],
      "objects": [{"name": "obj_ring", "sprite": "spr_ring"},
                  {"name": "obj_ctrl", "events": [{"type": "Step", "code": 0}]}],
      "rooms": [{"name": "room0", "width": 1024, "height": 768, "speed": 60, "record_version": 2,
        "instances": [{"object": "obj_ctrl", "id": 100001})" + instances + R"(],
        "layers": [{"name": "Front", "depth": 0, "instances": [100001)" + (layerA.empty() ? "" : "," + layerA) + R"(]},
                   {"name": "Back", "depth": 50, "instances": [)" + layerB + R"(]},
                   {"name": "Floor", "type": "tilemap", "depth": 100,
                    "tilemap": {"tileset": 0, "width": 64, "height": 64, "tiles": [)" + tiles + R"(]}}]}]})";
    GameData_WriteBuild(GameData_BuildAllFromManifestText(manifest, dir), dir / "game.win");
    return dir / "game.win";
}
}  // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 0;
    if (argc < 2 || n < 0) {
        std::fprintf(stderr, "usage: roomdraw N\n");
        return 2;
    }
    // The last argument 0 keeps a driver the user has already chosen. It must be set before
    // Runner_Main, while SDL has not yet started its video.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const fs::path dir = fs::temp_directory_path() / ("roomdraw_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path game = WriteGame(dir, n);
    CompiledCode_SetProvider(Provide);
    Runner_InstallLoop();
    // Set after Runner_InstallLoop, so that nothing installed there can replace the timed version.
    Run_Hooks().drawFrame = TimedDrawFrame;
    Runner_Main({"roomdraw", "-game", game.string()});
    fs::remove_all(dir);
    if (g_ms.size() < size_t(kWarmUp + kFrames)) {
        std::fprintf(stderr, "roomdraw: the game ended after %zu frames\n", g_ms.size());
        return 1;
    }
    // Samples 30 to 329: the warm-up is cut off in front, and extra frames behind.
    std::vector<double> timed(g_ms.begin() + kWarmUp, g_ms.begin() + kWarmUp + kFrames);
    double sum = 0;
    for (double t : timed) sum += t;
    std::sort(timed.begin(), timed.end());
    // With 300 samples the median printed is the sorted entry 150, the upper of the two middle
    // ones.
    std::printf("N=%d frames=%d mean_ms=%.3f median_ms=%.3f\n", n, kFrames, sum / kFrames, timed[kFrames / 2]);
    return 0;
}
