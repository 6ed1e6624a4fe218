// The settings panel in the menu, played through the harness: the gear opens and closes the column of
// controls, the sliders follow the cursor, the toggles act on release.
#include <fstream>
#include <sstream>

#include "tests/game/menus_fixture.h"
#include "tests/input/scripted_dialog_host.h"

namespace {

class SettingsPanel : public MenusTest {
protected:
    // A returning English player at the menu, past its opening fade, on the given platform.
    void AtTheMenu(double platform = 0) {
        BootTo(asset::room_flags);
        K().SetGlobal("lang", 1);
        Goto(2, asset::room_mm);
        K().SetGlobal("thisisos", platform);  // the panel reads it when it opens
        K().Step(30);
        ASSERT_TRUE(K().Instances(asset::obj_fade_out).empty());
    }
    CInstance* Gear() { return One(asset::obj_settings_gear); }
    // Press and release on the gear's click area.
    int TapGear() {
        CInstance* g = Gear();
        const int step = PressAt(K().Var(g, "x") + 20, K().Var(g, "y") + 20);
        K().Step();
        return step;
    }
    int TapAt(CInstance* i) {
        const int step = PressAt(K().Var(i, "x"), K().Var(i, "y"));
        K().Step();
        return step;
    }
    std::string Saved() {
        std::ifstream in(SaveFile());
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(SettingsPanel, OpeningInTheMenuLaysOutSixControlsThatSlideIn) {
    AtTheMenu();
    const double gy = K().Var(Gear(), "y"), x1 = K().Global("x1");
    const int open = TapGear();
    const std::vector<RecordLine> click = Lines("sound", asset::snd_click_release, open);
    ASSERT_EQ(click.size(), 1u);
    EXPECT_EQ(click[0].args.back(), 1.2);
    EXPECT_EQ(K().Var(Gear(), "save_settings"), 1);
    struct Control {
        int object;
        double dy, endX;
    };
    const Control controls[] = {{asset::obj_settings_sound, 154, 132}, {asset::obj_settings_piano, 239, 132},
                                {asset::obj_settings_mic, 324, 132},   {asset::obj_settings_lang, 409, 102},
                                {asset::obj_settings_full, 494, 103},  {asset::obj_settings_exit, 579, 103}};
    K().Step(12);
    for (const Control& c : controls) {
        ASSERT_EQ(K().Instances(c.object).size(), 1u) << c.object;
        EXPECT_EQ(K().Var(One(c.object), "y"), gy + c.dy) << c.object;
        EXPECT_EQ(K().Var(One(c.object), "x"), x1 + c.endX) << c.object;
    }
    EXPECT_TRUE(K().Instances(asset::obj_settings_rjaj).empty());
    EXPECT_EQ(K().Var(Gear(), "times"), 12);
    EXPECT_NEAR(K().Var(One(asset::obj_settings_sound), "alpha"), 0.96, 1e-6);

    // Closing: the lower click, one save, the controls gone 13 steps later.
    K().SetGlobal("vol1", 0.3);
    const int close = TapGear();
    const std::vector<RecordLine> down = Lines("sound", asset::snd_click_release, close);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].args.back(), 0.8);
    EXPECT_EQ(K().Var(Gear(), "save_settings"), 0);
    EXPECT_NE(Saved().find("\nvol1=0.3"), std::string::npos) << Saved();
    K().Step(11);
    EXPECT_EQ(K().Instances(asset::obj_settings_sound).size(), 1u);
    K().Step(2);
    for (const Control& c : controls) EXPECT_TRUE(K().Instances(c.object).empty()) << c.object;
    EXPECT_EQ(K().Instances(asset::obj_settings_gear).size(), 1u);
}

TEST_F(SettingsPanel, AReleaseDuringTheAnimationTurnsItBackWithoutASecondControl) {
    AtTheMenu();
    const double x1 = K().Global("x1");
    TapGear();  // the animation's first step is the step after the release
    K().Step(5);
    ASSERT_EQ(K().Var(Gear(), "times"), 5);
    TapGear();  // closes from where it stood
    const double t = K().Var(Gear(), "times");
    EXPECT_EQ(K().Var(Gear(), "on"), 0);
    K().Step(3);
    EXPECT_EQ(K().Var(Gear(), "times"), t - 3);
    EXPECT_EQ(K().Var(One(asset::obj_settings_sound), "x"), x1 - 12 + 12 * (t - 3));
    // Reopening while the controls are still there turns them round.
    TapGear();
    K().Step(12);
    EXPECT_EQ(K().Instances(asset::obj_settings_sound).size(), 1u);
    EXPECT_EQ(K().Instances(asset::obj_settings_exit).size(), 1u);
    EXPECT_EQ(K().Var(One(asset::obj_settings_sound), "x"), x1 + 132);
    EXPECT_EQ(K().Var(Gear(), "times"), 12);
}

TEST_F(SettingsPanel, APressDraggedOffTheGearIsUndone) {
    AtTheMenu();
    CInstance* g = Gear();
    K().Press(0, K().Var(g, "x") + 20, K().Var(g, "y") + 20);
    K().Step();
    K().Move(0, 800, 600);
    K().Step();
    K().Release(0);
    K().Step(3);
    EXPECT_EQ(K().Var(g, "clicked"), 0);
    EXPECT_EQ(K().Var(g, "scale"), 1);
    EXPECT_TRUE(K().Instances(asset::obj_settings_sound).empty());
}

TEST_F(SettingsPanel, SlidersFollowTheCursorWithinTheirLimits) {
    AtTheMenu();
    TapGear();
    K().Step(14);
    struct Case {
        int object;
        const char* volume;
        double dx, expected;
    };
    const Case cases[] = {{asset::obj_settings_sound, "vol1", 43, 0.125},  {asset::obj_settings_sound, "vol1", -50, 0.0001},
                          {asset::obj_settings_piano, "vol2", -50, 0.001}, {asset::obj_settings_mic, "vol3", -50, 0.001},
                          {asset::obj_settings_mic, "vol3", 300, 1},       {asset::obj_settings_piano, "vol2", 218, 1}};
    for (const Case& c : cases) {
        CInstance* s = One(c.object);
        const double x = K().Var(s, "x"), y = K().Var(s, "y");
        K().Press(0, x, y);
        K().Step();
        K().Move(0, x + c.dx, y);
        K().Step(2);
        EXPECT_NEAR(K().Global(c.volume), c.expected, 1e-9) << c.volume << " at " << c.dx;
        EXPECT_NEAR(K().Var(s, "fill"), c.expected * 200, 1e-6);
        K().Release(0);
        K().Step();
        EXPECT_EQ(K().Var(s, "clicked"), 0);
    }
    // A press anywhere on the icon or the track takes the slider.
    CInstance* s = One(asset::obj_settings_sound);
    for (double dx : {-45.0, -30.0, 20.0, 110.0, 215.0}) {
        K().Press(0, K().Var(s, "x") + dx, K().Var(s, "y") + 8);
        K().Step();
        EXPECT_EQ(K().Var(s, "clicked"), 1) << dx;
        K().Release(0);
        K().Step();
    }
}

TEST_F(SettingsPanel, TheEffectsTestSoundRestartsOnlyOnAChangeOfTwoHundredths) {
    AtTheMenu();
    K().SetGlobal("vol1", 0.125);
    TapGear();
    K().Step(14);
    CInstance* s = One(asset::obj_settings_sound);
    const double x = K().Var(s, "x"), y = K().Var(s, "y"), at = x + 18 + 25;
    K().Press(0, at, y);
    K().Step();
    const int from = K().Steps();
    K().Move(0, at + 3, y);
    K().Step(2);
    EXPECT_TRUE(Played(asset::snd_settings_test, from).empty());
    K().Move(0, at + 4, y);
    K().Step(2);
    EXPECT_EQ(Played(asset::snd_settings_test, from).size(), 1u);
    K().Release(0);
    K().Step();
}

TEST_F(SettingsPanel, TheMusicSliderPreviewsAndDucksTheSongUntilAReleaseAnywhere) {
    AtTheMenu();
    K().SetGlobal("vol2", 0.6);
    K().SetGlobal("vol3", 0.7);
    TapGear();
    K().Step(14);
    ASSERT_TRUE(K().CallReal("audio_is_playing", {double(asset::snd_mm_song_en)}));
    CInstance* s = One(asset::obj_settings_piano);
    const double x = K().Var(s, "x"), y = K().Var(s, "y");
    K().Press(0, x, y);
    K().Step();
    const int press = K().Steps();
    EXPECT_EQ(Played(asset::snd_settings_music, press), std::vector<int>{press});
    std::vector<RecordLine> duck = Lines("gain", asset::snd_mm_song_en, press);
    ASSERT_FALSE(duck.empty());
    EXPECT_EQ(duck[0].args, (std::vector<double>{asset::snd_mm_song_en, 0, 250}));
    K().Move(0, 900, 700);  // far off the slider
    K().Step();
    const int off = K().Steps();
    K().Release(0);
    K().Step();
    EXPECT_FALSE(K().CallReal("audio_is_playing", {double(asset::snd_settings_music)}));
    duck = Lines("gain", asset::snd_mm_song_en, off + 1);
    ASSERT_FALSE(duck.empty());
    EXPECT_EQ(duck.back().args, (std::vector<double>{asset::snd_mm_song_en, 0.7, 250}));
}

TEST_F(SettingsPanel, FullscreenFlipsTheWindowAndExitEndsTheGameAfterSaving) {
    AtTheMenu();
    TapGear();
    K().Step(14);
    const bool before = K().CallReal("window_get_fullscreen", {}) != 0;
    TapAt(One(asset::obj_settings_full));
    EXPECT_EQ(K().CallReal("window_get_fullscreen", {}) != 0, !before);
    TapAt(One(asset::obj_settings_full));
    EXPECT_EQ(K().CallReal("window_get_fullscreen", {}) != 0, before);

    // The panel is open and a volume changed: the end saves it. The end itself is only logged, as
    // a real end would stop the runner for the tests after this one.
    int id = -1;
    ASSERT_TRUE(Function_ResolveName("game_end", &id));
    menus_test::Originals()["game_end"] = Builtin_EntryAt(id)->handler;
    menus_test::CallLog().clear();
    Builtin_ReplaceHandler("game_end", [](RValue*, QBObjectBase*, QBObjectBase*, int, RValue*) {
        menus_test::CallLog().push_back("game_end");
    });
    K().SetGlobal("vol2", 0.25);
    const int release = TapAt(One(asset::obj_settings_exit)) + 1;
    EXPECT_EQ(Played(asset::snd_click_release, release).size(), 1u);
    Until([&] { return !menus_test::CallLog().empty(); }, 30);
    EXPECT_EQ(K().Steps(), release + 10);
    EXPECT_NE(Saved().find("\nvol2=0.25"), std::string::npos) << Saved();
}

TEST_F(SettingsPanel, AMobileBuildShowsTheVibrationToggleWhichSavesAndPulses) {
    AtTheMenu(1);
    K().SetGlobal("rjaj", 0);
    TapGear();
    K().Step(14);
    EXPECT_TRUE(K().Instances(asset::obj_settings_full).empty());
    EXPECT_TRUE(K().Instances(asset::obj_settings_exit).empty());
    ASSERT_EQ(K().Instances(asset::obj_settings_rjaj).size(), 1u);
    EXPECT_EQ(K().Var(One(asset::obj_settings_rjaj), "y"), K().Var(Gear(), "y") + 494);
    const int on = TapAt(One(asset::obj_settings_rjaj));
    EXPECT_EQ(K().Global("rjaj"), 1);
    EXPECT_NE(Saved().find("\nrjaj=1"), std::string::npos) << Saved();
    EXPECT_EQ(K().Lines(" haptics 300 150").size(), 1u) << on;
    TapAt(One(asset::obj_settings_rjaj));
    EXPECT_EQ(K().Global("rjaj"), 0);
    EXPECT_EQ(K().Lines(" haptics").size(), 1u);
}

TEST_F(SettingsPanel, TheLanguageButtonLeavesForTheLanguageRoomAndBack) {
    AtTheMenu();
    TapGear();
    K().Step(14);
    TapAt(One(asset::obj_settings_lang));
    EXPECT_EQ(K().Global("flags_after_goto"), 2);
    EXPECT_EQ(K().Var(One(asset::obj_settings_lang), "clicked"), 2);
    EXPECT_EQ(K().Instances(asset::obj_fade_in).size(), 1u);
    Until([&] { return K().Room() == asset::room_flags; }, 200);
}

}  // namespace

