// The game shell's shared scripts, called as game code calls them (directly, with self and other),
// their built-ins reached through the call gate and recorded on the way.
#include <cstdlib>

#include "game/shell/shell_scripts.h"
#include "runner/core/instance.h"
#include "tests/game/kitchen_fixture.h"

namespace VH_UNITY_ID {

namespace {

// Tests that loop over cases end each pass with Restart, so the next pass can start the game again
// with its own window or globals.
class ShellScripts : public KitchenTest {
protected:
    // An instance with no events of its own runs the scripts, in the kitchen.
    CInstance* Caller() {
        K().Start();
        CInstance* i = K().Create(asset::obj_unused_144, 0, 0, 0);
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value; a null instance is reported and still returned.
        EXPECT_NE(i, nullptr);
        return i;
    }
};

// Parses what follows the last space, so "1 sound 22 1 0 0.5 0 1.4" gives 1.4. Without a space the
// whole line is parsed, and text that is no number gives 0.
double LastNumber(const std::string& line) { return std::atof(line.substr(line.find_last_of(' ') + 1).c_str()); }

TEST_F(ShellScripts, ClicksAndTicksPlayTheirSoundsAtTheEffectsVolume) {
    CInstance* self = Caller();
    K().SetGlobal("vol1", 0.5);
    K().ClearRecord();
    // The order here fixes the index of each sound checked below.
    for (auto script : {vhl_Script_c1, vhl_Script_c2, vhl_Script_c3, vhl_Script_scr_snd_tick_1, vhl_Script_scr_snd_tick_2})
        game::Run(script, self, self);
    const std::vector<std::string> sounds = K().Lines(" sound ");
    ASSERT_EQ(sounds.size(), 5u);
    // asset, priority, loop, gain[, offset, pitch]
    EXPECT_EQ(sounds[0], "1 sound 21 1 0 0.5");
    EXPECT_EQ(sounds[1], "1 sound 22 1 0 0.5");
    EXPECT_EQ(sounds[2], "1 sound 22 1 0 0.5 0 1.4");
    // rfind from position 0 is a prefix test. The two ticks' pitch is not fixed, so it is left out
    // here and checked as a range, 0.9 up to but not including 1.1.
    EXPECT_EQ(sounds[3].rfind("1 sound 1112 1 0 0.5 0 ", 0), 0u) << sounds[3];
    EXPECT_EQ(sounds[4].rfind("1 sound 1113 1 0 0.5 0 ", 0), 0u) << sounds[4];
    for (int k : {3, 4}) {
        EXPECT_GE(LastNumber(sounds[k]), 0.9);
        EXPECT_LT(LastNumber(sounds[k]), 1.1);
    }
}

TEST_F(ShellScripts, VibrationGoesToTheOneSinkOnlyWhileSwitchedOn) {
    CInstance* self = Caller();
    K().ClearRecord();
    game::Run(vhl_Script_scr_vibrate_custom, self, self, {60, 250});
    game::Run(vhl_Script_scr_vibrate, self, self);
    // With rjaj at 0 both scripts must stay silent. The comparison covers the whole list, so a
    // line from this second pair, such as one with 70, would fail it.
    K().SetGlobal("rjaj", 0);
    game::Run(vhl_Script_scr_vibrate_custom, self, self, {70, 250});
    game::Run(vhl_Script_scr_vibrate, self, self);
    EXPECT_EQ(K().Lines(" haptics"), (std::vector<std::string>{"1 haptics 60 250", "1 haptics"}));
    EXPECT_EQ(K().Global("thisisos"), 0);  // the sink calls no extension on this platform
}

TEST_F(ShellScripts, SetFontPicksTheLanguagesFontAndKeepsItOutsideTheLanguages) {
    CInstance* self = Caller();
    // Pairs of language and expected font. Languages 1 to 6 and 13 share font 2; -1 is no
    // language, so the 77 set beforehand must survive.
    const std::pair<double, double> cases[] = {{0, 0},  {1, 2}, {2, 2},  {3, 2},  {4, 2},  {5, 2},  {6, 2}, {13, 2},
                                               {7, 10}, {8, 3}, {9, 8},  {10, 1}, {11, 5}, {12, 6}, {-1, 77}};
    for (const auto& [lang, font] : cases) {
        SCOPED_TRACE(lang);
        // Reset for each case because the instance is reused: otherwise language 2 would pass on
        // the font 2 left by language 1 even if the script did nothing.
        K().SetVar(self, "font", 77);
        K().SetGlobal("lang", lang);
        game::Run(vhl_Script_scr_set_font, self, self);
        EXPECT_EQ(K().Var(self, "font"), font);
    }
}

TEST_F(ShellScripts, FadeInGoesThroughTheLoadingRoomToTheRoomOfItsCode) {
    // Indexed by the code passed to the script: code 0 ends in room 4, code 5 in room 3.
    const double rooms[] = {4, 1, 6, 7, 2, 3};
    for (int code = 0; code < 6; ++code) {
        SCOPED_TRACE(code);
        CInstance* self = Caller();
        // Drops what starting the game recorded, so that just the two room changes caused by the
        // fade are counted.
        K().ClearRecord();
        game::Run(vhl_Script_scr_fade_in, self, self, {double(code)});
        EXPECT_EQ(K().Global("loading_to"), code);
        const std::vector<CInstance*> fades = K().Instances(asset::obj_fade_in);
        ASSERT_EQ(fades.size(), 1u);
        EXPECT_EQ(K().Var(fades[0], "x"), 0);
        EXPECT_EQ(K().Var(fades[0], "y"), 0);
        EXPECT_EQ(K().Var(fades[0], "depth"), 0);
        K().Step(9);
        EXPECT_EQ(K().Room(), asset::room_game) << "the fade takes 10 steps";
        // The loading room shows one frame of its own before it goes on.
        K().Step(3);
        const std::vector<std::string> entered = K().Lines(" room ");
        ASSERT_EQ(entered.size(), 2u);
        // The leading number is one ahead of the steps made: sounds played before any step carry
        // 1. So 11 means after 10 steps, and 13 after all 12.
        EXPECT_EQ(entered[0], "11 room 5");
        EXPECT_EQ(entered[1], "13 room " + std::to_string(int(rooms[code])));
        Restart();
    }
}

TEST_F(ShellScripts, SmartViewWidensOrHeightensTheViewAroundTheLayout) {
    struct Case {
        int w, h;
        double width, height, x1, y1, x2, y2;
    };
    // The extra size is split evenly around a 1600 by 780 layout: 1920 wide leaves 320 over, so x
    // runs from -160 to 1760; 880 high leaves 100, so y runs from -50 to 830.
    const Case cases[] = {{1600, 780, 1600, 780, 0, 0, 1600, 780},
                          {1920, 780, 1920, 780, -160, 0, 1760, 780},
                          {1600, 880, 1600, 880, 0, -50, 1600, 830}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // Set before the start, because the view globals are checked straight after it with no
        // step between.
        K().Window(c.w, c.h);
        SKIP_WITHOUT("window_get_width");
        K().Start();
        EXPECT_EQ(K().Global("width"), c.width);
        EXPECT_EQ(K().Global("height"), c.height);
        EXPECT_EQ(K().Global("x1"), c.x1);
        EXPECT_EQ(K().Global("y1"), c.y1);
        EXPECT_EQ(K().Global("x2"), c.x2);
        EXPECT_EQ(K().Global("y2"), c.y2);
        EXPECT_DOUBLE_EQ(K().Global("wh_ratio"), double(c.w) / c.h);
        EXPECT_EQ(K().Global("display_w"), c.w);
        Restart();
    }
}

TEST_F(ShellScripts, PauseFreezesTheKitchenAndUnfreezeLetsItGo) {
    for (const char* b : {"layer_background_visible", "layer_background_get_visible", "layer_get_visible",
                          "surface_create", "sprite_create_from_surface", "sprite_exists"})
        SKIP_WITHOUT(b);
    CInstance* self = Caller();
    K().SetGlobal("up_bg", 0);
    // The wall is a background element inside its layer, while the things are a layer, so their
    // visibility is read through different built-ins.
    const double wall = K().CallReal("layer_background_get_id", {K().Call("layer_get_id", {"Backgrounds_0"})});
    const double things = K().CallReal("layer_get_id", {"bg0_things"});
    // The caller has no events to set these variables, so the test supplies them before the script
    // runs.
    K().SetVar(self, "ibg0", wall);
    K().SetVar(self, "ibg00", things);
    K().SetVar(self, "paused", 0);
    K().SetVar(self, "surfaces", 1);
    // Pausing snapshots the application surface, which the kitchen's first drawn frame makes.
    K().Step(1);
    // The same script toggles: with paused at 0 this call freezes, and the second call further
    // down, finding 1, releases.
    game::Run(vhl_Script_scr_pause, self, self);
    EXPECT_EQ(K().Var(self, "paused"), 1);
    EXPECT_EQ(game::Alarm(self, 3), 1);
    EXPECT_EQ(K().CallReal("layer_background_get_visible", {wall}), 0);
    EXPECT_EQ(K().CallReal("layer_get_visible", {things}), 0);
    const double surface = K().Var(self, "isurface");
    EXPECT_EQ(K().CallReal("surface_get_width", {surface}), K().Global("display_w"));
    EXPECT_EQ(K().CallReal("surface_get_height", {surface}), K().Global("display_h"));
    EXPECT_TRUE(K().Instances(asset::obj_table).empty()) << "the others are deactivated";
    EXPECT_EQ(K().Var(self, "spr_surface_1"), -1);

    // No step runs between the two calls, so alarm 3 never fires. The test makes a snapshot sprite
    // itself, to see that unfreezing deletes it.
    const double snapshot = K().CallReal("sprite_create_from_surface", {surface, 0, 0, 8, 8, false, false, 0, 0});
    K().SetVar(self, "spr_surface_1", snapshot);
    game::Run(vhl_Script_scr_pause, self, self);
    EXPECT_EQ(K().Var(self, "paused"), 0);
    EXPECT_EQ(K().CallReal("sprite_exists", {snapshot}), 0);
    EXPECT_EQ(K().CallReal("layer_background_get_visible", {wall}), 1);
    EXPECT_EQ(K().Instances(asset::obj_table).size(), 1u);
}

}  // namespace

// The kitchen draws pictures of the default group from its first frame: the loading room makes their
// pages before it goes there, so that frame does not wait for them.
TEST_F(ShellScripts, TheLoadingRoomMakesTheDefaultPagesBeforeTheKitchen) {
    K().Step(1);
    EXPECT_EQ(K().CallReal("texture_is_ready", {"Default"}), 0) << "not made before anything needs them";
    // Set before the room change, since the loading room goes on to the room of this code; 4 leads
    // to the kitchen.
    K().SetGlobal("loading_to", 4);
    K().Call("room_goto", {double(asset::room_loading)});
    // Stops at the step that reaches the kitchen, so the pages are checked before further frames
    // there could make them. Ten steps bound the wait, and the assertion below catches a failure
    // to arrive.
    for (int n = 0; n < 10 && K().Room() != asset::room_game; ++n) K().Step(1);
    ASSERT_EQ(K().Room(), asset::room_game);
    EXPECT_EQ(K().CallReal("texture_is_ready", {"Default"}), 1);
}
}  // namespace VH_UNITY_ID
