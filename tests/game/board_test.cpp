// The results board: what it works out, how it fits and lays itself out, what it draws and plays, and
// its room's start, on the real game through the harness.
#include "tests/game/board_fixture.h"

namespace VH_UNITY_ID {

namespace {
using namespace board_test;

// Re-enters the board room for every case, so the board works its values out afresh from the
// globals set just before. The game itself carries on from case to case, so a case sets every
// global its answer depends on.
TEST_F(Board, NextDayLengthAndSandwichPrice) {
    Boot();
    for (const auto& [seconds, shown] : std::vector<std::pair<double, std::string>>{
             {120, "2:00"}, {185, "3:05"}, {154, "2:34"}, {600, "10:00"}}) {
        // The seconds are padded to two digits and the minutes are not: 185 is 3 minutes and 5
        // seconds, shown as "3:05", and 600 gives "10:00".
        K().SetGlobal("time", seconds);
        EXPECT_EQ(S(Enter(), "next_day_time"), shown) << seconds;
    }
    // The upgrade levels the price is checked against. The first case is the new game's own
    // levels, whose 7 comes back as "$ 7" in the drawing test below.
    struct Price {
        double debs, heater, dont, bg, price;
    };
    // The halves round to the even neighbour: 10.5 gives 10, 12.5 gives 12.
    for (const Price& p : {Price{-1, -1, 0, 0, 7}, Price{-1, -1, 0, 2, 10}, Price{0, 0, 2, 2, 36},
                           Price{-1, 0, 0, 1, 12}, Price{-1, -1, 1, 0, 9}}) {
        K().SetGlobal("up_debs", p.debs);
        K().SetGlobal("up_heater", p.heater);
        K().SetGlobal("up_dont", p.dont);
        K().SetGlobal("up_bg", p.bg);
        EXPECT_EQ(V(Enter(), "san_price"), p.price) << p.debs << " " << p.heater << " " << p.dont << " " << p.bg;
    }
}

// Checks the scale over several views first, then fixes the view at 1600 x 900, because the button
// offsets below are whole pixels that belong to scale 0.88.
TEST_F(Board, FitsTheViewAndPlacesItsButtons) {
    Boot();
    struct Fit {
        double w, h, scale;
    };
    // At the same height of 900, widths of 1600, 2000 and 2560 give 0.88, 1.10 and 1.38, so the
    // width counts as well as the height.
    for (const Fit& f : {Fit{1600, 900, 0.88}, Fit{1920, 1080, 1.06}, Fit{2000, 900, 1.10}, Fit{2560, 900, 1.38},
                         Fit{4000, 3000, 1.88}}) {
        View(f.w, f.h);
        // Must follow View, which sets the ratio to w / h. Holding it at 1.5 keeps the board at
        // half the height even for 2560 x 900, whose true ratio of about 2.84 is past the 2.5 that
        // lifts the board below.
        K().SetGlobal("wh_ratio", 1.5);
        CInstance* board = Enter();
        EXPECT_TRUE(Near(V(board, "image_xscale"), f.scale, 1e-6)) << f.w << "x" << f.h << " " << V(board, "image_xscale");
        EXPECT_EQ(V(board, "image_yscale"), V(board, "image_xscale"));
        EXPECT_EQ(V(board, "y"), std::round(f.h / 2));
    }
    View(1600, 900);
    K().SetGlobal("wh_ratio", 2.5);
    // A ratio of 2.5 lifts the board 75 px, to 375, while a ratio of exactly 2 still leaves it at
    // 450.
    EXPECT_EQ(V(Enter(), "y"), 450 - 75);
    K().SetGlobal("wh_ratio", 2);
    CInstance* board = Enter();
    // The board's place is the origin for the two button checks: play is expected at (1203, 391)
    // and shop at (723, 552).
    const double x = V(board, "x"), y = V(board, "y");
    EXPECT_EQ(x, 800);
    EXPECT_EQ(y, 450);
    CInstance* play = One(asset::obj_board_play);
    CInstance* shop = One(asset::obj_board_shop);
    ASSERT_TRUE(play && shop);
    // Play stands on the board's right, where its place on the left mirrors: the left is where the
    // settings panel opens.
    EXPECT_EQ(V(play, "x"), x + 403);
    EXPECT_EQ(V(play, "y"), y - 59);
    EXPECT_EQ(V(shop, "x"), x - 77);
    EXPECT_EQ(V(shop, "y"), y + 102);
    EXPECT_TRUE(Near(V(play, "scale_start"), 0.88, 1e-5));
    // A lower depth is drawn later, so the button comes out on top of the board.
    EXPECT_EQ(V(play, "depth"), V(board, "depth") - 1);
    CInstance* home = One(asset::obj_board_home);
    ASSERT_NE(home, nullptr);
    // Measured from the view's right and top edges, not from the board: x is 1518 here.
    EXPECT_EQ(V(home, "x"), 1600 - 82);
    EXPECT_EQ(V(home, "y"), 63);
    EXPECT_EQ(K().Instances(asset::obj_settings_gear).size(), 1u);
    EXPECT_TRUE(K().Instances(asset::obj_board_rate).empty()) << "no rate button on this platform";
}

// Compares the layout in three passes: English at scale 0.88, English at 1.0 to show which
// distances grow with the board, and Arabic at 0.88 again. The board is fetched anew after each
// entry, since its layout is worked out on entering.
TEST_F(Board, LaysOutTheLabelsByLanguage) {
    Boot();
    CInstance* b = Enter();
    const double y = V(b, "y");
    // The x values are places on the 1600 px screen, while the rows hang from the board's y. With
    // y at 450 the text row is at 232 and the dots 12 px higher, at 220.
    for (const auto& [name, want] : std::vector<std::pair<const char*, double>>{
             {"x1", 582}, {"x2", 883}, {"xx1", 696}, {"xx2", 959}, {"xx3", 924}, {"dotx1", 565}, {"dotx2", 864},
             {"yytxt", y - 218}, {"yynum", y - 218}, {"yydot", y - 230}, {"ydis", 45}, {"dotdis", 45},
             {"dotscale", 1.4}, {"num_scale", 0.88}, {"txt_yscale", 0.82}, {"txt_xscale1", 0.92},
             {"txt_xscale2", 0.92}, {"txt_xscale3", 0.92}, {"txt_xscale4", 0.865}, {"txt_xscale5", 1.045},
             {"txt_xscale6", 0.975}})
        EXPECT_TRUE(Near(V(b, name), want, 1e-5)) << "English " << name << " " << V(b, name);
    const char* english[] = {"Money:", "Day:", "Your Game Progress:", "Restaurant Upgrades:", "Today's Work Time:",
                             "The Sandwich Price:"};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(S(b, ("txt" + std::to_string(k + 1)).c_str()), english[k]);

    View(1828, 900);  // scale 1.0
    b = Enter();
    ASSERT_TRUE(Near(V(b, "image_xscale"), 1.0, 1e-5));
    const double y1 = V(b, "y");
    // These numbers are written to two decimals, so the comparison uses Near's default tolerance
    // of 0.005 and not the 1e-5 of the other passes.
    for (const auto& [name, want] : std::vector<std::pair<const char*, double>>{
             {"x1", 552.90}, {"x2", 887.98}, {"xx1", 680.58}, {"xx2", 973.10}, {"xx3", 935.94}, {"dotx1", 531.10},
             {"dotx2", 867.49}, {"dotscale", 1.57}, {"num_scale", 0.99}, {"txt_yscale", 0.92}, {"ydis", 50.40}})
        EXPECT_TRUE(Near(V(b, name), want)) << "English at 1.0 " << name << " " << V(b, name);
    EXPECT_TRUE(Near(V(b, "yytxt"), y1 - 246.78));
    EXPECT_TRUE(Near(V(b, "yydot"), y1 - 260.36));

    View(1600, 900);
    K().SetGlobal("lang", 0);
    b = Enter();
    // The columns swap sides: the money label stands at 1010 with its number to the left at 872,
    // where English has 582 and 696.
    for (const auto& [name, want] : std::vector<std::pair<const char*, double>>{
             {"x1", 1010}, {"x2", 712}, {"xx1", 872}, {"xx2", 622}, {"xx3", 736}, {"dotx1", 1030}, {"dotx2", 728},
             {"yytxt", V(b, "y") - 215}, {"yydot", V(b, "y") - 225}})
        EXPECT_TRUE(Near(V(b, name), want, 1e-5)) << "Arabic " << name << " " << V(b, name);
    // Japanese and Korean money labels keep their space after the colon.
    K().SetGlobal("lang", 11);
    EXPECT_EQ(S(Enter(), "txt1"), "お金: ");
    K().SetGlobal("lang", 10);
    b = Enter();
    // In this language the text rows are spaced 44 px and the dots 45, where English uses 45 for
    // both, and the numbers sit 4 px below their labels.
    EXPECT_TRUE(Near(V(b, "ydis"), 44, 1e-5));
    EXPECT_TRUE(Near(V(b, "dotdis"), 45, 1e-5));
    EXPECT_TRUE(Near(V(b, "yynum"), V(b, "yytxt") + 4, 1e-9));
}

// Follows one board through time: the entering step, the seven steps that draw no text, step 10
// where the loop starts, and then single frames. The record is cleared before entering, so the
// sound started by hand does not spoil the count of one below.
TEST_F(Board, ShowsAfterEightStepsAndStartsItsLoop) {
    Boot();
    // The gain of 0.35 expected in step 10 is 0.7 times this volume.
    K().SetGlobal("vol3", 0.5);
    K().SetGlobal("coins", 1234);
    K().RecordDraws(true);
    // A loop still playing from the last board is stopped, so two never play.
    K().Call("audio_group_load", {double(asset::ag_gameplay)});  // the loop's group
    K().Step(2);
    K().Call("audio_play_sound", {double(asset::snd_board_loop), 4, true});
    K().Step();
    // Without a loop really playing here, the stop expected on entering would prove nothing.
    ASSERT_NE(K().CallReal("audio_is_playing", {double(asset::snd_board_loop)}), 0);
    K().ClearRecord();
    CInstance* b = Enter();
    EXPECT_EQ(At(0, " stop " + std::to_string(asset::snd_board_loop)).size(), 1u);
    K().Step(7);
    EXPECT_FALSE(K().Lines("draw_text_transformed").size()) << "drawn before step 8";
    K().Step(3);
    ASSERT_EQ(At(10, " sound " + std::to_string(asset::snd_board_loop) + " ").size(), 1u);
    // The numbers after the sound are its priority, 4, and its looping flag, 1. Its volume comes
    // in a separate gain line, whose last 0 is the fade time, so it applies at once.
    EXPECT_EQ(At(10, " sound ")[0], std::to_string(m_entered + 10) + " sound " + std::to_string(asset::snd_board_loop) + " 4 1");
    ASSERT_EQ(At(10, " gain ").size(), 1u);
    EXPECT_EQ(At(10, " gain ")[0], std::to_string(m_entered + 10) + " gain " + std::to_string(asset::snd_board_loop) + " 0.35 0");
    EXPECT_EQ(K().Lines(" sound ").size(), 1u);

    std::vector<std::string> frame = Frame();
    // Captures frame by reference, so after each new Frame() the same helper searches the latest
    // frame.
    auto has = [&](const std::string& text) {
        for (const std::string& l : frame)
            if (l.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("draw draw_set_halign 0")) << "left-aligned in English";
    EXPECT_TRUE(has("draw draw_set_colour 6177307"));
    EXPECT_TRUE(has("draw draw_set_colour 2915345"));
    EXPECT_TRUE(has("\"Money:\""));
    EXPECT_TRUE(has("\"$1234\""));
    EXPECT_TRUE(has("\"2:30\""));
    EXPECT_TRUE(has("\"$ 7\""));
    EXPECT_TRUE(has("\"0%\""));
    EXPECT_TRUE(has("\"0/36\""));
    int dots = 0;
    // Adds one for each draw line holding a bullet; six are expected, one beside each label.
    for (const std::string& l : frame) dots += l.find("\"•\"") != std::string::npos;
    EXPECT_EQ(dots, 6);
    // The resting state is left behind.
    bool rested = false;
    // Looks for four draw calls in a row, in this order. Draw settings outlive the object that
    // made them, so text drawn later would inherit the board's alignment and colour if they were
    // not put back.
    for (size_t k = 3; k < frame.size(); ++k)
        rested |= frame[k - 3].find("draw_set_alpha 1") != std::string::npos &&
                  frame[k - 2].find("draw_set_halign 1") != std::string::npos &&
                  frame[k - 1].find("draw_set_valign 1") != std::string::npos &&
                  frame[k].find("draw_set_colour 16777215") != std::string::npos;
    EXPECT_TRUE(rested);

    // A fractional progress prints two decimals; the last stretch shows the shaking goal.
    K().SetVar(b, "progress", 97.5);
    frame = Frame();
    EXPECT_TRUE(has("\"97.50%\""));
    EXPECT_TRUE(has("draw draw_set_colour 27903"));
    // Near the goal the numbers are drawn 5% larger than num_scale: 0.88 * 1.05 = 0.924.
    const double xx1 = V(b, "xx1"), yynum = V(b, "yynum"), big = 0.88 * 1.05;
    const std::vector<double> balance = Drawn(frame, "$1234"), goal = Drawn(frame, "$25000");
    // Drawn gives x, y, the two scales and the angle, or nothing if the text was not drawn, so the
    // size must be settled before indexing.
    ASSERT_EQ(balance.size(), 5u);
    EXPECT_TRUE(Near(balance[0], xx1, 1e-5));
    // The three parts stand like a fraction around yynum: the balance 45 px above, the rule 20 px
    // above and the goal 10 px below.
    EXPECT_TRUE(Near(balance[1], yynum - 45, 1e-5));
    EXPECT_TRUE(Near(balance[2], big, 1e-5) && Near(balance[3], big, 1e-5));
    EXPECT_LE(std::abs(balance[4]), 2) << "turned within 2 degrees";
    ASSERT_EQ(goal.size(), 5u);
    EXPECT_TRUE(Near(goal[1], yynum + 10, 1e-5));
    EXPECT_EQ(goal[4], 0);
    bool rule = false;
    for (const std::string& l : frame)
        if (l.find("draw draw_text ") != std::string::npos && l.find("\"------\"") != std::string::npos) {
            std::istringstream in(l.substr(l.find("draw_text ") + 10));
            double rx = 0, ry = 0;
            in >> rx >> ry;
            rule = Near(rx, xx1, 1e-5) && Near(ry, yynum - 20, 1e-5);
        }
    EXPECT_TRUE(rule) << "the rule is drawn unscaled";
    K().SetVar(b, "progress", 100);
    frame = Frame();
    EXPECT_FALSE(has("\"$25000\""));
    EXPECT_FALSE(has("draw draw_set_colour 27903"));

    // Arabic is right-aligned.
    K().SetGlobal("lang", 0);
    frame = Frame();
    EXPECT_TRUE(has("draw draw_set_halign 2"));
}

// The cases fit 2.5% for each level gained or unlock, rounded with halves to even: one step gives
// 2.5, shown as 2, three give 7.5, shown as 8, and five give 12.5, shown as 12.
TEST_F(Board, ProgressCountsLevelsUnlocksAndCoins) {
    Boot();
    struct Case {
        std::vector<std::pair<const char*, double>> set;
        double progress;
    };
    const Case cases[] = {{{{"up_fryer", 1}}, 2},
                          {{{"up_fryer", 2}}, 5},
                          {{{"up_fryer", 2}, {"up_cola", 0}}, 8},
                          {{{"up_fryer", 2}, {"up_cola", 0}, {"up_patata", 2}}, 12},
                          {{{"up_thief", 0}}, 2}};
    for (const Case& c : cases) {
        // Puts the levels back first, as the globals a case sets would otherwise count in the next
        // one too.
        for (size_t k = 0; k < std::size(kLevels); ++k) K().SetGlobal(kLevels[k], kNewGame[k]);
        K().SetGlobal("up_thief", -1);
        for (const auto& [name, level] : c.set) K().SetGlobal(name, level);
        EXPECT_EQ(V(Enter(), "progress"), c.progress) << c.set[0].first;
    }
    EXPECT_EQ(K().Global("upgrades"), 0) << "the thief's level is not an upgrade bought";

    for (size_t k = 0; k < std::size(kLevels); ++k) K().SetGlobal(kLevels[k], kTop[k]);
    K().SetGlobal("up_thief", 2);
    // The day is still 5, so the board does not unlock this by itself, as it does on day 11 in the
    // next test. That leaves 34 levels, the thief's two and his unlock: 37 * 2.5 = 92.5.
    K().SetGlobal("up_sh7ad", -1);
    EXPECT_EQ(V(Enter(), "progress"), 92) << "92.5 rounds to even";
    K().SetGlobal("up_sh7ad", 0);
    // With the last unlock the steps reach 38 * 2.5 = 95. The coins make up the final 5 in
    // proportion to 25000, so 12500 adds 2.5, and here the half is kept.
    for (const auto& [coins, progress] : std::vector<std::pair<double, double>>{{0, 95}, {12500, 97.5}}) {
        K().SetGlobal("coins", coins);
        CInstance* b = Enter();
        EXPECT_EQ(V(b, "progress"), progress);
        EXPECT_EQ(K().Global("upgrades"), 36) << "34 levels and the thief's two";
        EXPECT_TRUE(K().Instances(asset::obj_firework).empty());
    }
    K().SetGlobal("coins", 25000);
    K().ClearRecord();
    GroupCalls groups;
    CInstance* b = Enter();
    EXPECT_TRUE(GroupCalls::Saw("load 48")) << "the celebration's sounds";
    EXPECT_EQ(V(b, "progress"), 100);
    for (int object : {asset::obj_firework, asset::obj_you_are}) {
        CInstance* i = One(object);
        ASSERT_NE(i, nullptr);
        EXPECT_EQ(V(i, "x"), 0);
        EXPECT_EQ(V(i, "y"), 0);
        EXPECT_EQ(V(i, "depth"), -17);
    }
    EXPECT_EQ(game::Alarm(b, 4), -1);
    // Goes past step 10, where an ordinary board starts its loop, so the missing sound is not just
    // a matter of waiting too briefly.
    K().Step(12);
    EXPECT_TRUE(K().Lines(" sound " + std::to_string(asset::snd_board_loop) + " ").empty())
        << "no loop on the completing board";
    // The celebration draws its title and runs by itself.
    const std::vector<std::string> frame = Frame();
    bool title = false;
    for (const std::string& l : frame) title |= l.find("draw draw_text_transformed_colour") != std::string::npos;
    EXPECT_TRUE(title);
    K().Step(300);
}

// Sets the day by hand and counts the save lines in a cleared record, so each unlock can be
// matched to its own save.
TEST_F(Board, UnlocksOnTheirDaysWithASaveEach) {
    Boot();
    K().SetGlobal("day", 11);
    K().ClearRecord();
    Enter();
    EXPECT_EQ(K().Global("up_sh7ad"), 0);
    EXPECT_EQ(K().Global("up_thief"), -1);
    EXPECT_EQ(K().Lines(" save save.dat written").size(), 1u);

    // Locks this one again so that day 21 finds both still at -1 and has two unlocks to save.
    K().SetGlobal("up_sh7ad", -1);
    K().SetGlobal("day", 21);
    K().ClearRecord();
    Enter();
    EXPECT_EQ(K().Global("up_sh7ad"), 0);
    EXPECT_EQ(K().Global("up_thief"), 0);
    EXPECT_EQ(K().Lines(" save save.dat written").size(), 2u);
    K().ClearRecord();
    Enter();
    EXPECT_TRUE(K().Lines(" save ").empty()) << "the next board saves nothing";

    // Day 2 lets the welcome voices of the language go, and only day 2.
    {
        GroupCalls groups;
        // Day 3 has to come before day 2: the recorded calls pile up while groups lives, and an
        // unload from day 2 would break the check for its absence.
        K().SetGlobal("day", 3);
        Enter();
        EXPECT_FALSE(GroupCalls::Saw("unload " + std::to_string(asset::ag_welcome_english)));
        K().SetGlobal("day", 2);
        Enter();
        EXPECT_TRUE(GroupCalls::Saw("unload " + std::to_string(asset::ag_welcome_english)));
    }

    // Where the platform has one, the rate button stands by the screen's corner, whatever the board's
    // scale.
    K().SetGlobal("day", 3);
    K().SetGlobal("thisisos", 1);
    View(2000, 1000);
    Enter();
    CInstance* rate = One(asset::obj_board_rate);
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(V(rate, "x"), 2000 - 80);
    EXPECT_EQ(V(rate, "y"), 1000 - 80);
    EXPECT_EQ(V(rate, "depth"), -2);
}

// Compares the whole list of group calls, order included: on the first visit the two gameplay
// loads come before the two shop unloads, and on the second the unloads stand alone.
TEST_F(Board, RoomStartSwapsTheShopSoundsForTheDay) {
    Boot();
    K().SetGlobal("rewarded_played_skip_int", 1);
    for (int visit = 0; visit < 2; ++visit) {  // the gameplay groups asked for while not loaded only
        // Made anew for each visit, which empties the shared list of calls, and made before Enter
        // so that calls from the room's start are caught.
        GroupCalls groups;
        Enter();
        K().Step(2);
        std::vector<std::string> want = {"unload " + std::to_string(asset::ag_shop),
                                         "unload " + std::to_string(asset::ag_shop_reading_english)};
        if (visit == 0)
            want.insert(want.begin(), {"load " + std::to_string(asset::ag_gameplay),
                                       "load " + std::to_string(asset::ag_gameplay_english)});
        EXPECT_EQ(GroupCalls::Calls(), want) << "visit " << visit;
    }
    EXPECT_NE(K().CallReal("audio_group_is_loaded", {double(asset::ag_gameplay)}), 0);
    EXPECT_EQ(K().Global("rewarded_played_skip_int"), 1) << "untouched on this platform";
}

TEST_F(Board, RoomStartUnloadsTheReadingGroupOfTheLanguageByItsName) {
    // The read-out groups stand in the shop's order, not in language order.
    struct Case {
        double lang;
        int reading;
    };
    Boot();
    for (const Case& c : {Case{6, asset::ag_shop_reading_italian}, Case{7, asset::ag_shop_reading_turkish},
                          Case{12, asset::ag_shop_reading_korean}, Case{13, asset::ag_shop_reading_indonesian}}) {
        SCOPED_TRACE(c.lang);
        K().SetGlobal("lang", c.lang);
        GroupCalls groups;
        Enter();
        K().Step(2);
        const std::vector<std::string> calls = GroupCalls::Calls();
        ASSERT_FALSE(calls.empty());
        // Looks at the last call alone, since the reading group's unload closes the list whether
        // or not gameplay loads came before it.
        EXPECT_EQ(calls.back(), "unload " + std::to_string(c.reading));
    }
}

}  // namespace
}  // namespace VH_UNITY_ID
