// The harness drives the game through the runner's own input and frame loop, repeats itself for the
// same seed and script, and backs the kitchen_run tool.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "content/asset_indices.h"
#include "runner/gfx/d3d_display.h"
#include "tests/game/kitchen_fixture.h"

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

TEST_F(Harness, TheSameSeedAndScriptGiveTheSameRecord) {
    const std::string script = "seed 7\nset global.day 2\nstart\nstep 30\npress 0 800 400\nstep 2\nrelease 0\nstep 30\n";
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
    ASSERT_NE(g_Display.swapChain, nullptr);
    Restart();
    // The next game makes its own device and swap chain, not a resize of the last one's.
    EXPECT_EQ(g_Display.swapChain, nullptr);
    EXPECT_EQ(g_Display.device, nullptr);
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
    // Other instances draw in that frame too (the spit first, from far back): the fade's call is
    // found among them.
    EXPECT_TRUE(std::any_of(draws.begin(), draws.end(), [&](const std::string& l) {
        return l.rfind(step + " draw draw_set_alpha ", 0) == 0;
    })) << draws.front();
    bool veil = false;
    for (const std::string& l : draws) {
        EXPECT_EQ(l.rfind(step + " ", 0), 0u) << l;
        if (l.find("draw_rectangle_colour") != std::string::npos) veil = true;
    }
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
    // Like every test program, without the exit-time leak check: the GL driver, unloaded at exit,
    // leaves blocks of its own.
    const std::string command = std::string("ASAN_OPTIONS=detect_leaks=0 TMPDIR='") + dir.string() + "' '" + VH_KITCHEN_RUN + "' '" +
                                VH_GAME_DATA + "' '" + (dir / "day.txt").string() + "' > '" +
                                (dir / "out.txt").string() + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(dir / "out.txt");
    const std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(out.find("1 room 2\n"), std::string::npos) << out;
    EXPECT_NE(out.find("1 create obj_table "), std::string::npos) << out;
}

}  // namespace
