// The board's home, play and shop buttons pressed through the input path: the press refusals, the
// pressed looks, sliding off, and the ways out of the board with their sounds and fades.
#include "game/board/board_button.h"
#include "tests/game/board_fixture.h"

namespace VH_UNITY_ID {

namespace {
using namespace board_test;

// Drives the board's buttons with simulated pointer presses and reads the outcome from instance
// variables, globals and the fixture's record of sounds, gains, creations and draws. A test enters
// the board, clears the record, presses or releases, and runs a step so that the input is handled
// before anything is checked. Since the record keeps growing, ClearRecord marks where the counted
// events begin. Step numbers in the record are compared with K().Steps() to pin down delays.
// BoardNotice reuses these helpers with the platform flag set before the board is entered.
class BoardButtons : public Board {
protected:
    // Sounds played from now on, by sound index.
    std::vector<double> Sounds() {
        // The first argument of a recorded sound line is the sound's index. The order of the
        // record is kept, so comparing whole lists checks both which sounds played and in what
        // sequence.
        std::vector<double> out;
        for (const std::string& l : K().Lines(" sound ")) out.push_back(ParseRecordLine(l).args[0]);
        return out;
    }
    // The point is the button's own position plus an offset, read at the moment of the press, so
    // it follows a button that the view has moved. The press takes effect in the step that
    // follows.
    void PressAt(CInstance* i, double dx = 0, double dy = 0) {
        K().Press(0, V(i, "x") + dx, V(i, "y") + dy);
        K().Step();
    }
    void ReleaseHere() {
        K().Release(0);
        K().Step();
    }
    double LoadingTo() { return K().Global("loading_to"); }
    // The arguments of the frame's draw_sprite_ext of a sprite: sprite, frame, x, y, scales, ...
    static std::vector<double> SpriteDraw(const std::vector<std::string>& frame, double sprite) {
        for (const std::string& l : frame) {
            const size_t at = l.find("draw_sprite_ext ");
            if (at == std::string::npos) continue;
            // The name with its trailing space is 16 characters long, so reading starts at the
            // first argument and stops at the first word that is not a number. The result is empty
            // if the sprite was not drawn, so callers assert the size before indexing: 3 is y and
            // 4 the horizontal scale.
            std::istringstream in(l.substr(at + 16));
            std::vector<double> a;
            for (double v; in >> v;) a.push_back(v);
            if (!a.empty() && a[0] == sprite) return a;
        }
        return {};
    }
};

TEST_F(BoardButtons, HomeTiltsSpringsBackAndThenFadesToTheMenu) {
    Enter();
    K().Step(12);  // the loop has started
    CInstance* home = One(asset::obj_board_home);
    CInstance* play = One(asset::obj_board_play);
    ASSERT_TRUE(home && play);
    K().ClearRecord();
    PressAt(home);
    EXPECT_EQ(V(home, "clicked"), 1);
    EXPECT_EQ(V(home, "scale"), 0.85);
    EXPECT_EQ(V(home, "angle"), 15);
    EXPECT_EQ(Sounds(), std::vector<double>{double(asset::snd_click_press)});
    // Held: play refuses, silently.
    K().Press(1, V(play, "x"), V(play, "y"));
    K().Step();
    K().Release(1);
    K().Step();
    EXPECT_EQ(V(play, "clicked"), 0);
    EXPECT_EQ(Sounds().size(), 1u);

    K().ClearRecord();
    // The release is handled in the next step, so that step's number is taken beforehand and the
    // delay of the fade is counted from it.
    const int released = K().Steps() + 1;
    ReleaseHere();
    EXPECT_EQ(V(home, "clicked"), 2);
    EXPECT_EQ(V(home, "scale"), 1);
    EXPECT_EQ(Sounds(), std::vector<double>{double(asset::snd_click_release)});
    ASSERT_EQ(K().Lines(" gain ").size(), 1u);
    // The loop's gain goes to 0 over 1000 milliseconds, so the music fades out instead of being
    // cut.
    EXPECT_NE(K().Lines(" gain ")[0].find(" gain " + std::to_string(asset::snd_board_loop) + " 0 1000"),
              std::string::npos);
    EXPECT_EQ(V(home, "angle"), 12) << "the first spring-back comes in the release's step";
    // The angle falls by 3 a step on average: 15 becomes 12 in the release's own step, and four
    // more steps bring it to 0.
    K().Step(4);
    EXPECT_EQ(V(home, "angle"), 0);
    // Leaving: a second press anywhere is refused.
    PressAt(play);
    ReleaseHere();
    EXPECT_EQ(Sounds().size(), 1u);
    K().Step(10);
    const std::vector<std::string> fade = K().Lines(" create obj_fade_in ");
    ASSERT_EQ(fade.size(), 1u);
    // The fade comes 10 steps after the release: a release in step 30 gives a fade in step 40. The
    // refused press and release on play use two of those steps without delaying it.
    EXPECT_EQ(ParseRecordLine(fade[0]).step, released + 4 + 6);
    EXPECT_EQ(LoadingTo(), 2) << "the main menu";
}

TEST_F(BoardButtons, TheSaveResetQuestionKeepsTheBoard) {
    Enter();
    // The question is placed far outside the view so that it cannot lie over a button. It is the
    // showing_question flag that holds the board, and home still gives its press sound although it
    // does not leave.
    CInstance* question = K().Create(asset::obj_save_reset, -500, -500, 0);
    ASSERT_NE(question, nullptr);
    K().SetVar(question, "showing_question", 1);
    CInstance* home = One(asset::obj_board_home);
    K().ClearRecord();
    PressAt(home);
    ReleaseHere();
    EXPECT_EQ(V(home, "clicked"), 0);
    EXPECT_EQ(Sounds(), (std::vector<double>{double(asset::snd_click_press), double(asset::snd_click_release)}))
        << "the leave sound, not the release click";
    EXPECT_EQ(ParseRecordLine(K().Lines(" sound ")[1]).args.size(), 6u) << "c3 plays at its pitch";
    for (int object : {asset::obj_board_play, asset::obj_board_shop}) {
        CInstance* b = One(object);
        PressAt(b);
        ReleaseHere();
        EXPECT_EQ(V(b, "clicked"), 0);
    }
    // Home's fade normally comes 10 steps after its release, so 30 steps leave room for a delayed
    // one to show up.
    K().Step(30);
    EXPECT_TRUE(K().Instances(asset::obj_fade_in).empty()) << "the board stays";
    // The second argument of a gain line is the target volume. Other gain changes are allowed
    // here; one towards 0 would mean that the board is being left.
    for (const std::string& l : K().Lines(" gain "))
        EXPECT_NE(ParseRecordLine(l).args[1], 0) << "the loop is not faded out: " << l;
}

TEST_F(BoardButtons, AnEditedBalanceIsReportedAndKept) {
    Boot();
    K().SetGlobal("day", 3);  // two days played
    // The limit for two played days is 10000 inclusive: that balance passes without a line, and
    // one coin more is reported once. The balance is set before Enter because the check is seen on
    // entering the board.
    K().SetGlobal("coins", 10000);
    Enter();
    EXPECT_TRUE(K().Lines("debug balance").empty()) << "what two days can pay";
    K().SetGlobal("coins", 10001);
    Enter();
    EXPECT_EQ(K().Lines("debug balance").size(), 1u);
    EXPECT_EQ(K().Global("coins"), 10001) << "nothing is changed on a guess";
}

TEST_F(BoardButtons, SlidingOffCancelsAndAReleaseElsewhereDoesNothing) {
    Enter();
    for (int object : {asset::obj_board_home, asset::obj_board_play, asset::obj_board_shop}) {
        CInstance* b = One(object);
        ASSERT_NE(b, nullptr);
        K().ClearRecord();
        PressAt(b);
        ASSERT_EQ(V(b, "clicked"), 1) << object;
        // The pointer moves to the corner, off the button, while still held. The release then
        // happens there and must not count as a click on the button.
        K().Move(0, 5, 5);
        K().Step();
        ReleaseHere();
        EXPECT_EQ(V(b, "clicked"), 0);
        EXPECT_EQ(Sounds(), (std::vector<double>{double(asset::snd_click_press), double(asset::snd_click_release)}))
            << "the press click, then the leave sound";
        EXPECT_TRUE(K().Lines(" gain ").empty());
        // Home starts its fade 10 steps after an accepted release, so checking at once would
        // overlook a fade still waiting. The same board serves the three buttons, so each round
        // must also leave it unpressed.
        K().Step(20);
        EXPECT_TRUE(K().Instances(asset::obj_fade_in).empty());
        if (object == asset::obj_board_home) {
            EXPECT_EQ(V(b, "scale"), 1);
        }
        if (object == asset::obj_board_shop) {
            EXPECT_EQ(V(b, "yy"), 0);
        }
    }
}

TEST_F(BoardButtons, PressesAreRefusedWhileSomethingElseRuns) {
    Enter();
    CInstance* home = One(asset::obj_board_home);
    CInstance* play = One(asset::obj_board_play);
    CInstance* shop = One(asset::obj_board_shop);
    ASSERT_TRUE(home && play && shop);
    struct Case {
        int blocker;
        std::vector<CInstance*> refused, taken;
    };
    // The blockers differ by button: a fade-out stops play and shop but not home, the zoom stops
    // home alone, and the coins stop all three. Listing the accepted presses too shows that a
    // blocker refuses no more than it should.
    const Case cases[] = {{asset::obj_fade_out, {play, shop}, {home}},
                          {asset::obj_mm_zoom, {home}, {play, shop}},
                          {asset::obj_rate_coins, {home, play, shop}, {}}};
    for (const Case& c : cases) {
        CInstance* blocker = K().Create(c.blocker, -500, -500, 0);
        ASSERT_NE(blocker, nullptr);
        for (CInstance* b : c.refused) {
            K().ClearRecord();
            PressAt(b);
            EXPECT_EQ(V(b, "clicked"), 0) << c.blocker;
            EXPECT_TRUE(Sounds().empty()) << c.blocker;
            ReleaseHere();
        }
        for (CInstance* b : c.taken) {
            PressAt(b);
            EXPECT_EQ(V(b, "clicked"), 1) << c.blocker;
            // An accepted press is slid off before the release, so the button is let go without
            // leaving the board and the next case starts from the same state.
            K().Move(0, 5, 5);
            K().Step();
            ReleaseHere();
        }
        // The blocker is removed, and a step run, before the next case, so that a refusal there
        // can be laid to that case's blocker alone.
        K().Call("instance_destroy", {double(blocker->id)});
        K().Step();
    }
    // A settings slider over the play button takes the press.
    CInstance* slider = K().Create(asset::obj_settings_sound, V(play, "x"), V(play, "y"), -10);
    ASSERT_NE(slider, nullptr);
    K().SetVar(slider, "sprite_index", asset::spr_board_play);  // the stand-in slider has no picture
    K().SetVar(slider, "image_xscale", 20);
    K().SetVar(slider, "image_yscale", 20);
    K().ClearRecord();
    PressAt(play);
    EXPECT_EQ(V(play, "clicked"), 0);
    ReleaseHere();
    K().Call("instance_destroy", {double(slider->id)});
    // A room change under way refuses them all.
    K().Create(asset::obj_fade_in, 0, 0, 0);
    K().ClearRecord();
    for (CInstance* b : {home, play, shop}) {
        PressAt(b);
        ReleaseHere();
    }
    EXPECT_TRUE(Sounds().empty());
}

TEST_F(BoardButtons, PlayGlowsAndStartsTheDay) {
    Boot();
    View(1828, 900);  // the board and its buttons at scale 1
    Enter();
    CInstance* play = One(asset::obj_board_play);
    ASSERT_NE(play, nullptr);
    EXPECT_TRUE(Near(V(play, "glow_scale"), 1.05, 1e-5));
    // It shrinks first, a sweep of 45 steps to 0.75, then swells again.
    K().Step(45);
    EXPECT_TRUE(Near(V(play, "glow_scale"), 0.75, 1e-5)) << V(play, "glow_scale");
    EXPECT_EQ(V(play, "glow_mode"), 1);
    K().Step(45);
    EXPECT_TRUE(Near(V(play, "glow_scale"), 1.05, 1e-5));
    // The frame is taken before glow_scale is read, so the label is compared with the value it was
    // drawn from. At the top of the glow, 1.05, the label's scale is 1 + (1.05 - 0.75) / 2 = 1.15;
    // at the bottom it is 1.
    const std::vector<double> label = SpriteDraw(Frame(), V(play, "txt"));
    ASSERT_GE(label.size(), 5u);
    EXPECT_TRUE(Near(label[4], 1 + (V(play, "glow_scale") - 0.75) / 2, 1e-5)) << "the label swells with the glow";

    K().Step(30);
    K().ClearRecord();
    PressAt(play);
    ReleaseHere();
    EXPECT_EQ(Sounds(), (std::vector<double>{double(asset::snd_click_press), double(asset::snd_click_release)}));
    ASSERT_EQ(K().Lines(" gain ").size(), 1u);
    EXPECT_NE(K().Lines(" gain ")[0].find(" 0 2000"), std::string::npos);
    // Play creates its fade in the release's step, unlike home, which waits 10 steps, and its
    // music takes 2000 milliseconds to fade where home's takes 1000.
    EXPECT_EQ(K().Instances(asset::obj_fade_in).size(), 1u);
    EXPECT_EQ(LoadingTo(), 4) << "the kitchen";
    // The room changes some steps after the fade begins. The wait is capped at 300 steps so that a
    // change that does not come fails the check below instead of looping forever.
    for (int n = 0; n < 300 && K().Room() != asset::room_game; ++n) K().Step();
    EXPECT_EQ(K().Room(), asset::room_game);
}

TEST_F(BoardButtons, ShopInvitesTheFirstPurchaseAndOpensTheShop) {
    Boot();
    // The invitation begins at exactly 150 coins: 149 gives no ring and 150 gives two.
    for (const auto& [coins, rings] : std::vector<std::pair<double, size_t>>{{149, 0}, {150, 2}}) {
        K().SetGlobal("coins", coins);
        Enter();
        K().ClearRecord();
        K().Step(38);
        EXPECT_TRUE(K().Lines(" create obj_circle_hint ").empty());
        // The first wait ends at step 38 with nothing made yet. These 47 steps reach step 85 after
        // entering, just enough for the rings of steps 40 and 85, which lie 45 apart.
        K().Step(2 + 45);
        const std::vector<std::string> made = K().Lines(" create obj_circle_hint ");
        ASSERT_EQ(made.size(), rings) << coins;
        if (rings) {
            EXPECT_EQ(ParseRecordLine(made[0]).step, m_entered + 40);
            EXPECT_EQ(ParseRecordLine(made[1]).step, m_entered + 85);
            EXPECT_EQ(ParseRecordLine(made[0]).args[4], -20) << "depth";
        }
    }
    View(1828, 900);
    Enter();
    K().Step(5);  // the room's camera is in place from its first drawn frame on
    CInstance* shop = One(asset::obj_board_shop);
    ASSERT_NE(shop, nullptr);
    PressAt(shop);
    EXPECT_TRUE(Near(V(shop, "yy"), 8.96, 1e-5));
    const std::vector<double> label = SpriteDraw(Frame(), V(shop, "txt"));
    ASSERT_GE(label.size(), 4u);
    // The word rides on the held button's plate: sunk with it and drawn at its shrunk scale.
    EXPECT_TRUE(Near(label[3], V(shop, "y") + V(shop, "yy") + board::kBoardLabelDrop * V(shop, "scale") * 0.88, 1e-4))
        << "the label rides on the sunk plate";
    // Clearing the record after the press leaves the release click as the one expected sound. The
    // group recorder is set up before the release so that it catches the two loads, whose order is
    // checked as well.
    K().ClearRecord();
    GroupCalls groups;
    ReleaseHere();
    EXPECT_EQ(Sounds(), std::vector<double>{double(asset::snd_click_release)});
    ASSERT_EQ(K().Lines(" gain ").size(), 1u);
    EXPECT_NE(K().Lines(" gain ")[0].find(" 0 1000"), std::string::npos);
    EXPECT_EQ(LoadingTo(), 5) << "the shop";
    EXPECT_EQ(K().Instances(asset::obj_fade_in).size(), 1u);
    EXPECT_EQ(GroupCalls::Calls(), (std::vector<std::string>{"load " + std::to_string(asset::ag_shop),
                                                             "load " + std::to_string(asset::ag_shop_reading_english)}));
}

TEST_F(BoardButtons, CalendarMovesWithTheViewAndSpacesItsDigits) {
    Boot();
    const double placedX = 220, placedY = 330;  // its place in the room
    View(2000, 1080);
    // Entering the board again makes a new calendar, so the comma runs Enter first and then looks
    // the instance up. A pointer kept from an earlier entry must not be used.
    CInstance* cal = (Enter(), One(asset::obj_calendar));
    ASSERT_NE(cal, nullptr);
    // In the view of 2000 by 1080 the calendar moves from 220 to 80 and from 330 to 180. At 4000
    // by 780 the height asks for no shift, while the leftward move stops at -25.
    EXPECT_EQ(V(cal, "x"), placedX - 140);
    EXPECT_EQ(V(cal, "y"), placedY - 150);
    View(4000, 780);
    cal = (Enter(), One(asset::obj_calendar));
    EXPECT_EQ(V(cal, "x"), -25) << "never further left";
    EXPECT_EQ(V(cal, "y"), placedY);

    View(1600, 780);
    double font99 = -1;
    // The digits' offset depends on the day: 6 for 99, 2 for 100 and 199, 3 for 200. Day 99
    // returns at the end to show that its font is the same one as before and not a new one; the
    // first visit stores it, with -1 meaning not stored yet.
    for (const auto& [day, dx] : std::vector<std::pair<double, double>>{{99, 6}, {100, 2}, {199, 2}, {200, 3}, {99, 6}}) {
        K().SetGlobal("day", day);
        cal = (Enter(), One(asset::obj_calendar));
        EXPECT_EQ(V(cal, "xx"), V(cal, "x") + dx) << day;
        EXPECT_EQ(V(cal, "yy"), V(cal, "y") + 18);
        if (day == 99 && font99 >= 0) {
            EXPECT_EQ(V(cal, "font"), font99) << "one font per spacing";
        } else if (day == 99) {
            font99 = V(cal, "font");
        } else {
            EXPECT_NE(V(cal, "font"), font99);
        }
    }
    K().SetGlobal("lang", 4);
    cal = (Enter(), One(asset::obj_calendar));
    bool caption = false, number = false;
    for (const std::string& l : Frame()) {
        // The caption is drawn with the language number as its frame, here 4. The day is still 99
        // from the loop's last round, which is why the text line below is searched for 99; its y
        // lies between the two searched parts and is not compared.
        caption |= l.find("draw draw_sprite " + std::to_string(asset::spr_calendar_caption) + " 4 ") != std::string::npos;
        number |= l.find("draw draw_text_ext_transformed_color " + std::to_string(int(V(cal, "xx"))) + " ") !=
                      std::string::npos &&
                  l.find(" 99 0 999 1 1 5 16777215 16777215 16777215 16777215 1") != std::string::npos;
    }
    EXPECT_TRUE(caption) << "the caption of the language";
    EXPECT_TRUE(number) << "the day tilted 5 degrees in white";
}

// The notice and the rate button exist where the platform flag selects them: forced here.
class BoardNotice : public BoardButtons {
protected:
    CInstance* OtherPlatformBoard(double lang = 1) {
        Boot();
        // The globals are set after Boot and before Enter, so that the board is built with them
        // already in place. The board instance that Enter returns is handed on to the test.
        K().SetGlobal("thisisos", 1);
        K().SetGlobal("day", 3);
        K().SetGlobal("lang", lang);
        K().SetGlobal("vol1", 0.5);
        return Enter();
    }
    // Raises the notice through the play button's user event, between two steps.
    void Raise() { K().Call("event_user", {0}, One(asset::obj_board_play)); }
};

TEST_F(BoardNotice, OpensHoldsFadesAndGivesTheBoardBack) {
    CInstance* b = OtherPlatformBoard();
    const double x = V(b, "x"), y = V(b, "y");
    for (const auto& [name, want] : std::vector<std::pair<const char*, double>>{
             {"wifi_txt_1_x", x - 82}, {"wifi_txt_1_y", y - 125}, {"wifi_txt_1_scale", 1.8}, {"wifi_txt_2_y", y - 26},
             {"wifi_txt_2_scale", 1.1}, {"xwifi", x + 130}, {"ywifi", y - 130}})
        EXPECT_TRUE(Near(V(b, name), want, 1e-5)) << name << " " << V(b, name);
    EXPECT_EQ(S(b, "wifi_txt_1"), "Oh no !!");
    K().Step(12);
    K().ClearRecord();
    Raise();
    // Raising the notice runs no step, so this is the step count before the notice's first step,
    // and the later limits count from it.
    const int raised = K().Steps();
    ASSERT_EQ(K().Lines(" sound ").size(), 1u);
    EXPECT_NE(K().Lines(" sound ")[0].find(" sound " + std::to_string(asset::snd_notice) + " 1 0 0.2"),
              std::string::npos) << K().Lines(" sound ")[0];
    std::vector<double> scale;
    for (int n = 1; n <= 20; ++n) {
        // Frame advances the game by a step and returns what was drawn in it, so entry n - 1 of
        // the list holds the scale after step n.
        const std::vector<std::string> frame = Frame();
        if (n == 1) {
            bool labels = false;
            for (const std::string& l : frame) labels |= l.find("\"Money:\"") != std::string::npos;
            EXPECT_FALSE(labels) << "the board's contents give way";
        }
        scale.push_back(V(b, "wifi_scale"));
    }
    // The scale rises from 0.65 in step 1 to 1.3 in step 14, then settles to 1.0 by step 20; both
    // stretches average 0.05 a step.
    EXPECT_TRUE(Near(scale[0], 0.65, 1e-9));
    EXPECT_TRUE(Near(scale[13], 1.3, 1e-9)) << "the 14th ring still grows it";
    EXPECT_TRUE(Near(scale[19], 1.0, 1e-9));
    // Shown 180 steps, then 20 of fading. The runner's alarm pass counts an alarm set by an earlier
    // alarm of the same instance down in that same pass, so the close may come a step before the 219th.
    while (K().Steps() < raised + 217) K().Step();
    EXPECT_EQ(V(b, "draw_wifi"), 1);
    K().Step(2);
    EXPECT_EQ(V(b, "draw_wifi"), 0) << "closed by the 219th step";
    EXPECT_LE(V(b, "board_alpha"), 0.1 + 1e-9) << "and the contents start to come back";
    while (K().Steps() < raised + 239) K().Step();
    // The contents are fully back 239 steps after the raise, 20 after the latest close, and alarm
    // 3 is then at -1, meaning that it is not running.
    EXPECT_TRUE(Near(V(b, "board_alpha"), 1, 1e-9));
    EXPECT_EQ(game::Alarm(b, 3), -1);
}

TEST_F(BoardNotice, ASecondRaisePulsesAndPutsTheFadeOff) {
    CInstance* b = OtherPlatformBoard();
    Raise();
    // Thirty steps take the notice past its 20 steps of growing, so the second raise meets one
    // that is fully shown. The extra scale then reaches 0.2 in 4 steps and is back at 0 after 8.
    K().Step(30);
    Raise();
    K().Step(4);
    EXPECT_TRUE(Near(V(b, "wifi_scale_extra"), 0.2, 1e-9));
    K().Step(4);
    EXPECT_TRUE(Near(V(b, "wifi_scale_extra"), 0, 1e-9));
    EXPECT_GE(game::Alarm(b, 2), 179) << "the fade-out 180 steps after the pulse";
    // The play button hides a shown notice at once on its way out.
    CInstance* play = One(asset::obj_board_play);
    PressAt(play);
    ReleaseHere();
    EXPECT_EQ(V(b, "draw_wifi"), 0);
    // Hiding the notice must also stop its alarms 0 and 2; one left running could still act on the
    // notice after it has been closed.
    EXPECT_EQ(game::Alarm(b, 0), -1);
    EXPECT_EQ(game::Alarm(b, 2), -1);
}

TEST_F(BoardNotice, ArabicMirrorsTheSign) {
    CInstance* b = OtherPlatformBoard(0);
    const double x = V(b, "x"), y = V(b, "y");
    // The sign's offset is an exact mirror, -130 for +130, but the texts have offsets of their
    // own: the first stands at +80 and -105 where the other languages have -82 and -125.
    EXPECT_TRUE(Near(V(b, "xwifi"), x - 130, 1e-5));
    EXPECT_TRUE(Near(V(b, "wifi_txt_1_x"), x + 80, 1e-5));
    EXPECT_TRUE(Near(V(b, "wifi_txt_1_y"), y - 105, 1e-5));
    EXPECT_TRUE(Near(V(b, "wifi_txt_2_y"), y - 20, 1e-5));
}

TEST_F(BoardNotice, RateButtonRatesOnceAndFades) {
    OtherPlatformBoard();
    // The connection state is simulated for as long as this object lives, so it is declared in the
    // test's own scope ahead of the press.
    Network online(true);
    CInstance* rate = One(asset::obj_board_rate);
    ASSERT_NE(rate, nullptr);
    K().Step(20);
    EXPECT_EQ(K().Lines(" create obj_circle_hint ").size(), 1u) << "the first ring 20 steps in";
    EXPECT_TRUE(Near(V(rate, "image_xscale"), 0.8, 1e-5)) << "a pulse of 20 steps down";
    K().Step(20);
    EXPECT_TRUE(Near(V(rate, "image_xscale"), 1, 1e-5)) << "and 20 back";
    K().ClearRecord();
    K().Press(0, V(rate, "x"), V(rate, "y"));
    K().Step();
    const int pressed = K().Steps();
    EXPECT_EQ(V(rate, "clicked"), 1);
    EXPECT_EQ(Sounds(), std::vector<double>{double(asset::snd_click_press)});
    K().Release(0);
    while (K().Steps() < pressed + 5) K().Step();
    // The alarm of 60 set in step 5 runs out in step 65, which is where the rating is recorded
    // below.
    EXPECT_EQ(game::Alarm(rate, 0), 60) << "the request goes out in step 5";
    K().Step();
    EXPECT_EQ(Sounds().back(), asset::snd_click_release) << "the release click in step 6";
    // The position is taken in step 6, before the slide begins. From step 36 to step 64 inclusive
    // there are 29 steps of 5 each, so the lines have moved 145.
    const double xx = V(rate, "xx");
    while (K().Steps() < pressed + 64) K().Step();
    EXPECT_EQ(V(rate, "xx"), xx + 5 * 29) << "the lines slide from step 36";
    EXPECT_EQ(K().Global("rated"), 0);
    // Step 65 does the lasting work at once: the rated flag is set, the save file is written a
    // single time and the coins appear. The check one step earlier shows that nothing was granted
    // ahead of time.
    K().Step();
    EXPECT_EQ(K().Global("rated"), 1);
    EXPECT_EQ(K().Lines(" save save.dat written").size(), 1u);
    CInstance* coins = One(asset::obj_rate_coins);
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(V(coins, "depth"), -1);
    while (K().Steps() < pressed + 163) K().Step();
    EXPECT_TRUE(Alive(rate));
    K().Step();
    // Testing steps 163 and 164 on either side fixes the button's removal to one exact step, 99
    // after the rating.
    EXPECT_FALSE(Alive(rate)) << "gone in step 164";
}

TEST_F(BoardNotice, RateWithoutAConnectionRaisesTheNotice) {
    CInstance* b = OtherPlatformBoard();
    Network offline(false);
    CInstance* rate = One(asset::obj_board_rate);
    ASSERT_NE(rate, nullptr);
    K().ClearRecord();
    K().Press(0, V(rate, "x"), V(rate, "y"));
    K().Step();
    K().Release(0);
    K().Step();
    // The refused press leaves the button unclicked, and the board shows its notice instead of
    // sending a request.
    EXPECT_EQ(V(rate, "clicked"), 0);
    EXPECT_EQ(Sounds(), std::vector<double>{double(asset::snd_notice)}) << "no click, the notice's sound";
    EXPECT_EQ(V(b, "draw_wifi"), 1);
}

}  // namespace
}  // namespace VH_UNITY_ID