namespace {

// The save-reset button lives on the results board; here it is made in the menu through the call
// gate, and its question answered by a scripted dialog host.
class SaveReset : public SettingsPanel {
protected:
    CInstance* Button() {
        K().SetVar(Gear(), "yy", 0);  // as the board's gear has it once opened
        K().Call("instance_create_depth", {400, 300, -1, double(asset::obj_save_reset)});
        K().Step();
        return One(asset::obj_save_reset);
    }
    // Press and release on the button, then the steps until the form opens.
    int Ask(CInstance* b, int wait = 1) {
        const int release = PressAt(K().Var(b, "x") + 20, K().Var(b, "y") + 20) + 1;
        K().Step(wait + 1);
        return release;
    }
    dialogtest::ScriptedHost host;
};

TEST_F(SaveReset, TheNumberResetsAndAnyOtherIsRefused) {
    AtTheMenu();
    K().SetGlobal("day", 4);
    RunScript("scr_game_save");
    CInstance* b = Button();
    Ask(b);
    ASSERT_TRUE(host.open.has_value());
    EXPECT_NE(host.open->text.find("Enter 2025 to confirm."), std::string::npos);
    int from = K().Steps();
    host.Answer({true, "2024", ""});
    K().Step(2);
    EXPECT_EQ(Played(asset::snd_save_wrong, from).size(), 1u);
    EXPECT_EQ(K().Global("day"), 4);
    EXPECT_EQ(K().Var(b, "showing_question"), 0);

    Ask(b);
    from = K().Steps();
    host.Answer({false, "", ""});
    K().Step(2);
    EXPECT_EQ(Played(asset::snd_click_release, from).size(), 1u);  // c3
    EXPECT_EQ(K().Global("day"), 4);

    for (const char* typed : {"2025.0", " 2025"}) {
        Ask(b);
        from = K().Steps();
        host.Answer({true, typed, ""});
        K().Step(2);
        EXPECT_EQ(Played(asset::snd_save_done, from).size(), 1u) << typed;
        EXPECT_EQ(K().Instances(asset::obj_fade_in).size(), 1u) << typed;
        Restart();
        K().NullDevice(true);
        AtTheMenu();
        b = Button();
    }
}

TEST_F(SaveReset, InFullscreenTheWindowStepsOutForTheQuestion) {
    AtTheMenu();
    K().Call("window_set_fullscreen", {1});
    CInstance* b = Button();
    const int release = Ask(b, 1);
    EXPECT_FALSE(K().CallReal("window_get_fullscreen", {}) != 0);
    EXPECT_FALSE(host.open.has_value());
    // A second release while the question is pending clicks and opens nothing more.
    const int again = Ask(b, 0);
    EXPECT_EQ(Played(asset::snd_click_release, again).size(), 1u);
    Until([&] { return host.open.has_value(); }, 20);
    EXPECT_EQ(K().Steps(), release + 10);
    K().Step(12);
    EXPECT_EQ(host.shown.size(), 1u);
    host.Answer({false, "", ""});
    K().Step(2);
    EXPECT_TRUE(K().CallReal("window_get_fullscreen", {}) != 0);
}

TEST_F(SaveReset, WhileTheQuestionIsUpFullscreenAndLanguageOnlyClick) {
    AtTheMenu();
    TapGear();
    K().Step(14);
    CInstance* b = Button();
    Ask(b);
    ASSERT_TRUE(host.open.has_value());
    const bool windowed = K().CallReal("window_get_fullscreen", {}) == 0;
    ASSERT_TRUE(windowed);
    TapAt(One(asset::obj_settings_full));
    EXPECT_EQ(K().CallReal("window_get_fullscreen", {}), 0);
    const int lang = TapAt(One(asset::obj_settings_lang));
    EXPECT_EQ(Played(asset::snd_click_release, lang).size(), 1u);
    EXPECT_EQ(K().Var(One(asset::obj_settings_lang), "clicked"), 0);
    EXPECT_TRUE(K().Instances(asset::obj_fade_in).empty());
    host.Answer({false, "", ""});
    K().Step(2);
}

}  // namespace
