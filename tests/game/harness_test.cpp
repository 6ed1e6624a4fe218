// The harness drives the game through the runner's own input and frame loop, repeats itself for the
// same seed and script, and backs the kitchen_run tool.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <fstream>
#include <iterator>
#include <sstream>

#include "content/asset_indices.h"
#include "runner/core/builtin_variable_table.h"
#include "runner/core/gc_globals.h"
#include "runner/gfx/d3d_display.h"
#include "runner/gfx/image/image_common.h"
#include "runner/gfx/image/png_reader.h"
#include "runner/gfx/texture_device.h"
#include "runner/gfx/texture_predecode.h"
#include "tests/game/harness/frame_drop_device.h"
#include "tests/game/kitchen_fixture.h"
#include "tests/gfx/image_test_support.h"
#include "tests/support/wait_until.h"

namespace VH_UNITY_ID {

namespace {

class Harness : public KitchenTest {};

TEST_F(Harness, APressIsSeenInItsStepOnlyAtItsRoomPosition) {
    K().Start();
    K().Step(3);
    K().Press(0, 420, 300);
    K().Step(1);
    EXPECT_EQ(K().CallReal("device_mouse_check_button_pressed", {0, 1}), 1);
    EXPECT_EQ(K().CallReal("device_mouse_x", {0}), 420);
    EXPECT_EQ(K().CallReal("device_mouse_y", {0}), 300);
    K().Step(1);
    EXPECT_EQ(K().CallReal("device_mouse_check_button_pressed", {0, 1}), 0);
    K().Release(0);
    K().Step(1);
    EXPECT_EQ(K().CallReal("device_mouse_check_button_released", {0, 1}), 1);
}

// The start-up room's first step runs before the kitchen, as in the game: its Alarm 0 leaves texts
// centred in white for the whole game.
TEST_F(Harness, StartBootsAsTheGameBoots) {
    K().Start();
    EXPECT_EQ(K().Room(), 2);
    EXPECT_EQ(K().Lines(" room 2").size(), 1u);
    EXPECT_EQ(K().CallReal("draw_get_halign", {}), 1);
    EXPECT_EQ(K().CallReal("draw_get_valign", {}), 1);
    EXPECT_EQ(K().CallReal("draw_get_colour", {}), 16777215);
}

// The recorded day's presses lie on multiples of 10 room pixels: in windows of the kitchen's shape at
// a fifth, half and 1.2 times its size each is a whole window pixel that the game reads back as the
// same room point, also for a game that follows another in the process (its application surface is
// its own window's size, not the last game's).
TEST_F(Harness, PressesOnMultiplesOfTenLandOnTheirRoomPointInEveryReplayWindow) {
    for (const auto& [width, height] : {std::pair{320, 156}, {800, 390}, {1920, 1080}}) {
        Restart();
        K().NullDevice(true);
        K().Window(width, height);
        K().Start();
        K().Step(3);
        for (int i = 0; i < 160; ++i) {
            const double x = 10 * i, y = 10 * (i % 78);
            K().Move(0, x, y);
            K().Step(1);
            ASSERT_EQ(K().CallReal("device_mouse_x", {0}), x) << width << " x " << height << " at (" << x << ", " << y << ")";
            ASSERT_EQ(K().CallReal("device_mouse_y", {0}), y) << width << " x " << height << " at (" << x << ", " << y << ")";
        }
    }
}

TEST_F(Harness, TheSameSeedAndScriptGiveTheSameRecord) {
    const std::string script = "seed 7\nset global.day 2\nstart\nstep 5\npress 0 800 400\nstep 2\nrelease 0\nstep 30\n";
    std::string error;
    ASSERT_TRUE(K().RunScript(script, &error)) << error;
    const std::vector<std::string> first = K().Record();
    Restart();
    ASSERT_TRUE(K().RunScript(script, &error)) << error;
    EXPECT_EQ(K().Record(), first);
    EXPECT_FALSE(first.empty());
}

TEST_F(Harness, AFinishedGameLeavesNoDeviceForTheNextInThisProcess) {
    K().Start();
    ASSERT_NE(GR_D3D_Display().swapChain, nullptr);
    Restart();
    // The next game makes its own device and swap chain, not a resize of the last one's.
    EXPECT_EQ(GR_D3D_Display().swapChain, nullptr);
    EXPECT_EQ(GR_D3D_Display().device, nullptr);
    K().Start();
    K().Step(2);
    EXPECT_EQ(K().Room(), 2);
}

TEST_F(Harness, DrawCallsAreRecordedOnlyWhileAsked) {
    std::string error;
    ASSERT_TRUE(K().RunScript("set global.day 2\nstart\nstep 2\n", &error)) << error;
    K().Create(asset::obj_fade_in, 0, 0, 0);
    ASSERT_TRUE(K().RunScript("draws on\nstep 1\ndraws off\nstep 1\n", &error)) << error;
    const std::vector<std::string> draws = K().Lines(" draw ");
    ASSERT_FALSE(draws.empty());
    // The fade's veil in the step that drew it, with its arguments; none after draws off.
    const std::string step = std::to_string(K().Steps() - 1);
    // Other instances draw in that frame too (the spit first, from far back): the fade's calls are
    // found among them.
    bool alpha = false, veil = false;
    for (const std::string& l : draws) {
        EXPECT_EQ(l.rfind(step + " ", 0), 0u) << l;
        if (l.rfind(step + " draw draw_set_alpha ", 0) == 0) alpha = true;
        if (l.find("draw_rectangle_colour") != std::string::npos) veil = true;
    }
    EXPECT_TRUE(alpha);
    EXPECT_TRUE(veil);
    EXPECT_FALSE(K().RunScript("draws maybe\n", &error));
    EXPECT_EQ(error, "line 1: draws takes on or off");
}

TEST_F(Harness, ABadScriptLineIsNamed) {
    const std::pair<const char*, const char*> cases[] = {
        {"start\nstep x\n", "line 2: not a number: x"},
        {"jump 3\n", "line 1: unknown command jump"},
        {"set day 2\n", "line 1: only global.<name> can be set"},
        {"start\nwindow 10 10\n", "line 2: window: the game has started"},
        {"start\nshot kitchen\n", "line 2: shot: the null device draws no picture (device gl before the game starts)"},
    };
    for (const auto& [script, message] : cases) {
        std::string error;
        EXPECT_FALSE(K().RunScript(script, &error));
        EXPECT_EQ(error, message);
        Restart();
    }
}

TEST_F(Harness, KitchenRunPrintsTheRecord) {
    const std::filesystem::path dir = Scratch();
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "day.txt") << "start\nstep 60\n";
    const std::string command = std::string("TMPDIR='") + dir.string() + "' '" + VH_KITCHEN_RUN + "' '" +
                                VH_GAME_DATA + "' '" + (dir / "day.txt").string() + "' > '" +
                                (dir / "out.txt").string() + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(dir / "out.txt");
    const std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(out.find("1 room 2\n"), std::string::npos) << out;
    EXPECT_NE(out.find("1 create obj_table "), std::string::npos) << out;
}

TEST_F(Harness, TheFrameRateIsTheGamesSpeedOnAnyMachine) {
    // Steps are 1/60 s apart on the harness's clock however long they take here, so the frame-rate
    // probe never finds the machine slow and a run is the same on a loaded machine.
    std::string error;
    ASSERT_TRUE(K().RunScript("window 320 156\nset global.day 2\nstart\nstep 130\n", &error)) << error;
    LocalValue fps;
    ASSERT_TRUE(BuiltinVar_Get(Variable_GlobalObject(), BuiltinVar_FindByName("fps"), 0, fps.get()));
    EXPECT_EQ(RValue_ToReal(fps.get()), 60);
    EXPECT_EQ(K().Global("lag"), 0);
}

TEST_F(Harness, TheMonkeyRepeatsForItsSeedAndLeavesTheTopBandAlone) {
    const std::string script = "device null\nseed 3\nset global.day 2\nstart\nmonkey 600\n";
    std::string error;
    ASSERT_TRUE(K().RunScript(script, &error)) << error;
    EXPECT_EQ(GR_D3D_Display().driver, GpuDriver::Software);
    const std::vector<std::string> first = K().Record();
    // It played: bread was asked for. It never touched the pause button in the top band.
    EXPECT_FALSE(K().Lines("create obj_bread ").empty());
    EXPECT_TRUE(K().Lines("create obj_pause_resume").empty());
    EXPECT_EQ(K().Room(), 2);
    EXPECT_EQ(K().Steps(), 1 + 600 + 1);
    Restart();
    ASSERT_TRUE(K().RunScript(script, &error)) << error;
    EXPECT_EQ(K().Record(), first);
}

TEST_F(Harness, UntilStepsToTheLineOrNamesWhatItMissed) {
    std::string error;
    ASSERT_TRUE(K().RunScript("device null\nset global.day 2\nstart\nuntil create obj_zbon_come 3000\n", &error))
        << error;
    ASSERT_FALSE(K().Record().empty());
    const std::string& last = K().Record().back();
    EXPECT_EQ(last.rfind(std::to_string(K().Steps()) + " ", 0), 0u) << last;
    EXPECT_NE(last.find("create obj_zbon_come"), std::string::npos) << last;
    const int before = K().Steps();
    EXPECT_FALSE(K().RunScript("until no such line 5\n", &error));
    EXPECT_EQ(error, "line 1: until: \"no such line\" not seen in 5 steps");
    EXPECT_EQ(K().Steps(), before + 5);
}

TEST_F(Harness, AShotIsThePictureOfTheWindow) {
    K().ShotFolder(Scratch() / "shots");
    std::string error;
    ASSERT_TRUE(K().RunScript("window 320 156\ndevice gl\nset global.day 2\nstart\nstep 20\nshot kitchen\n", &error)) << error;
    std::ifstream in(Scratch() / "shots" / "kitchen.png", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PNGReader png(bytes.data(), bytes.size());
    ASSERT_TRUE(ReadPNG(png));
    EXPECT_EQ(png.width, 320);
    EXPECT_EQ(png.height, 156);
    bool colours = false;
    for (size_t i = 4; i < size_t(png.width) * png.height * 4 && !colours; i += 4)
        colours = std::memcmp(png.pixels, png.pixels + i, 3) != 0;
    EXPECT_TRUE(colours) << "the picture is one colour";
    EXPECT_FALSE(K().RunScript("shot ../out\n", &error));
}

// Every texture of a game on the GL device is made through the frame-drop layer, those the page
// workers make on their own threads too: one made past it could take the address of a freed frame
// target and be reported as a frame target that was not drawn. (Workers make textures only for a
// game that keeps no pages for the next.)
TEST_F(Harness, PagesMadeOnTheWorkersGoThroughTheFrameDropLayer) {
    K().KeepPages(false);
    std::string error;
    ASSERT_TRUE(K().RunScript("window 320 156\ndevice gl\nset global.day 2\nstart\nstep 1\n", &error)) << error;
    kitchen::FrameDropDevice* frames = kitchen::FrameDropDevice_Install();
    ASSERT_NE(frames, nullptr);
    ASSERT_TRUE(GR_D3D_Display().device->ConcurrentCreates());
    const std::vector<uint8_t> png = imagetest::EncodePng(std::vector<uint8_t>(16 * 16 * 4, 0x80), 16, 16);
    auto* image = static_cast<uint8_t*>(VH_ALLOC(png.size()));  // the texture's own: it frees it
    std::memcpy(image, png.data(), png.size());
    int w = 0, h = 0, kind = 0;
    GRTexture* page = GR_D3D_CreateTextureFromImage(image, uint32_t(png.size()), &w, &h, &kind, false);
    ASSERT_NE(page, nullptr);
    TexturePredecode_Need(page);
    ASSERT_TRUE(vhtest::WaitUntil([&] { return TexturePredecode_Settled(page); }));
    PredecodedPixels made = TexturePredecode_Take(page);
    EXPECT_NE(made.texture, nullptr) << "the worker made the page's texture";
    // Asked of this texture: the game's own pages may still be made on the workers meanwhile.
    EXPECT_TRUE(frames->Made(made.texture));
    Image_Free(made.pixels);
    Gpu_SafeRelease(made.texture);
    delete page;
}

TEST_F(Harness, MemCountsWhatTheGameMakesAndFrees) {
    std::string error;
    // Past the kitchen's first steps: the day's music has started.
    ASSERT_TRUE(K().RunScript("device null\nset global.day 2\nstart\nstep 30\n", &error)) << error;
    // The kitchen stands still from here, so only what the test makes and frees moves the counters.
    K().Call("instance_deactivate_all", {0});
    auto counters = [](const std::string& line) {
        std::istringstream in(line);
        std::map<std::string, long long> out;
        std::string word;
        in >> word;  // mem
        for (std::string name; in >> name;) in >> out[name];
        return out;
    };
    auto before = counters(K().Mem());
    for (const char* name : {"instances", "gc_objects", "gc_bytes", "textures", "texture_bytes", "surfaces",
                             "sprites", "fonts", "voices"})
        EXPECT_EQ(before.count(name), 1u) << name;
    K().Create(asset::obj_wall_left_0, 0, 0, 0);
    const double surface = K().CallReal("surface_create", {64, 64});
    const double sprite = K().CallReal("sprite_duplicate", {double(asset::spr_bread)});
    const double font = K().CallReal("font_add_sprite", {double(asset::spr_bread), 48, 0, 1});
    K().CallReal("audio_play_sound", {double(asset::snd_punch_1), 1, 1});
    auto after = counters(K().Mem());
    EXPECT_EQ(after["instances"], before["instances"] + 1);
    EXPECT_EQ(after["surfaces"], before["surfaces"] + 1);
    EXPECT_EQ(after["sprites"], before["sprites"] + 1);
    EXPECT_EQ(after["fonts"], before["fonts"] + 1);
    EXPECT_EQ(after["voices"], before["voices"] + 1);
    K().Call("surface_free", {surface});
    K().Call("sprite_delete", {sprite});
    K().Call("font_delete", {font});
    K().Call("audio_stop_sound", {double(asset::snd_punch_1)});
    K().Step(10);  // a stopped voice fades out in the mix before the audio tick frees it
    auto freed = counters(K().Mem());
    EXPECT_EQ(freed["surfaces"], before["surfaces"]);
    EXPECT_EQ(freed["sprites"], before["sprites"]);
    EXPECT_EQ(freed["fonts"], before["fonts"]);
    EXPECT_EQ(freed["voices"], before["voices"]);
}

}  // namespace
}  // namespace VH_UNITY_ID
