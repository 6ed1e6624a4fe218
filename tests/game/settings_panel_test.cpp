// The settings panel in the menu, played through the harness: the gear opens and closes the column of
// controls, the sliders follow the cursor, the toggles act on release.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string_view>

#include "content/texts.h"
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include "platform/text/shaped_line.h"
#include "platform/text/utf8.h"
#include "runner/draw/dialog_form_draw.h"
#include "runner/draw/dialog_prompt.h"
#include "runner/draw/text_face.h"
#include "runner/input/dialog_form.h"
#include "runner/gfx/d3d_display.h"
#include "runner/shell/main_loop.h"
#include "runner/shell/window.h"

#include "tests/game/board_fixture.h"
#include "tests/game/menus_fixture.h"
#include "tests/input/scripted_dialog_host.h"

namespace VH_UNITY_ID {

namespace {

std::string Contents(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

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
    std::string Saved() { return Contents(SaveFile()); }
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
        const char* text;  // the percentage the slider writes (a half rounds to even)
    };
    const Case cases[] = {{asset::obj_settings_sound, "vol1", 43, 0.125, "12%"},
                          {asset::obj_settings_sound, "vol1", -50, 0.0001, "0%"},
                          {asset::obj_settings_piano, "vol2", -50, 0.001, "0%"},
                          {asset::obj_settings_mic, "vol3", -50, 0.001, "0%"},
                          {asset::obj_settings_mic, "vol3", 300, 1, "100%"},
                          {asset::obj_settings_piano, "vol2", 218, 1, "100%"}};
    for (const Case& c : cases) {
        CInstance* s = One(c.object);
        const double x = K().Var(s, "x"), y = K().Var(s, "y");
        K().Press(0, x, y);
        K().Step();
        K().Move(0, x + c.dx, y);
        K().Step(2);
        EXPECT_NEAR(K().Global(c.volume), c.expected, 1e-9) << c.volume << " at " << c.dx;
        EXPECT_NEAR(K().Var(s, "fill"), c.expected * 200, 1e-6);
        K().ClearRecord();
        K().RecordDraws(true);
        K().Step();
        K().RecordDraws(false);
        char text[96];  // written right of the track's frame
        std::snprintf(text, sizeof text, "draw_text_color %.10g %.10g \"%s\"", x + 236, y + 11, c.text);
        EXPECT_EQ(K().Lines(text).size(), 1u) << text;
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
    // The menu lets the gameplay sounds go: the test sound is heard all the same.
    EXPECT_TRUE(K().CallReal("audio_is_playing", {double(asset::snd_settings_test)}));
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
    EXPECT_TRUE(K().CallReal("audio_is_playing", {double(asset::snd_settings_music)}));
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

TEST_F(SettingsPanel, FullscreenFlipsTheWindow) {
    AtTheMenu();
    TapGear();
    K().Step(14);
    // The button's frame is the window's mode: 1 in fullscreen.
    const std::string frame = "draw_sprite_ext " + std::to_string(asset::spr_settings_full) + " ";
    for (const bool fullscreen : {true, false}) {
        TapAt(One(asset::obj_settings_full));
        EXPECT_EQ(K().CallReal("window_get_fullscreen", {}) != 0, fullscreen);
        K().ClearRecord();
        K().RecordDraws(true);
        K().Step();
        K().RecordDraws(false);
        EXPECT_EQ(K().Lines(frame + (fullscreen ? "1 " : "0 ")).size(), 1u) << fullscreen;
    }
}

// Back from fullscreen the window takes the size it had before, once the display has reset: the
// game draws to, and reads presses on, the window the player sees.
TEST_F(SettingsPanel, LeavingFullscreenGivesTheWindowItsSizeBack) {
    AtTheMenu();
    const double width = K().CallReal("window_get_width", {}), height = K().CallReal("window_get_height", {});
    TapGear();
    K().Step(14);
    for (const bool fullscreen : {true, false}) {
        TapAt(One(asset::obj_settings_full));
        ASSERT_EQ(K().CallReal("window_get_fullscreen", {}) != 0, fullscreen);
        K().Step(12);  // the display resets once the countdown has run
    }
    int sdlWidth = 0, sdlHeight = 0;
    SDL_GetWindowSize(static_cast<SDL_Window*>(Window_Handle()), &sdlWidth, &sdlHeight);
    EXPECT_EQ(K().CallReal("window_get_width", {}), width);
    EXPECT_EQ(K().CallReal("window_get_height", {}), height);
    EXPECT_EQ(sdlWidth, int(width));
    EXPECT_EQ(sdlHeight, int(height));
    EXPECT_EQ(GR_D3D_Display().windowWidth, int(width));
    EXPECT_EQ(GR_D3D_Display().windowHeight, int(height));
}

// The game's end, by the exit button or by closing the window, saves the volumes of an open panel
// (and only of an open one). The run ends as the runner ends it: the frame loop stops, then the
// game's end runs (the harness's own end, at the restart).
TEST_F(SettingsPanel, TheGameEndSavesAnOpenPanel) {
    enum Way { kExit, kCloseWindow };
    struct Case {
        Way way;
        bool open;
        const char* volume;
    };
    const Case cases[] = {{kExit, true, "0.25"}, {kCloseWindow, true, "0.35"}, {kCloseWindow, false, "0.45"}};
    for (const Case& c : cases) {
        AtTheMenu();
        if (c.open) {
            TapGear();
            K().Step(14);
        }
        K().SetGlobal("vol2", std::atof(c.volume));
        int ended = -1;
        if (c.way == kExit) {
            const int release = TapAt(One(asset::obj_settings_exit)) + 1;
            EXPECT_EQ(Played(asset::snd_click_release, release).size(), 1u);
            ended = release + 10;
        } else {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            ASSERT_EQ(SDL_PushEvent(&quit), 1) << SDL_GetError();
            ended = K().Steps() + 1;  // the loop's message pass after the next step reads it
        }
        for (int n = 0; n < 20 && Run_GetRunState() == kRunStateRunning; ++n) K().Step();
        EXPECT_EQ(Run_GetRunState(), kRunStateStopped);
        EXPECT_EQ(K().Steps(), ended) << c.volume;
        EXPECT_EQ(Saved().find(std::string("\nvol2=") + c.volume), std::string::npos) << "saved before the end";
        Restart();
        EXPECT_EQ(Saved().find(std::string("\nvol2=") + c.volume) != std::string::npos, c.open) << c.volume << Saved();
        std::filesystem::remove(SaveFile());  // the next case starts as a first start again
        K().NullDevice(true);
    }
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
// gate.
class SaveResetButton : public SettingsPanel {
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
};

// Its question answered by a scripted dialog host.
class SaveReset : public SaveResetButton {
protected:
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
    EXPECT_EQ(host.open->defaultText, "");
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
        EXPECT_NE(Saved().find("\nday=1\n"), std::string::npos) << typed << " saves a new game's day";
        EXPECT_NE(Saved().find("\nlang=1\n"), std::string::npos) << typed << " keeps the language";
        EXPECT_EQ(K().Instances(asset::obj_fade_in).size(), 1u) << typed;
        Restart();
        std::filesystem::remove(SaveFile());  // a first start again, through the flags
        K().NullDevice(true);
        AtTheMenu();
        b = Button();
    }
}

TEST_F(SaveReset, AButtonThatAskedNothingLetsAnotherButtonsAnswerPass) {
    AtTheMenu();
    K().SetGlobal("day", 4);
    CInstance* b = Button();
    K().Call("instance_create_depth", {400, 600, -1, double(asset::obj_save_reset)});
    K().Step();
    ASSERT_EQ(K().Instances(asset::obj_save_reset).size(), 2u);
    Ask(b);
    ASSERT_TRUE(host.open.has_value());
    const int from = K().Steps();
    host.Answer({true, "2024", ""});
    K().Step(2);
    EXPECT_TRUE(K().Errors().empty()) << K().Errors().front();
    EXPECT_EQ(Played(asset::snd_save_wrong, from).size(), 1u) << "answered once, by the button that asked";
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

namespace {

// Each line a font draws, with the font's index (-1: the default font) and the window point it is
// drawn at, recorded by a face standing in front of each of the fonts.
struct DrawnLine {
    int32_t font;
    float x, y;
    std::u32string text;
};
std::vector<DrawnLine> g_drawn;
TextFaceSource g_faces;

class FrontFace final : public TextFace {
public:
    FrontFace(TextFace* real, int32_t font) : real_(real), font_(font) {}
    int GetLineHeight() const override { return real_->GetLineHeight(); }
    int UnscaledLineHeight() const override { return real_->UnscaledLineHeight(); }
    float ScaleX() const override { return real_->ScaleX(); }
    float ScaleY() const override { return real_->ScaleY(); }
    int GetAdvance(uint32_t code) override { return real_->GetAdvance(code); }
    bool HasGlyph(uint32_t code) override { return real_->HasGlyph(code); }
    int LineWidth(const uint32_t* text, int spacing) override { return real_->LineWidth(text, spacing); }
    float RunWidth(const uint32_t* text, int n, float spacing) override { return real_->RunWidth(text, n, spacing); }
    bool IsSDFEnabled() const override { return real_->IsSDFEnabled(); }
    void ShadowOffset(const FontEffects* e, float* x, float* y) const override { real_->ShadowOffset(e, x, y); }
    bool HasShadowPass(const FontEffects* e) override { return real_->HasShadowPass(e); }
    void BeginSDFPass(bool shadow, const FontEffects* e) override { real_->BeginSDFPass(shadow, e); }
    void EndSDFPass() override { real_->EndSDFPass(); }
    void DrawLine(float x, float y, const uint32_t* t, uint32_t colour, float alpha) override {
        Note(x, y, t);
        real_->DrawLine(x, y, t, colour, alpha);
    }
    void DrawLineColour(float x, float y, const uint32_t* t, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                        float alpha) override {
        Note(x, y, t);
        real_->DrawLineColour(x, y, t, c1, c2, c3, c4, alpha);
    }
    void DrawLineSpaced(float x, float y, const uint32_t* t, uint32_t colour, float alpha, float spacing,
                        float gap, const FontEffects* e, bool baseline) override {
        Note(x, y, t);
        real_->DrawLineSpaced(x, y, t, colour, alpha, spacing, gap, e, baseline);
    }
    void DrawLineTransformed(float x, float y, const uint32_t* t, float xs, float ys, float angle, uint32_t colour,
                             float alpha) override {
        Note(x, y, t);
        real_->DrawLineTransformed(x, y, t, xs, ys, angle, colour, alpha);
    }
    void DrawLineTransformedColour(float x, float y, const uint32_t* t, float xs, float ys, float angle, uint32_t c1,
                                   uint32_t c2, uint32_t c3, uint32_t c4, float alpha) override {
        Note(x, y, t);
        real_->DrawLineTransformedColour(x, y, t, xs, ys, angle, c1, c2, c3, c4, alpha);
    }

private:
    void Note(float x, float y, const uint32_t* t) {
        std::u32string text;
        for (; *t; ++t) text += char32_t(*t);
        g_drawn.push_back({font_, x, y, std::move(text)});
    }
    TextFace* real_;
    int32_t font_;
};

TextFace* Front(TextFace* real, int32_t font) {
    static std::map<TextFace*, std::unique_ptr<FrontFace>> fronts;
    if (!real) return nullptr;
    std::unique_ptr<FrontFace>& f = fronts[real];
    if (!f) f = std::make_unique<FrontFace>(real, font);
    return f.get();
}

std::u32string Decoded(std::string_view text) {
    const std::string s(text);
    std::u32string out;
    for (const char* at = s.c_str(); *at;) out += char32_t(Utf8_GetChar(&at));
    return out;
}

std::u32string WithoutSpaces(const std::u32string& s) {
    std::u32string out;
    for (char32_t c : s)
        if (c != U' ') out += c;
    return out;
}

// The save-reset question in the runner's own in-window form, as a player sees it.
class SaveResetForm : public SaveResetButton {
protected:
    // The runner's own window host, which a run without message boxes (a test's) does not take.
    void SetUp() override {
        SaveResetButton::SetUp();
        Dialog_SetHost(&Dialog_WindowHost());
    }
    void TearDown() override {
        Dialog_SetHost(nullptr);
        WindowForm_Close();
        if (g_faces.find) TextFaces_Install(g_faces);
        SaveResetButton::TearDown();
    }
    void RecordText() {
        g_faces = TextFaces_Installed();
        TextFaces_Install({[](int32_t i) { return Front(g_faces.find(i), i); },
                           [] { return Front(g_faces.fallback(), -1); }, g_faces.count});
    }
    // The lines drawn in the last step between the open form's caption and its empty field (a bar,
    // the cursor), top to bottom; a line drawn again over its shadow counts once.
    std::vector<DrawnLine> PromptLines() {
        std::vector<DrawnLine> out;
        const WindowFormState* form = WindowForm_Current();
        if (!form) return out;
        bool caption = false;
        for (const DrawnLine& l : g_drawn) {
            if (!caption) {
                caption = l.text == Decoded(form->form.caption) && form->frame.Contains(int(l.x), int(l.y));
                continue;
            }
            if (l.text == U"|") break;
            if (!out.empty() && out.back().text == l.text) out.pop_back();
            out.push_back(l);
        }
        return out;
    }
    static TextFace* Face(int32_t font) { return font < 0 ? g_faces.fallback() : g_faces.find(font); }
};

TEST_F(SaveResetForm, EachLanguagesPromptIsDrawnWholeInAFontThatHasItAndArabicInDrawingOrder) {
    AtTheMenu();
    CInstance* b = Button();
    RecordText();
    for (int lang = 0; lang < text::kLanguages; ++lang) {
        K().SetGlobal("lang", lang);
        Ask(b);
        ASSERT_NE(WindowForm_Current(), nullptr) << lang;
        g_drawn.clear();
        K().Step();
        // The Hindi prompt is drawn shaped, as pictures of its lines (the test below).
        if (lang == 8) {
            const DialogPrompt* laid = Draw_DialogFormPrompt();
            ASSERT_NE(laid, nullptr);
            EXPECT_FALSE(laid->shaped.empty() || laid->shaped.front().glyphs.empty()) << "the Hindi prompt unshaped";
        }
        const std::vector<DrawnLine> lines = lang == 8 ? std::vector<DrawnLine>{} : PromptLines();
        ASSERT_TRUE(lang == 8 || !lines.empty()) << lang;
        const int32_t font = lines.empty() ? -2 : lines[0].font;
        std::u32string all;
        for (const DrawnLine& l : lines) {
            EXPECT_EQ(l.font, font) << lang;
            for (char32_t c : l.text) EXPECT_TRUE(Face(font)->HasGlyph(c)) << lang << " U+" << std::hex << int(c);
            all += l.text;
        }
        // The default font, which holds ASCII only, draws only the prompts written in ASCII.
        const std::u32string prompt = Decoded(text::save_reset_prompt[size_t(lang)]);
        EXPECT_TRUE(lang == 8 ||
                    (font >= 0) == std::any_of(prompt.begin(), prompt.end(), [](char32_t c) { return c > 127; }))
            << lang;
        if (lang == 8) {
        } else if (lang == 0) {
            // Read from the right: the first word (heh joined to lam) ends the top line, the last
            // word's final dal begins the bottom one, and the number reads left to right.
            EXPECT_EQ(lines.front().text.substr(lines.front().text.size() - 2), U"\uFEDE\uFEEB");
            EXPECT_EQ(lines.back().text[0], U'\uFEAA');
            EXPECT_NE(all.find(U"2025"), std::u32string::npos);
        } else {
            EXPECT_EQ(WithoutSpaces(all), WithoutSpaces(prompt)) << lang;
        }
        // Escape cancels the form through the window, and the button can ask again.
        SDL_Event escape{};
        escape.type = SDL_KEYDOWN;
        escape.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        escape.key.keysym.sym = SDLK_ESCAPE;
        ASSERT_EQ(SDL_PushEvent(&escape), 1);
        K().Step(2);
        EXPECT_EQ(WindowForm_Current(), nullptr);
        EXPECT_EQ(K().Var(b, "showing_question"), 0) << lang;
    }
}

// The Hindi question as HarfBuzz shapes it: each line of the prompt the form drew is the glyphs
// HarfBuzz gives that line's text in the form's face and size (vowel signs before their consonants,
// conjuncts joined: fewer glyphs than letters), the lines hold the whole prompt, and each is drawn.
TEST_F(SaveResetForm, TheHindiPromptIsDrawnAsHarfBuzzShapesIt) {
    AtTheMenu();
    CInstance* b = Button();
    K().SetGlobal("lang", 8);
    Ask(b);
    ASSERT_NE(WindowForm_Current(), nullptr);
    K().Step();
    const DialogPrompt* laid = Draw_DialogFormPrompt();
    ASSERT_NE(laid, nullptr);
    ASSERT_FALSE(laid->face.file.empty()) << "no face of the system has the prompt's letters";
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, laid->face.file.c_str(), laid->face.index, &face), 0) << laid->face.file;
    FT_Set_Char_Size(face, 0, FT_F26Dot6(std::lround(laid->pixels * 64)), 72, 72);
    hb_font_t* font = hb_ft_font_create_referenced(face);
    std::u32string all;
    size_t letters = 0, glyphs = 0;
    ASSERT_EQ(laid->shaped.size(), laid->lines.size());
    for (size_t i = 0; i < laid->lines.size(); ++i) {
        const std::u32string& line = laid->lines[i];
        all += line;
        hb_buffer_t* buffer = hb_buffer_create();
        hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(line.data()), int(line.size()), 0, int(line.size()));
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(font, buffer, nullptr, 0);
        unsigned n = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &n);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &n);
        const std::vector<ShapedGlyph>& drawn = laid->shaped[i].glyphs;
        ASSERT_EQ(drawn.size(), size_t(n)) << "line " << i;
        float pen = 0;
        for (unsigned k = 0; k < n; ++k) {
            EXPECT_EQ(drawn[k].index, info[k].codepoint) << "line " << i << " glyph " << k;
            EXPECT_FLOAT_EQ(drawn[k].x, pen + pos[k].x_offset / 64.0f) << "line " << i << " glyph " << k;
            pen += pos[k].x_advance / 64.0f;
        }
        hb_buffer_destroy(buffer);
        letters += line.size(), glyphs += n;
    }
    hb_font_destroy(font);
    FT_Done_FreeType(library);
    EXPECT_LT(glyphs, letters) << "no conjunct joined";
    EXPECT_EQ(WithoutSpaces(all), WithoutSpaces(Decoded(text::save_reset_prompt[8])));
}

}  // namespace

