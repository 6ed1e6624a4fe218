// spritemark, the sprite yardstick: what a game pays to draw N sprites. The gamedata tool writes a
// game whose one instance moves N sprites in its Step event and draws each with draw_sprite through
// compiled code's direct call, on a 32x32 soft disc sprite read back from the data file; the runner
// plays it (window 1024x576, frame limiting off). A frame is timed from one Step event to the next,
// so it holds the event pump, the update, the clear, the draws and the present.
// Usage: spritemark N [nearest|linear] [FRAMES]
#include "bench/sprite_yardstick.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "runner/assets/sprite_draw_fast_paths.h"
#include "bench/call_builtin.h"
#include "runner/core/instance.h"
#include "runner/core/rvalue.h"
#include "runner/core/vhl.h"
#include "runner/shell/compiled_code.h"
#include "runner/shell/main_loop.h"
#include "runner/shell/runner_loop_wiring.h"
#include "runner/shell/runner_main.h"
#include "tools/gamedata/font_raster.h"
#include "tools/gamedata/gamedata_writer.h"
#include "tools/gamedata/manifest.h"

namespace fs = std::filesystem;

namespace {

yardstick::Options g_options;
std::vector<yardstick::Sprite> g_sprites;
std::vector<double> g_ms;
std::chrono::steady_clock::time_point g_lastStep;
bool g_stepped = false;

void vhl_Object_obj_mark_Step_0(QBObjectBase* self, QBObjectBase*, CCode*, RValue*) {
    const auto now = std::chrono::steady_clock::now();
    if (g_stepped) g_ms.push_back(std::chrono::duration<double, std::milli>(now - g_lastStep).count());
    g_lastStep = now;
    g_stepped = true;
    Run_SetFrameLimiting(false);
    if (g_ms.size() >= size_t(g_options.warmUp + g_options.frames)) yardstick::CallBuiltin(self, "game_end", 0);
    for (yardstick::Sprite& s : g_sprites) yardstick::Move(s);
}

void vhl_Object_obj_mark_Draw_0(QBObjectBase* self, QBObjectBase*, CCode*, RValue*) {
    yardstick::CallBuiltin(self, "gpu_set_texfilter", g_options.linear ? 1 : 0);
    auto* instance = static_cast<CInstance*>(self);
    for (const yardstick::Sprite& s : g_sprites) GR_Draw_Sprite(instance, 0, 0, s.x, s.y);
}

const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_mark_Step_0), VHL_FN(vhl_Object_obj_mark_Draw_0)};

void Provide(CompiledCodeDescriptor* out) {
    out->functions = kFunctions;
    out->functionCount = int32_t(std::size(kFunctions));
}

fs::path WriteGame(const fs::path& dir) {
    using namespace yardstick;
    const std::vector<uint32_t> disc = SoftDisc();
    std::vector<uint8_t> rgba(disc.size() * 4);
    std::memcpy(rgba.data(), disc.data(), rgba.size());
    const std::vector<uint8_t> png = Font_EncodePng(rgba, kSize, kSize);
    std::ofstream(dir / "disc.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    const std::string w = std::to_string(kWidth), h = std::to_string(kHeight), size = std::to_string(kSize);
    const std::string manifest = R"({
      "general": {"name": "spritemark", "window_width": )" + w + R"(, "window_height": )" + h + R"(},
      "texture_pages": [{"file": "disc.png"}],
      "tpes": [{"x": 0, "y": 0, "w": )" + size + R"(, "h": )" + size + R"(, "texture": 0}],
      "sprites": [{"name": "spr_disc", "frames": [0]}],
      "code": [],
      "objects": [{"name": "obj_mark", "events": [{"type": "Step", "code": 0}, {"type": "Draw", "code": 1}]}],
      "rooms": [{"name": "room0", "width": )" + w + R"(, "height": )" + h + R"(, "speed": 60, "record_version": 2,
        "colour": 4202528, "instances": [{"object": "obj_mark", "id": 100001}],
        "layers": [{"name": "Instances", "depth": 0, "instances": [100001]}]}]})";
    GameData_WriteBuild(GameData_BuildAllFromManifestText(manifest, dir), dir / "game.win");
    return dir / "game.win";
}

}  // namespace

int main(int argc, char** argv) {
    if (!yardstick::ParseOptions(argc, argv, &g_options)) return 2;
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    g_sprites = yardstick::Sprites(g_options.n);
    const fs::path dir = fs::temp_directory_path() / ("spritemark_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path game = WriteGame(dir);
    CompiledCode_SetProvider(Provide);
    Runner_InstallLoop();
    Runner_Main({"spritemark", "-game", game.string()});
    fs::remove_all(dir);
    const size_t wanted = size_t(g_options.warmUp + g_options.frames);
    if (g_ms.size() < wanted) {
        std::fprintf(stderr, "spritemark: the game ended after %zu frames\n", g_ms.size());
        return 1;
    }
    yardstick::Report(g_options.n, std::vector<double>(g_ms.begin() + g_options.warmUp, g_ms.begin() + wanted));
    return 0;
}
