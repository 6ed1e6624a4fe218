// The logo room and the main menu, played through the harness: the fit of the art, its timeline,
// drawing, head, Enter word, exit zoom, lyrics and the road from the logo.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "content/texts.h"
#include "game/menus_settings_language/menu_content.h"
#include "tests/game/menus_fixture.h"

namespace VH_UNITY_ID {

namespace {

constexpr double kArabic = 0, kEnglish = 1, kGerman = 5, kTurkish = 7, kChinese = 10, kJapanese = 11;

// The song position as the lyrics read it: seconds since the song's voice began, a step being 1/60 s
// (the data file's menu songs are short stand-ins, so their own voices end before the first cue).
int g_songStart = 0;
kitchen::Harness* g_harness = nullptr;
BuiltinHandler g_position = nullptr;
void SongPosition(RValue* result, QBObjectBase*, QBObjectBase*, int, RValue*) {
    RValue_AssignReal(result, (g_harness->Steps() - g_songStart) / 60.0);
}

class MainMenu : public MenusTest {
protected:
    void TearDown() override {
        if (g_position) Builtin_ReplaceHandler("audio_sound_get_track_position", g_position);
        g_position = nullptr, g_harness = nullptr;
        MenusTest::TearDown();
    }
    // A returning player (language chosen) at the menu, its room entered in the returned step.
    int AtTheMenu(double lang, double width = 1600, double height = 780) {
        BootTo(asset::room_flags);
        K().SetGlobal("lang", lang);
        K().SetGlobal("width", width);
        K().SetGlobal("height", height);
        K().SetGlobal("x1", (1600 - width) / 2);
        K().SetGlobal("x2", (1600 + width) / 2);
        K().SetGlobal("y1", (780 - height) / 2);
        K().SetGlobal("y2", (780 + height) / 2);
        Goto(2, asset::room_mm);
        return K().Steps();
    }
    // The song position from the step its voice starts, at 1/60 s a step.
    void FollowSongBySteps() {
        int id = -1;
        ASSERT_TRUE(Function_ResolveName("audio_sound_get_track_position", &id));
        g_position = Builtin_EntryAt(id)->handler;
        g_harness = &K();
        Builtin_ReplaceHandler("audio_sound_get_track_position", SongPosition);
    }
    CInstance* Menu() { return One(asset::obj_mm); }
};

TEST_F(MainMenu, TheArtFitsTheView) {
    struct Case {
        double width, height, scale, x, yOverY2;
    };
    const Case cases[] = {{1600, 780, 0.9, 800, 0}, {1850, 780, 1.04, 800, 24}, {5000, 5000, 1.9, 600, 0}};
    for (const Case& c : cases) {
        AtTheMenu(kEnglish, c.width, c.height);
        CInstance* mm = Menu();
        ASSERT_NE(mm, nullptr);
        EXPECT_NEAR(K().Var(mm, "image_xscale"), c.scale, 1e-5) << c.width << " x " << c.height;
        EXPECT_EQ(K().Var(mm, "image_yscale"), K().Var(mm, "image_xscale"));
        EXPECT_EQ(K().Var(mm, "x"), c.x) << c.width << " x " << c.height;
        EXPECT_EQ(K().Var(mm, "y"), K().Global("y2") + c.yOverY2) << c.width << " x " << c.height;
        // The head, the shine and the Enter word take the menu's anchor and scale.
        CInstance* head = One(asset::obj_mm_head);
        EXPECT_NEAR(K().Var(head, "xstart"), c.x - (1.1 - c.scale) * 20, 1e-3);
        EXPECT_NEAR(K().Var(head, "image_xscale"), c.scale, 1e-5);
        EXPECT_NEAR(K().Var(One(asset::obj_arma_shine), "image_yscale"), c.scale, 1e-5);
        EXPECT_NEAR(K().Var(One(asset::obj_mm_enter), "scale"), 1.2 + c.scale - 0.9, 1e-5);
        Restart();
        K().NullDevice(true);
    }
}

TEST_F(MainMenu, TheTimelineFromTheRoomsStart) {
    struct Case {
        double lang, song, lyricsAfter;
    };
    const Case cases[] = {{kArabic, asset::snd_mm_song_ar, 2},  {kGerman, asset::snd_mm_song_de, 240},
                          {kTurkish, asset::snd_mm_song_tr, 309}, {kChinese, asset::snd_mm_song_zh, 215},
                          {kJapanese, asset::snd_mm_song_en, 2}};
    for (const Case& c : cases) {
        const int start = AtTheMenu(c.lang);
        K().SetGlobal("vol3", 0.5);
        CInstance* mm = Menu();
        K().Step(2);
        EXPECT_FALSE(K().Var(mm, "visible"));
        K().Step();
        EXPECT_TRUE(K().Var(mm, "visible"));
        K().Step(7);
        const std::vector<RecordLine> song = Lines("sound", c.song, start);
        ASSERT_EQ(song.size(), 1u) << c.lang;
        EXPECT_EQ(song[0].step, start + 10);
        EXPECT_EQ(song[0].args, (std::vector<double>{c.song, 4, 0}));
        const std::vector<RecordLine> gain = Lines("gain", c.song, start);
        ASSERT_EQ(gain.size(), 1u);
        EXPECT_EQ(gain[0].args, (std::vector<double>{c.song, 0.5, 0}));
        EXPECT_NE(K().Global("song"), -1);
        ASSERT_TRUE(K().Until("create obj_mm_lyrics", int(c.lyricsAfter) + 1)) << c.lang;
        // The delay is set by the song's alarm, and an alarm set by an earlier one counts its first
        // step down in that same step.
        EXPECT_EQ(K().Steps(), start + 10 + c.lyricsAfter - 1);
        EXPECT_EQ(K().Var(One(asset::obj_mm_lyrics), "depth"), -2);
        Restart();
        K().NullDevice(true);
    }
}

TEST_F(MainMenu, SandAndCloudsCrossOneAtATime) {
    const int start = AtTheMenu(kEnglish);
    ASSERT_TRUE(K().Until("create obj_mm_sand", 91));
    EXPECT_LE(K().Steps() - start, 90);
    CInstance* sand = One(asset::obj_mm_sand);
    EXPECT_EQ(K().Var(sand, "xstart"), -300);
    EXPECT_EQ(K().Var(sand, "ystart"), 730);
    const double first = K().Var(sand, "sprite_index");
    ASSERT_TRUE(K().Until("create obj_clouds ", 250));
    EXPECT_EQ(K().Steps(), start + 250);
    CInstance* cloud = One(asset::obj_clouds);
    EXPECT_EQ(K().Var(cloud, "xstart"), -700);
    EXPECT_EQ(K().Var(cloud, "ystart"), 230);
    EXPECT_EQ(K().Var(cloud, "depth"), 50);
    // The next sand only once this one passed x 5000; it takes the other look.
    EXPECT_EQ(K().Instances(asset::obj_mm_sand).size(), 1u);
    K().SetVar(sand, "x", 5001);
    K().Step();
    EXPECT_TRUE(K().Instances(asset::obj_mm_sand).empty());
    Until([&] { return !K().Instances(asset::obj_mm_sand).empty(); }, 1300);
    EXPECT_NE(K().Var(One(asset::obj_mm_sand), "sprite_index"), first);
}

TEST_F(MainMenu, DrawsTheLayersTheHeadAndTheCredits) {
    AtTheMenu(kGerman);
    K().Step(15);  // shown, and the opening fade gone
    K().RecordDraws(true);
    K().ClearRecord();
    K().Step();
    K().RecordDraws(false);
    CInstance* mm = Menu();
    const double x = K().Var(mm, "x"), y = K().Var(mm, "y"), s = K().Var(mm, "image_xscale");
    auto layer = [&](int sprite, double frame) {
        char line[200];
        std::snprintf(line, sizeof line, "draw draw_sprite_ext %d %.10g %.10g %.10g %.10g %.10g 0 16777215 1", sprite,
                      frame, x, y, s, s);
        return std::string(line);
    };
    // The menu lies deepest: its calls come first in the frame.
    std::vector<std::string> menu;
    for (const std::string& l : K().Lines("draw ")) menu.push_back(l.substr(l.find(' ') + 1));
    const double x2 = K().Global("x2"), y2 = K().Global("y2");
    CInstance* head = One(asset::obj_mm_head);
    char headLine[300];
    std::snprintf(headLine, sizeof headLine, "draw draw_sprite_ext %d %.10g %.10g %.10g %.10g %.10g %.10g 9552895 1",
                  asset::spr_mm_head, K().Var(head, "image_index"), K().Var(head, "x"), K().Var(head, "y"),
                  K().Var(head, "image_xscale") * 0.9, K().Var(head, "image_yscale") * 0.9, K().Var(head, "image_angle"));
    auto at = [](double a, double b) {
        char t[64];
        std::snprintf(t, sizeof t, "%.10g %.10g", a, b);
        return std::string(t);
    };
    const std::vector<std::string> expected = {
        layer(asset::spr_mm_back, 0),
        layer(asset::spr_mm_lang_back, kGerman),
        layer(asset::spr_mm_mid_1, 0),
        layer(asset::spr_mm_mid_2, 0),
        headLine,
        "draw draw_self",
        layer(asset::spr_mm_lang_front, kGerman),
        "draw draw_set_alpha 0.35",
        "draw draw_set_font " + std::to_string(asset::fnt_mm_mark),
        "draw draw_text " + at(x2 - 252, y2 - 68) + " \"\u00A9\"",
        "draw draw_set_font " + std::to_string(asset::fnt_mm_credits),
        "draw draw_text_transformed " + at(x2 - 166, y2 - 98) + " \"v1.0.46.0\" 0.9 0.9 0",
        "draw draw_text_transformed " + at(x2 - 151, y2 - 68) + " \"Dunmarrow\" 0.9 0.9 0",
        "draw draw_text_transformed " + at(x2 - 165, y2 - 38) + " \"" + MenuContent_Maker() + "\" 0.9 0.9 0",
        "draw draw_set_alpha 1"};
    // The shine is drawn only while it moves: at rest here (its first sweep starts 60 steps in at the earliest).
    menu.resize(std::min(menu.size(), expected.size()));
    EXPECT_EQ(menu, expected);
    // While the shine sweeps, it is drawn between the language back and the middle layers.
    CInstance* shine = One(asset::obj_arma_shine);
    game::SetAlarm(shine, 0, 1);
    K().Step(2);
    EXPECT_EQ(K().Var(shine, "speed"), 15);
    K().RecordDraws(true);
    K().ClearRecord();
    K().Step();
    K().RecordDraws(false);
    const std::vector<std::string> drawn = K().Lines("draw ");
    ASSERT_GE(drawn.size(), 4u);
    EXPECT_NE(drawn[2].find("draw draw_self"), std::string::npos) << drawn[2];
}

TEST_F(MainMenu, TheHeadTiltsAndComesToRestNearTheAnchor) {
    AtTheMenu(kEnglish);
    CInstance* head = One(asset::obj_mm_head);
    const double frame0 = K().Var(head, "image_index");
    K().Step();
    EXPECT_EQ(K().Var(head, "image_index"), 3) << "the first change one step after creation (was " << frame0 << ")";
    // A tilt: 167 steps to 25 degrees, then held; the way back takes 128.
    Until([&] { return K().Var(head, "mode") == 1; }, 300);
    int steps = 1;  // the step that starts the tilt tilts once
    while (K().Var(head, "mode") == 1 && steps < 400) K().Step(), ++steps;
    EXPECT_EQ(steps, 167);
    EXPECT_GE(K().Var(head, "image_angle"), 25);
    game::SetAlarm(head, 1, 1);  // the hold ends
    K().Step();
    ASSERT_EQ(K().Var(head, "mode"), 3);
    steps = 1;
    while (K().Var(head, "mode") == 3 && steps < 400) K().Step(), ++steps;
    EXPECT_EQ(steps, 128);
    CInstance* mm = Menu();
    const double base = K().Var(mm, "x") - (1.11 - K().Var(head, "image_xscale")) * 20;
    EXPECT_GE(K().Var(head, "x"), std::trunc(base));
    EXPECT_LE(K().Var(head, "x"), std::trunc(base + 12));
    EXPECT_GE(K().Var(head, "y"), K().Var(mm, "y") - 40);
    EXPECT_LE(K().Var(head, "y"), K().Var(mm, "y") + 30);
    EXPECT_EQ(K().Var(head, "angle_spd"), 0.3);
}

TEST_F(MainMenu, EnterBobsAndPulses) {
    const int start = AtTheMenu(kArabic);
    CInstance* enter = One(asset::obj_mm_enter);
    EXPECT_EQ(Str(enter, "txt"), "\u0644\uFEEE\uFEA7\u062F");
    EXPECT_EQ(std::string(text::enter[10]), "\u8FDB\u6765 ");
    K().Step(119);
    std::vector<int> pulses;
    for (const std::string& l : K().Lines("create obj_hint_novibrate")) pulses.push_back(std::stoi(l) - start);
    EXPECT_EQ(pulses, std::vector<int>{119});
    K().Step(119);
    pulses.clear();
    for (const std::string& l : K().Lines("create obj_hint_novibrate")) pulses.push_back(std::stoi(l) - start);
    EXPECT_EQ(pulses, (std::vector<int>{119, 238}));
    EXPECT_NEAR(K().Var(enter, "yy"), 0, 1e-6);
}

TEST_F(MainMenu, WithoutALanguageTheWordIsEnglish) {
    // A reset save sets the language back to none and goes to the menu.
    AtTheMenu(-1);
    CInstance* enter = One(asset::obj_mm_enter);
    EXPECT_EQ(Str(enter, "txt"), "Enter");
    EXPECT_EQ(K().Var(enter, "font"), asset::fnt_latin);
    K().Step(20);
}

TEST_F(MainMenu, EnterPressReleaseZoomsOutAndAPressDraggedOffIsUndone) {
    AtTheMenu(kEnglish, 1850, 780);
    K().Step(20);  // past the opening fade
    CInstance* enter = One(asset::obj_mm_enter);
    const double k = K().Var(Menu(), "image_xscale") - 0.9;
    const double x = K().Var(enter, "x"), y = K().Var(enter, "y");
    // Press, move off, release elsewhere: c3, nothing starts.
    double before = K().Var(enter, "scale");
    K().Press(0, x, y);
    K().Step();
    const int press = K().Steps();
    EXPECT_NEAR(K().Var(enter, "scale"), before - 0.25 - 0.25 * k, 0.0051);  // and a step of the bob
    EXPECT_EQ(Played(asset::snd_click_press, press), std::vector<int>{press});
    K().Move(0, x + 600, y + 200);
    K().Step();
    K().Release(0);
    K().Step();
    EXPECT_EQ(K().Var(enter, "clicked"), 0);
    EXPECT_EQ(Lines("sound", asset::snd_click_release, press).size(), 1u);  // c3 is the release click, higher
    EXPECT_EQ(Lines("sound", asset::snd_click_release, press)[0].args.back(), 1.4);
    EXPECT_TRUE(K().Instances(asset::obj_mm_zoom).empty());

    // Press and release on it: c2, the zoom, the song faded out over 2.75 s.
    K().Move(0, x, y);
    const int again = PressAt(x, y);
    K().Step();
    EXPECT_EQ(K().Var(enter, "clicked"), 2);
    EXPECT_EQ(K().Instances(asset::obj_mm_zoom).size(), 1u);
    EXPECT_EQ(Played(asset::snd_click_release, again + 1), std::vector<int>{again + 1});
    const std::vector<RecordLine> fade = Lines("gain", asset::snd_mm_song_en, again);
    ASSERT_EQ(fade.size(), 1u);
    EXPECT_EQ(fade[0].args, (std::vector<double>{asset::snd_mm_song_en, 0, 2750}));
    // Presses after that do nothing.
    PressAt(x, y);
    EXPECT_EQ(K().Instances(asset::obj_mm_zoom).size(), 1u);
}

TEST_F(MainMenu, EnterIgnoresPressesDuringTheOpeningFade) {
    AtTheMenu(kEnglish);
    ASSERT_FALSE(K().Instances(asset::obj_fade_out).empty());
    CInstance* enter = One(asset::obj_mm_enter);
    const int press = PressAt(K().Var(enter, "x"), K().Var(enter, "y"));
    EXPECT_EQ(K().Var(enter, "clicked"), 0);
    EXPECT_TRUE(Played(asset::snd_click_press, press).empty());
}

TEST_F(MainMenu, TheZoomClosesInAndFadesToTheBoardOnce) {
    AtTheMenu(kEnglish, 1600, 780);
    K().Step(20);
    ASSERT_NE(K().Create(asset::obj_mm_zoom, 0, 0, 0), nullptr);
    const int made = K().Steps();
    const double camera = K().CallReal("view_get_camera", {0});
    auto view = [&](const char* what) { return K().CallReal(what, {camera}); };
    const double x0 = view("camera_get_view_x"), y0 = view("camera_get_view_y");
    K().Step(5);
    EXPECT_EQ(view("camera_get_view_width"), 1600) << "still before its 6th step";
    K().Step();
    EXPECT_NEAR(view("camera_get_view_width"), 1600 * 0.995, 1e-3);
    EXPECT_NEAR(view("camera_get_view_height"), 780 * 0.995, 1e-3);
    EXPECT_NEAR(view("camera_get_view_x"), x0 + 1600 * 0.0025, 1e-3);
    EXPECT_NEAR(view("camera_get_view_y"), y0 + 780 * 0.0036, 1e-3);
    CInstance* cursor = One(asset::obj_cursor);
    EXPECT_NEAR(K().Var(cursor, "image_alpha"), 0.97, 1e-6);
    ASSERT_TRUE(K().Until("create obj_fade_in", 40));
    EXPECT_EQ(K().Steps(), made + 45);
    EXPECT_EQ(K().Global("loading_to"), 3);
}

TEST_F(MainMenu, TheZoomAsksForNoFadeWhenOneIsOn) {
    AtTheMenu(kEnglish);
    K().Step(20);
    K().ClearRecord();
    K().Create(asset::obj_mm_zoom, 0, 0, 0);
    K().Step(40);
    K().Call("script_execute", {K().CallReal("asset_get_index", {"scr_fade_in"}), 5});
    K().Step(10);
    EXPECT_EQ(K().Lines("create obj_fade_in").size(), 1u);
    EXPECT_EQ(K().Global("loading_to"), 5);
}

TEST_F(MainMenu, EnglishLyricsFollowTheSongPosition) {
    const std::vector<std::string>& lines = MenuContent_Lyrics(kLyricsEnglish);
    ASSERT_EQ(lines.size(), 19u);
    const int start = AtTheMenu(kEnglish);
    FollowSongBySteps();
    g_songStart = start + 10;
    ASSERT_TRUE(K().Until("create obj_mm_lyrics", 20));
    CInstance* lyrics = One(asset::obj_mm_lyrics);
    const double y2 = K().Global("y2");
    const double first = K().Var(lyrics, "yy");
    EXPECT_TRUE(first == y2 + 100 || first == y2 + 100 - 15) << first;
    EXPECT_EQ(Str(lyrics, "txt"), lines[0]);
    Until([&] { return K().Var(lyrics, "yy") == y2 - 60; }, 20);
    // Cue 1 in the first step at 4.42 s or later: the line drops 20 a step.
    Until([&] { return K().Var(lyrics, "dor") == 2; }, 400);
    EXPECT_EQ(K().Steps() - g_songStart, int(std::ceil(4.42 * 60)));
    const double top = K().Var(lyrics, "yy");
    K().Step();
    EXPECT_NEAR(K().Var(lyrics, "yy"), top + 20, 1e-9);
    // Cue 2 brings line 2 up from y2 + 60 in 8 steps.
    Until([&] { return K().Var(lyrics, "dor") == 3; }, 200);
    EXPECT_EQ(Str(lyrics, "txt"), lines[1]);
    int rise = 0;
    while (K().Var(lyrics, "yy") > y2 - 60 + 1e-9 && rise < 20) K().Step(), ++rise;
    EXPECT_EQ(rise, 8);
    // After the last cue (75.5 s) the line drops and the object goes.
    ASSERT_TRUE(K().Until("destroy obj_mm_lyrics", 80 * 60));
    EXPECT_GE(K().Steps() - g_songStart, int(75.5 * 60));
    EXPECT_LE(K().Steps() - g_songStart, int(75.5 * 60) + 12);
}

TEST_F(MainMenu, LyricSetsByLanguage) {
    // Japanese sings the English words in the Latin font.
    AtTheMenu(kJapanese);
    ASSERT_TRUE(K().Until("create obj_mm_lyrics", 20));
    CInstance* lyrics = One(asset::obj_mm_lyrics);
    EXPECT_EQ(K().Var(lyrics, "font"), asset::fnt_latin);
    EXPECT_EQ(K().Var(lyrics, "finish"), 38);
    EXPECT_EQ(Str(lyrics, "txt"), MenuContent_Lyrics(kLyricsEnglish).at(0));
    Restart();
    // Turkish: no line between 27.25 and 35.25 s.
    K().NullDevice(true);
    const int start = AtTheMenu(kTurkish);
    FollowSongBySteps();
    g_songStart = start + 10;
    ASSERT_TRUE(K().Until("create obj_mm_lyrics", 330));
    lyrics = One(asset::obj_mm_lyrics);
    EXPECT_EQ(K().Var(lyrics, "font"), asset::fnt_turkish);
    Until([&] { return K().Steps() - g_songStart >= int(27.3 * 60); }, 2000);
    EXPECT_EQ(K().Var(lyrics, "dor"), 16);
    K().Step(int(7.9 * 60));
    EXPECT_EQ(K().Var(lyrics, "dor"), 16);
    EXPECT_EQ(K().Var(lyrics, "show"), 0);
    K().Step(12);
    EXPECT_EQ(K().Var(lyrics, "dor"), 17);
}

TEST_F(MainMenu, TheLogoLeadsToTheMenuWhichLetsTheGameplaySoundsGo) {
    // A returning player: the saved language skips the flags.
    std::filesystem::create_directories(SaveFile().parent_path());
    std::ofstream(SaveFile()) << "[save]\nversion=1\nlang=5\n";
    BootTo(asset::room_logo);
    const int logo = K().Steps();
    LogGroups();
    Until([&] { return K().Room() == asset::room_mm; }, 400);
    const std::vector<std::string> fade = K().Lines("create obj_fade_in");
    ASSERT_FALSE(fade.empty());
    EXPECT_EQ(std::stoi(fade[0]), logo + 150);
    std::vector<std::string> unloads;
    for (const std::string& c : menus_test::CallLog())
        if (c.rfind("audio_group_unload", 0) == 0) unloads.push_back(c);
    EXPECT_EQ(unloads, (std::vector<std::string>{menus_test::Call("audio_group_unload", asset::ag_gameplay),
                                                 menus_test::Call("audio_group_unload", asset::ag_gameplay_german)}));
}

}  // namespace
}  // namespace VH_UNITY_ID
