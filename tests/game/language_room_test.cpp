// The language room and the per-language sound groups and fonts, played through the harness: the
// game booted from room 0, rooms reached through scr_fade_in, flags pressed through the input path.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "content/texts.h"
#include "tools/content/content_texts.h"
#include "runner/assets/font.h"
#include "runner/assets/font_table.h"
#include "tests/game/menus_fixture.h"

namespace VH_UNITY_ID {

namespace {

using menus_test::CallLog;
using menus_test::Call;

// The languages of the flags placed by creation codes 0..13, in the room's instance order.
constexpr double kPlacedFlags[14] = {5, 7, 9, 6, 1, 10, 11, 3, 0, 12, 4, 2, 8, 13};
// These numbers are the values of a flag's `flag` variable and of the global `lang`, and they
// index text::flag_label and text::flag_greeting. -1 stands for no language chosen.
constexpr double kArabic = 0, kEnglish = 1, kGerman = 5, kHindi = 8, kIndonesian = 13;

// The helpers find flags and buttons by language number rather than by instance position, so a
// test does not depend on the room's placing order.
class LanguageRoom : public MenusTest {
protected:
    // A language without a flag is recorded as a failure without stopping the test, and the caller
    // gets null.
    CInstance* Flag(double language) {
        for (CInstance* f : K().Instances(asset::obj_flag))
            if (K().Var(f, "flag") == language) return f;
        ADD_FAILURE() << "no flag " << language;
        return nullptr;
    }
    // Unlike Flag(), a missing button is not a failure here: null is a plain answer, and the test
    // decides whether it matters.
    CInstance* ButtonOf(double language) {
        for (CInstance* b : K().Instances(asset::obj_flag_button))
            if (K().Var(b, "flag") == language) return b;
        return nullptr;
    }
    // A first start at the flags, their buttons made.
    void AtTheFlags() {
        BootTo(asset::room_flags);
        // The buttons do not exist yet when the room opens; they come with the steps after it, so
        // a press straight after BootTo would find none.
        K().Step(2);
    }
    // Aims at the flag's resting place, since a pressed flag is moved up for a few steps (17.5 px
    // in the press's step). The result is the step of the press, from which the tests count sounds
    // and timers.
    int PressFlag(double language) {
        CInstance* f = Flag(language);
        return PressAt(K().Var(f, "xstart"), K().Var(f, "ystart"));
    }
};

// Each row compares the whole call log, so order and extra calls count too. With -1 or 2.5 the
// gameplay scripts touch just the shared group; the welcome groups have no shared one, so -1
// leaves that log empty.
TEST_F(LanguageRoom, ScriptsTakeTheLanguageInForceWithSeparateTests) {
    LogGroups();
    struct Case {
        const char* script;
        double lang;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"scr_load_ag_gameplay", kGerman,
         {Call("audio_group_load", asset::ag_gameplay), Call("audio_group_load", asset::ag_gameplay_german)}},
        {"scr_load_ag_gameplay", -1, {Call("audio_group_load", asset::ag_gameplay)}},
        {"scr_load_ag_gameplay", 2.5, {Call("audio_group_load", asset::ag_gameplay)}},
        {"scr_unload_ag_gameplay", kIndonesian,
         {Call("audio_group_unload", asset::ag_gameplay), Call("audio_group_unload", asset::ag_gameplay_indonesian)}},
        {"scr_unload_ag_welcome", kArabic, {Call("audio_group_unload", asset::ag_welcome_arabic)}},
        {"scr_unload_ag_welcome", -1, {}},
        {"scr_stop_ag_gameplay", kGerman,
         {Call("audio_group_stop_all", asset::ag_gameplay), Call("audio_stop_sound", asset::snd_fryer),
          Call("audio_stop_sound", asset::snd_stop_1), Call("audio_stop_sound", asset::snd_stop_2),
          Call("audio_stop_sound", asset::snd_stop_3), Call("audio_group_stop_all", asset::ag_gameplay_german)}},
    };
    for (const Case& c : cases) {
        K().SetGlobal("lang", c.lang);
        // The log carries over from row to row; without clearing it, the calls of the row before
        // would be compared as well.
        CallLog().clear();
        RunScript(c.script);
        EXPECT_EQ(CallLog(), c.calls) << c.script << " with lang " << c.lang;
    }
}

TEST_F(LanguageRoom, SetFontLeavesTheCallersFontOutsideTheLanguages) {
    K().Boot();
    CInstance* caller = K().Create(asset::obj_flag_txt, 0, 0, 0);
    ASSERT_NE(caller, nullptr);
    // All rows run on the same caller, so their order matters: 13 gives it fnt_latin, and -1 and
    // 14, outside 0..13, must find that font still there. A row put in front of those two would
    // change the font they have to expect.
    const std::pair<double, double> cases[] = {{0, asset::fnt_arabic},   {6, asset::fnt_latin},  {7, asset::fnt_turkish},
                                               {8, asset::fnt_hindi},    {12, asset::fnt_korean}, {13, asset::fnt_latin},
                                               {-1, asset::fnt_latin},   {14, asset::fnt_latin}};
    const double script = K().CallReal("asset_get_index", {"scr_set_font"});
    for (const auto& [lang, font] : cases) {
        K().SetGlobal("lang", lang);
        // The caller is passed as the instance the script runs on, because the result is read from
        // that instance's own `font`.
        K().Call("script_execute", {script}, caller);
        EXPECT_EQ(K().Var(caller, "font"), font) << "lang " << lang;
    }
}

TEST_F(LanguageRoom, AFirstStartOpensOnTheFlagsWithNothingChosen) {
    BootTo(asset::room_flags);
    std::vector<std::string> rooms = K().Lines(" room ");
    ASSERT_GE(rooms.size(), 2u);
    // The last room line is the flags room itself, so the one before it tells which room the game
    // came through.
    EXPECT_NE(rooms[rooms.size() - 2].find("room 5"), std::string::npos) << "not through the loading room";
    EXPECT_TRUE(K().CallReal("audio_group_is_loaded", {double(asset::ag_flags)}));
    EXPECT_EQ(K().Global("flags_after_goto"), 1);
    EXPECT_EQ(K().Global("lang"), -1);

    const std::vector<CInstance*> flags = K().Instances(asset::obj_flag);
    ASSERT_EQ(flags.size(), 14u);
    for (size_t k = 0; k < flags.size(); ++k) EXPECT_EQ(K().Var(flags[k], "flag"), kPlacedFlags[k]) << "instance " << k;
    // Checked before the first step on purpose: the flags stand at once, while their buttons are
    // made in the step that follows.
    EXPECT_TRUE(K().Instances(asset::obj_flag_button).empty());

    K().Step();
    for (CInstance* f : flags) {
        const double language = K().Var(f, "flag");
        EXPECT_EQ(K().Var(f, "image_index"), language);
        EXPECT_TRUE(K().Var(f, "visible"));
        EXPECT_EQ(Str(f, "txt"), std::string(text::flag_label[size_t(language)]));
        EXPECT_EQ(K().Var(f, "txt_angle"), 30);
        CInstance* b = ButtonOf(language);
        ASSERT_NE(b, nullptr) << "no button for " << language;
        EXPECT_EQ(K().Var(b, "x"), K().Var(f, "x"));
        EXPECT_EQ(K().Var(b, "y"), K().Var(f, "y"));
        // A lower depth is drawn in front, so the button lies just over its own flag.
        EXPECT_EQ(K().Var(b, "depth"), K().Var(f, "depth") - 1);
        EXPECT_NEAR(K().Var(b, "image_xscale"), 1.4, 1e-6);
        EXPECT_NEAR(K().Var(b, "image_yscale"), 1.4, 1e-6);
    }
    // The greeting's instance is there from the start but hidden; a press on a flag is what shows
    // it.
    EXPECT_FALSE(K().Var(One(asset::obj_flag_txt), "visible"));
    EXPECT_TRUE(K().Instances(asset::obj_flag_next).empty());
}

TEST_F(LanguageRoom, LabelsAndGreetingsByLanguage) {
    // The table's texts; the Arabic ones are stored joined, in drawing order.
    const char* labels[] = {"\uFEF2\uFE91\uFEAE\uFECB", "English", "Español", "Français", "Português", "Deutsch",
                            "Italiano", "Türkçe", "हिन्दी", "Русский", "中文", "日本語", "한국어", "Bahasa"};
    const char* greetings[] = {
        "!\uFEF2\uFE91\uFEAE\uFECB \uFEF2\uFEDC\uFEA4\uFEE7 \uFE8E\uFEE8\uFEF4\uFEE0\uFEA7",
        "Let's speak English!", "Hablemos español!", "Parlons français!", "Vamos falar português!",
        "Lass uns Deutsch sprechen!", "Parliamo italiano!", "Türkçe konuşalım!", "आइए हिंदी बोलें!",
        "Давайте говорить по-русски!", "让我们说中文！", "日本語を話しましょう！", "한국어로 말합시다!",
        "Mari berbicara Bahasa Indonesia!"};
    // Hindi is stored as its shaped glyphs: its lines in reading order are the ones the texts keep.
    const TextTables texts = ContentTexts_Read(VH_CONTENT_DIR);
    // `key` and `lines` must name the same table: for the shaped language the line comes from the
    // content folder's logical text under `key`, for the others from `lines` at n.
    const auto stored = [&](const char* key, const text::Lines& lines, size_t n) {
        return int(n) == texts.shaped.language ? texts.shaped.logical.at(key) : std::string(lines[n]);
    };
    for (size_t n = 0; n < 14; ++n) {
        EXPECT_EQ(stored("flag_label", text::flag_label, n), labels[n]) << n;
        EXPECT_EQ(stored("flag_greeting", text::flag_greeting, n), greetings[n]) << n;
    }
}

// Follows one press through time, counted from its step s: the flag jumps and shrinks back by s +
// 7, the release click sounds at s + 7 and the greeting at s + 12, while the label turns.
TEST_F(LanguageRoom, APressChoosesAtOnceThenClicksGreetsAndTurnsTheLabelUp) {
    AtTheFlags();
    CInstance* english = Flag(kEnglish);
    const double ystart = K().Var(english, "ystart");
    const int s = PressFlag(kEnglish);
    EXPECT_EQ(K().Global("lang"), kEnglish);
    EXPECT_NEAR(K().Var(english, "image_xscale"), 1.21, 1e-6);
    EXPECT_NEAR(K().Var(english, "y"), ystart - 17.5, 1e-4);
    EXPECT_EQ(K().Var(english, "sprite_index"), asset::spr_flag_selected);

    K().Step(7);
    EXPECT_NEAR(K().Var(english, "image_xscale"), 1, 1e-5);
    EXPECT_NEAR(K().Var(english, "y"), ystart, 1e-4);
    // The label then turns 16.5 a step, 20 steps, and rests upright.
    double angle = K().Var(english, "txt_angle");
    // The first turn may already have happened within the seven steps above. It is then counted
    // here, so that the total stays 20 either way: (360 - 30) / 16.5 = 20.
    int turns = angle > 30 ? 1 : 0;
    // The limit on turns ends the loop when the label never gets upright, and the small tolerance
    // keeps rounding in the summed angle from asking for one turn more.
    while (angle < 360 - 1e-9 && turns <= 21) {
        K().Step();
        const double next = K().Var(english, "txt_angle");
        ASSERT_NEAR(next - angle, 16.5, 1e-9) << "turn " << turns;
        angle = next, ++turns;
    }
    EXPECT_EQ(turns, 20);
    // Extra steps show that the turning has stopped: one more turn would read 376.5.
    K().Step(3);
    EXPECT_NEAR(K().Var(english, "txt_angle"), 360, 1e-9);
    EXPECT_NEAR(K().Var(english, "txt_x"), 0, 1e-9);
    EXPECT_NEAR(K().Var(english, "txt_y"), -45, 1e-9);
    EXPECT_NEAR(K().Var(english, "txt_xscale"), 1.4, 1e-9);
    EXPECT_NEAR(K().Var(english, "txt_yscale"), 1.5, 1e-9);

    EXPECT_EQ(Played(asset::snd_click_press, s), std::vector<int>{s});
    const std::vector<RecordLine> release = Lines("sound", asset::snd_click_release, s);
    ASSERT_EQ(release.size(), 1u);
    EXPECT_EQ(release[0].step, s + 7);
    // The full argument list is compared, so a change of priority, gain or any other value handed
    // to the sound call fails here as well.
    EXPECT_EQ(release[0].args, (std::vector<double>{double(asset::snd_click_release), 1, 0, 1, 0, 0.7}));
    const std::vector<RecordLine> greeting = Lines("sound", asset::snd_lets_1, s);
    ASSERT_EQ(greeting.size(), 1u);
    EXPECT_EQ(greeting[0].step, s + 12);
    EXPECT_EQ(greeting[0].args, (std::vector<double>{double(asset::snd_lets_1), 2, 0, 1}));
}

// Sounds still to come belong to the latest press, so a second press replaces them; the press
// click itself sounds at once and therefore stays for both.
TEST_F(LanguageRoom, ASecondPressCancelsTheFirstSoundsAndSendsItsLabelBack) {
    AtTheFlags();
    K().SetGlobal("vol1", 0.5);
    // Soon after: the first press's release click and greeting never come.
    const int s1 = PressFlag(kEnglish);
    // Four steps is short of the first press's release click, due 7 steps after it, and of its
    // greeting, due after 12, so both are still pending when the second press comes.
    K().Step(4);
    const int s2 = PressFlag(kGerman);
    K().Step(20);
    EXPECT_TRUE(Played(asset::snd_lets_1).empty());
    EXPECT_EQ(Played(asset::snd_click_release, s1), std::vector<int>{s2 + 7});
    const std::vector<RecordLine> greeting = Lines("sound", asset::snd_lets_5);
    ASSERT_EQ(greeting.size(), 1u);
    EXPECT_EQ(greeting[0].step, s2 + 12);
    // The greeting's last argument follows the global `vol1`, set to 0.5 above.
    EXPECT_EQ(greeting[0].args.back(), 0.5);
    EXPECT_EQ(Played(asset::snd_click_press), (std::vector<int>{s1, s2}));

    // Later: German upright by then, it turns back from 360 to 30 in 20 steps.
    K().Step(40 - 21);
    CInstance* german = Flag(kGerman);
    EXPECT_NEAR(K().Var(german, "txt_angle"), 360, 1e-9);
    PressFlag(kArabic);
    EXPECT_EQ(K().Var(german, "sprite_index"), asset::spr_flag);
    int steps = 1;  // the press's own step turns it first
    // The way back has the same stride, 330 / 16.5 = 20 steps. The bound of 25 ends the loop if
    // the label never gets back to 30.
    for (; steps < 25 && K().Var(german, "txt_angle") > 30 + 1e-9; ++steps) K().Step();
    EXPECT_EQ(steps, 20);
    EXPECT_NEAR(K().Var(german, "txt_x"), 44, 1e-9);
    EXPECT_NEAR(K().Var(german, "txt_y"), 25, 1e-9);
    EXPECT_NEAR(K().Var(german, "txt_xscale"), 0.9, 1e-9);
    EXPECT_EQ(K().Global("lang"), kArabic);
}

TEST_F(LanguageRoom, TheGreetingIsDrawnInTheLanguageAndBounces) {
    AtTheFlags();
    struct Case {
        double language;
        double y;
        double xscale;
        // Arabic is lifted from 737 to 701 and Hindi from 740 to 731, while the other two fit as
        // they are. The lift is in the drawing alone: txt_y still bounces around `y`.
        double drawnY;  // the line's whole height kept above the view's bottom (780)
    };
    const Case cases[] = {
        {kEnglish, 720, 2, 720}, {kArabic, 737, 2, 701}, {kHindi, 740, 2, 731}, {kIndonesian, 720, 1.8, 720}};
    CInstance* txt = One(asset::obj_flag_txt);
    for (const Case& c : cases) {
        K().RecordDraws(true);
        // Drops what was recorded before the press, so the single line looked for below can come
        // from this press alone.
        K().ClearRecord();
        PressFlag(c.language);
        K().RecordDraws(false);
        EXPECT_TRUE(K().Var(txt, "visible"));
        EXPECT_EQ(K().Var(txt, "font"), K().Var(Flag(c.language), "font"));
        // A stream writes 720 and 1.8 in the short form that the record line has; std::to_string
        // would write 720.000000 and match nothing.
        std::ostringstream drawn;
        drawn << "draw draw_text_transformed 800 " << c.drawnY << " \"" << text::flag_greeting[size_t(c.language)] << "\" "
              << c.xscale << " 2 0";
        EXPECT_EQ(K().Lines(drawn.str()).size(), 1u) << drawn.str();
        // Up 20 in 5 steps, back in 5, then resting.
        std::vector<double> ys;
        for (int n = 0; n < 11; ++n) {
            K().Step();
            ys.push_back(K().Var(txt, "txt_y") - c.y);
        }
        EXPECT_EQ(ys, (std::vector<double>{-4, -8, -12, -16, -20, -16, -12, -8, -4, 0, 0})) << c.language;
        // At rest again before the next language is pressed, so each row starts its bounce from
        // the beginning.
        EXPECT_EQ(K().Var(txt, "mode"), 0);
    }
}

// The continue button comes 55 steps after the latest press. Pressing it saves the language and
// removes the flags' buttons at once; then follow the release click, the fade and the logo room.
TEST_F(LanguageRoom, ContinueSavesTheChoiceAndLeavesForTheLogo) {
    AtTheFlags();
    const int s = PressFlag(kEnglish);
    K().Step(5);
    const int last = PressFlag(kEnglish);
    ASSERT_TRUE(K().Until("create obj_flag_next", 60));
    EXPECT_EQ(K().Steps(), last + 55) << "55 steps after the last press, not the first (" << s << ")";
    CInstance* next = One(asset::obj_flag_next);
    EXPECT_EQ(K().Var(next, "xstart"), 1335);
    EXPECT_EQ(K().Var(next, "ystart"), 750);
    // A press during the entrance does nothing.
    K().Step(3);
    // Pressed where the button is at this moment, so the press would hit it; it is `clickable`,
    // still 0, that turns it away.
    PressAt(K().Var(next, "x"), K().Var(next, "y"));
    // Counting from last + 1 leaves out the click of the flag press at `last`.
    EXPECT_EQ(Played(asset::snd_click_press, last + 1).size(), 0u);
    EXPECT_EQ(K().Var(next, "clickable"), 0);
    K().Step(8);
    EXPECT_EQ(K().Var(next, "clickable"), 1);
    EXPECT_NEAR(K().Var(next, "x"), 1335 + 120, 1e-4);
    EXPECT_NEAR(K().Var(next, "y"), 750, 1e-4);

    const int press = PressAt(K().Var(next, "x"), K().Var(next, "y"));
    EXPECT_EQ(Played(asset::snd_click_press, press), std::vector<int>{press});
    EXPECT_TRUE(K().Instances(asset::obj_flag_button).empty());
    // Read with no step in between, so the choice has to be on disk by the end of the press's own
    // step.
    std::ifstream saved(SaveFile());
    std::stringstream content;
    content << saved.rdbuf();
    // The line breaks on both sides make the match exact: lang=10 or a longer key ending in "lang"
    // would not pass.
    EXPECT_NE(content.str().find("\nlang=1\n"), std::string::npos) << content.str();
    // Flags no longer answer.
    PressFlag(kGerman);
    EXPECT_EQ(K().Global("lang"), kEnglish);

    ASSERT_TRUE(K().Until("create obj_fade_in", 60));
    // Regrown in 10 steps; its last step sets the 20-step alarm, which counts its first step down in
    // that same step, as alarms set by an earlier alarm do.
    EXPECT_EQ(K().Steps(), press + 10 + 19);
    EXPECT_EQ(Played(asset::snd_click_release, press), std::vector<int>{press + 6});
    Until([&] { return K().Room() == asset::room_logo; }, 100);
    EXPECT_FALSE(K().CallReal("audio_group_is_loaded", {double(asset::ag_flags)}));
}

// The view size is changed after the room has opened, so the button's place has to be worked out
// later than that. Against 1600 x 780 the view gains 320 and 300, and the button is expected 128
// further right and 60 lower.
TEST_F(LanguageRoom, ContinueFollowsAWideAndTallView) {
    AtTheFlags();
    K().SetGlobal("width", 1920);
    K().SetGlobal("height", 1080);
    PressFlag(kEnglish);
    ASSERT_TRUE(K().Until("create obj_flag_next", 60));
    CInstance* next = One(asset::obj_flag_next);
    // Read right as the button is made, before its entrance moves it.
    EXPECT_EQ(K().Var(next, "x"), 1335 + 128);
    EXPECT_EQ(K().Var(next, "y"), 750 + 60);
}

TEST_F(LanguageRoom, ComingFromTheBoardLetsTheOldLanguageGo) {
    BootTo(asset::room_flags);
    K().SetGlobal("flags_after_goto", 3);
    K().SetGlobal("day", 1);
    K().SetGlobal("lang", kGerman);
    RunScript("scr_load_ag_gameplay");
    LogGroups();
    Goto(0, asset::room_flags);
    // The fade lets the greetings go on the way out; the room the gameplay groups of the language in force.
    const std::vector<std::string> expected = {Call("audio_group_unload", asset::ag_flags),
                                               Call("audio_group_unload", asset::ag_gameplay),
                                               Call("audio_group_unload", asset::ag_gameplay_german),
                                               "texturegroup_load tg_board"};
    std::vector<std::string> calls;
    // Other logged calls are left out, but the kept ones stay in the order they were made, and
    // that order is part of the check.
    for (const std::string& c : CallLog())
        if (c.rfind("audio_group_unload", 0) == 0 || c.rfind("texturegroup_load", 0) == 0) calls.push_back(c);
    EXPECT_EQ(calls, expected);
    // Nothing chosen, no text, when the room opens again.
    K().Step(2);
    EXPECT_FALSE(K().Var(One(asset::obj_flag_txt), "visible"));
    for (CInstance* f : K().Instances(asset::obj_flag)) EXPECT_EQ(K().Var(f, "sprite_index"), asset::spr_flag);
}

TEST_F(LanguageRoom, TheLanguageFontsKeepTheirShadowAfterTheRoom) {
    AtTheFlags();
    Goto(1, asset::room_logo);  // a room that gives no font effects of its own
    for (int font : {asset::fnt_arabic, asset::fnt_latin, asset::fnt_turkish, asset::fnt_hindi, asset::fnt_russian,
                     asset::fnt_chinese, asset::fnt_japanese, asset::fnt_korean}) {
        // The effects are read from the font table after the room has changed, which shows that
        // they stay with the font and do not end with the room that set them.
        const FontEffects& e = Font_Get(font)->effects;
        EXPECT_TRUE(e.enabled && e.dropShadowEnabled) << font;
        EXPECT_EQ(e.dropShadowSoftness, 10) << font;
        EXPECT_EQ(e.dropShadowOffsetX, 4) << font;
        EXPECT_EQ(e.dropShadowOffsetY, 4) << font;
        EXPECT_FLOAT_EQ(e.dropShadowAlpha, 0.75f) << font;
    }
}

// The rows differ from the first in one condition each: 1600 is exactly the layout's width and so
// not wider, and platform 0 is wide enough but the wrong platform.
TEST_F(LanguageRoom, TheWideEdgesAreCopiedOnlyOnPlatformTwoWiderThanTheLayout) {
    struct Case {
        double platform, width;
        bool copied;
    };
    for (const Case c : {Case{2, 1601, true}, Case{2, 1600, false}, Case{0, 1601, false}}) {
        K().NullDevice(true);
        BootTo(asset::room_flags);
        K().SetGlobal("thisisos", c.platform);
        K().SetGlobal("width", c.width);
        K().SetGlobal("x1", 0);
        K().SetGlobal("x2", 1600);
        // Values that differ from x1 and x2, so that a copy can be told from edges left alone.
        K().SetGlobal("xx1", -7);
        K().SetGlobal("xx2", 1607);
        // The room was first opened with the old globals; it has to open again to act on the ones
        // set here.
        Goto(0, asset::room_flags);
        EXPECT_EQ(K().Global("x1"), c.copied ? -7 : 0) << c.platform << " " << c.width;
        EXPECT_EQ(K().Global("x2"), c.copied ? 1607 : 1600) << c.platform << " " << c.width;
        // Each row gets a fresh harness, so edges copied in one row cannot reach the next. The
        // row's runtime errors are checked here too.
        Restart();
    }
}

TEST_F(LanguageRoom, AMissingGreetingPlaysNothingAndSaysSoOnce) {
    AtTheFlags();
    for (int round = 0; round < 2; ++round) {
        const int s = PressFlag(kEnglish);
        // A language the data file has no greeting for.
        K().SetGlobal("lang", 14);
        K().Step(13);
        EXPECT_TRUE(Played(asset::snd_lets_1, s).empty());
    }
    // Two rounds miss the greeting, yet one line is recorded; and it is a note in the record, not
    // a runtime error.
    EXPECT_EQ(K().Lines("greeting missing").size(), 1u);
    EXPECT_TRUE(K().Errors().empty());
}

TEST_F(LanguageRoom, ASavedLanguageThatIsNoLanguageStartsAtTheFlags) {
    // No harness has run yet, so the save folder has to be made here before the file can be
    // written.
    std::filesystem::create_directories(SaveFile().parent_path());
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // game boots and reads it.
    std::ofstream(SaveFile()) << "[save]\nversion=1\nlang=2.5\nday=4\n";
    BootTo(asset::room_flags);
    EXPECT_EQ(K().Global("lang"), -1);
    // Just the bad value is dropped: the day from the same file is kept, and a single line reports
    // the rejected one.
    EXPECT_EQ(K().Global("day"), 4);
    EXPECT_EQ(K().Lines("save value").size(), 1u);
}

}  // namespace
}  // namespace VH_UNITY_ID