namespace {

// The panel on the results board, entered as a day's end enters it.
class SettingsOnTheBoard : public board_test::Board {
protected:
    CInstance* Gear() { return One(asset::obj_settings_gear); }
    CInstance* Reset() { return One(asset::obj_save_reset); }
    // Pressed and let go by pointer `device`; the release is seen in the last step run.
    void Tap(double x, double y, int device = 0) {
        K().Press(device, x, y);
        K().Step();
        K().Release(device);
        K().Step();
    }
    void TapGear(int device = 0) { Tap(V(Gear(), "x") + 20, V(Gear(), "y") + 20, device); }
    void Open() {
        TapGear();
        K().Step(14);
    }
    // Where the save-reset button stands from the gear.
    double ResetOffset() { return V(Reset(), "x") - V(Gear(), "x"); }
};

TEST_F(SettingsOnTheBoard, TheSaveResetButtonFollowsTheClickAreaAndGoesOnlyWithALeavingClose) {
    Enter();
    K().Step(2);
    EXPECT_EQ(ResetOffset(), 121);
    EXPECT_EQ(V(Reset(), "image_yscale"), 15);
    TapGear();
    EXPECT_EQ(ResetOffset(), 157);
    EXPECT_EQ(V(Reset(), "image_yscale"), 13.5);
    K().Step(14);
    TapGear();
    EXPECT_EQ(ResetOffset(), 121);
    EXPECT_EQ(V(Reset(), "image_yscale"), 15);
    K().Step(14);
    EXPECT_TRUE(K().Instances(asset::obj_settings_sound).empty());
    EXPECT_EQ(K().Instances(asset::obj_save_reset).size(), 1u) << "a plain close keeps it";
    EXPECT_EQ(V(Reset(), "alpha"), 1);

    // The play button takes the open panel away for good: the button fades with the gear and both go
    // 14 steps after the release. (The play button's fade would end the room first: it is taken away
    // so the room stays.)
    Open();
    CInstance* reset = Reset();
    CInstance* play = One(asset::obj_board_play);
    Tap(V(play, "x"), V(play, "y"));
    const int release = K().Steps();
    EXPECT_EQ(V(Gear(), "leaving_room"), 1);
    for (int n = 0; n < 20 && Alive(reset); ++n) {
        for (CInstance* fade : K().Instances(asset::obj_fade_in)) K().Call("instance_destroy", {}, fade);
        if (n == 5) {
            EXPECT_NEAR(V(reset, "alpha"), 1 - 0.08 * 5, 1e-9);
        }
        K().Step();
    }
    EXPECT_EQ(K().Steps(), release + 14);
    EXPECT_EQ(K().Room(), asset::room_board);
    EXPECT_TRUE(K().Instances(asset::obj_settings_gear).empty());
    EXPECT_TRUE(K().Instances(asset::obj_settings_sound).empty());
}

TEST_F(SettingsOnTheBoard, AHeldHomeButtonHoldsThePanelBackAndItsBobCarriesTheClosedGear) {
    Enter();
    K().Step(2);
    CInstance* home = One(asset::obj_board_home);
    K().Press(0, V(home, "x"), V(home, "y"));
    K().Step();
    ASSERT_EQ(V(home, "clicked"), 1);
    K().ClearRecord();
    TapGear(1);
    Tap(V(Reset(), "x") + 20, V(Reset(), "y") + 20, 1);
    EXPECT_EQ(V(Gear(), "on"), 0);
    EXPECT_EQ(V(Reset(), "clicked"), 0);
    EXPECT_EQ(V(Reset(), "showing_question"), 0);
    EXPECT_TRUE(K().Lines(" sound ").empty()) << "no click";
    K().Move(0, 5, 5);  // slid off: the home button lets go
    K().Step();
    K().Release(0);
    K().Step();
    ASSERT_EQ(V(home, "clicked"), 0);

    double highest = 0;
    for (int n = 0; n < 60; ++n, K().Step()) highest = std::max(highest, V(Gear(), "yy"));
    EXPECT_GT(highest, 0.1) << "closed, the gear bobs with the home button";
    Open();
    for (int n = 0; n < 60; ++n, K().Step()) EXPECT_EQ(V(Gear(), "yy"), 0) << "open, it stays put";
}

TEST_F(SettingsOnTheBoard, TheLanguageButtonFadesTheVoiceAndLeavesForTheLanguageRoom) {
    for (double day : {5.0, 1.0}) {
        Enter();
        K().SetGlobal("day", day);
        K().Step(2);
        Open();
        {
            board_test::GroupCalls groups;
            K().ClearRecord();
            K().SetGlobal("vol3", day / 10);
            CInstance* lang = One(asset::obj_settings_lang);
            Tap(V(lang, "x"), V(lang, "y"));
            EXPECT_EQ(K().Global("flags_after_goto"), 3) << day;
            EXPECT_EQ(K().Lines(" gain " + std::to_string(asset::snd_board_loop) + " 0 500").size(), 1u) << day;
            EXPECT_EQ(K().Instances(asset::obj_fade_in).size(), 1u) << day;
            std::vector<std::string> expected{"load " + std::to_string(asset::ag_flags)};
            if (day == 1) expected.insert(expected.begin(), "unload " + std::to_string(asset::ag_welcome_english));
            EXPECT_EQ(board_test::GroupCalls::Calls(), expected) << day;
            ASSERT_TRUE(K().Until(" room " + std::to_string(asset::room_flags), 200)) << day;
            // The fade saved the open panel's settings on its way out.
            EXPECT_NE(Contents(SaveFile()).find("\nvol3=" + std::string(day == 1 ? "0.1" : "0.5")), std::string::npos);
        }
        Restart();
    }
}

}  // namespace
}  // namespace VH_UNITY_ID
