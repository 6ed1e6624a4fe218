// The cook behind the counter on the real game through the harness: his body, head, arms, box and
// task signs run their events frame by frame, presses go through the input handlers, his scripts
// and user events are called through the call gate, and sounds and draws are read from the record.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "content/asset_indices.h"
#include "game/base/values.h"
#include "runner/core/gc_globals.h"
#include "runner/core/instance.h"
#include "runner/core/instance_lists.h"
#include "tests/game/harness/sprite_boxes.h"
#include "tests/game/harness/text_boxes.h"
#include "tests/game/kitchen_fixture.h"

namespace VH_UNITY_ID {

namespace {

// Each test builds its kitchen with Kitchen, acts through a press, a script or a user event, runs
// steps, and then reads either live variables through V or the record lines of the last step
// through Now and Sounds. The small accessors look their instance up on each call, so they stay
// right when an arm is destroyed and made again.
class Cook : public KitchenTest {
protected:
    // The kitchen with the globals given; the frame-rate probe and the welcome are taken out, and the
    // head's idle moods are held unless a test lets them run.
    void Kitchen(std::initializer_list<std::pair<const char*, double>> globals = {}, bool moods = false,
                 int width = 320, int height = 156) {
        K().Window(width, height);
        K().Boot();
        K().SetGlobal("day", 2);
        K().SetGlobal("lang", 1);
        // The caller's globals are written after the defaults above, so a test passing {"day", 1}
        // gets day 1 and not 2. Both go in before Start, so the values stand when the kitchen is
        // started.
        for (const auto& [name, value] : globals) K().SetGlobal(name, value);
        K().Start();
        for (int object : {asset::obj_lag, asset::obj_welcome})
            for (CInstance* i : K().Instances(object)) K().Call("instance_destroy", {double(i->id)});
        K().SetGlobal("lag", 0);
        // Alarm 11 is the head's timer for the next idle mood, and -1 switches an alarm off. Left
        // running, it could change the mood, the angles and the face in the middle of a test about
        // something else.
        if (!moods) game::SetAlarm(Head(), 11, -1);
    }
    CInstance* Body() { return One(asset::obj_man_body); }
    CInstance* Head() { return One(asset::obj_man_head); }
    CInstance* ArmRight() { return One(asset::obj_arm_right); }
    CInstance* ArmLeft() { return One(asset::obj_arm_left); }
    // A null instance gives NAN, which compares unequal to every number, so an expected value
    // fails as a normal test failure instead of crashing the run.
    double V(CInstance* i, const char* name) { return i ? K().Var(i, name) : NAN; }
    double Mood() { return K().Global("mzaj"); }
    // One step runs between press and release, and none after the release. The last step is
    // therefore the one that handled the press, and Now and Sounds read its results right after a
    // Click. Tests that press again first run at least one step.
    void Click(double x, double y) {
        K().Press(0, x, y);
        K().Step();
        K().Release(0);
    }
    void PressWorker() { Click(100, 430); }
    // Runs until cond holds; the steps it took, or -1.
    template <class Cond>
    int RunUntil(Cond cond, int limit = 400) {
        // The condition is checked before the first step, so one that already holds returns 0
        // without moving the game on. It can run up to limit + 1 times, which matters for
        // conditions that count things as they go.
        for (int n = 0; n < limit; ++n) {
            if (cond()) return n;
            K().Step();
        }
        // This last check covers the final step of the loop: a condition that comes true exactly
        // then gives limit, and -1 is left for real failure. Callers test for a result of at least
        // 0.
        return cond() ? limit : -1;
    }
    // The arm out with all its signs and the box in place.
    void ArmAtWork() {
        // The press is made only when no arm is out, because a press on a worker whose arm is out
        // sends it back or folds its signs.
        if (K().Instances(asset::obj_arm_left).empty()) PressWorker();
        // Signs 3 and 4 are waited for only if the arm has them: with two signs, sign 2 at 90 is
        // enough. A failing ASSERT leaves this helper alone and not the test that called it, so
        // the test goes on to its own checks.
        ASSERT_GE(RunUntil([&] {
                      CInstance* arm = K().Instances(asset::obj_arm_left).empty() ? nullptr : ArmLeft();
                      const std::vector<CInstance*> box = K().Instances(asset::obj_arm_box);
                      const double signs = arm ? V(arm, "signs") : 0;
                      return arm && V(arm, "mode") == 1 && !box.empty() && V(box[0], "mode") == 0 &&
                             V(arm, "sign2y") == 90 && (signs < 3 || V(arm, "sign3y") == 90) &&
                             (signs < 4 || V(arm, "sign4y") == 90);
                  }),
                  0);
    }
    // Record lines of the last step holding text.
    std::vector<std::string> Now(const std::string& text) {
        std::vector<std::string> out;
        // Record lines start with their step number and a space. The space matters: at step 12 the
        // prefix "12 " keeps "12 sound ..." and turns down lines of step 120, and matching at
        // position 0 turns down step 112.
        const std::string prefix = std::to_string(K().Steps()) + " ";
        for (const std::string& l : K().Lines(text))
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
    // The numbers of a record line after its label ("sound 24 1 0 0.5 ..." gives 24 1 0 0.5 ...).
    static std::vector<double> Numbers(const std::string& line, const std::string& label) {
        std::vector<double> out;
        // The label must occur in the line, because reading starts at the place where it is found
        // plus its length.
        const char* p = line.c_str() + line.find(label) + label.size();
        char* end = nullptr;
        // strtod leaves end at p when it finds no number, and that ends the loop. So the list
        // stops at the end of the line or at the first word that is not a number.
        for (double d = std::strtod(p, &end); end != p; d = std::strtod(p, &end)) out.push_back(d), p = end;
        return out;
    }
    // Sounds of the last step: their argument lists, in order.
    std::vector<std::vector<double>> Sounds() {
        std::vector<std::vector<double>> out;
        // The arguments are in the order of audio_play_sound: 0 is the sound, 1 the priority, 2
        // the loop flag, 3 the gain, 4 the offset to start from and 5 the pitch. The tests below
        // index into this list.
        for (const std::string& l : Now(" sound ")) out.push_back(Numbers(l, " sound "));
        return out;
    }
    double Asset(const char* name) { return K().CallReal("asset_get_index", {name}); }
    // The script runs with the head as its self and no step is run. Its sounds are thus recorded
    // under the current step number, and a test has to read them before it steps on.
    void Speak(CInstance* head) { K().Call("script_execute", {Asset("scr_man_speak")}, head); }
};

// ---- body ----

TEST_F(Cook, TheFigureStandsOnItsJointsAndBreathes) {
    Kitchen();
    CInstance* body = Body();
    const double x = V(body, "x"), y = V(body, "y");
    const double rad = M_PI / 180;
    // The joints hang on the body's angle, which is 90 at rest: the head sits at 90 - 2 = 88
    // degrees and 193 px away, the right arm at 90 + 14 = 104 degrees and 190 px. The y axis
    // points down, so the sine is subtracted. The head comes out at about x + 6.74, y - 192.88.
    EXPECT_NEAR(V(Head(), "x"), x + 193 * std::cos(88 * rad), 1e-3);
    EXPECT_NEAR(V(Head(), "y"), y - 193 * std::sin(88 * rad), 1e-3);
    EXPECT_NEAR(V(ArmRight(), "x"), x + 190 * std::cos(104 * rad), 1e-3);
    EXPECT_NEAR(V(ArmRight(), "y"), y - 190 * std::sin(104 * rad), 1e-3);
    CInstance* metal = One(asset::obj_metal);
    EXPECT_EQ(V(metal, "x"), x);
    EXPECT_EQ(V(metal, "y"), y);
    EXPECT_EQ(V(metal, "depth"), 255);
    EXPECT_EQ(V(metal, "image_angle"), 90);
    CInstance* area = One(asset::obj_man_click);
    EXPECT_EQ(V(area, "x"), 100);
    EXPECT_EQ(V(area, "y"), 430);
    EXPECT_EQ(V(area, "image_xscale"), 13);
    EXPECT_EQ(V(area, "image_yscale"), 28);
    EXPECT_EQ(K().Lines(" create obj_metal ").size(), 1u);
    for (const char* literal : {"___struct___52", "___struct___53", "___struct___54"})
        EXPECT_EQ(K().CallReal("is_method", {K().GlobalValue(literal)}), 1) << literal;

    // Breath in, snapped a step early at -4; held 12-26 steps; out in as many; rest 90-180.
    const int first = RunUntil([&] { return V(body, "breath_mode") == 1; }, 70);
    ASSERT_GE(first, 0);
    EXPECT_LE(K().Steps(), 61);
    // 57 steps in, the first being the one whose alarm starts the breath.
    EXPECT_EQ(RunUntil([&] { return V(body, "breath_mode") == -1; }), 56);
    EXPECT_EQ(V(body, "yy"), -4);
    EXPECT_EQ(V(metal, "y"), y - 4);
    // The size follows the breath as 1 - 0.005 * yy, so yy = -4 gives 1.02. The drawing test below
    // checks the torso with the same formula.
    EXPECT_NEAR(V(metal, "image_xscale"), 1.02, 1e-6);
    EXPECT_NEAR(V(metal, "image_yscale"), 1.02, 1e-6);
    const double angle = V(body, "image_angle") * rad;  // the idle tilt may have turned him a little
    // The joints are worked out again from the angle the body has now. At full breath the head has
    // risen by the same 4 px as the body, while the arm's joint has risen by 6 and adds the arm's
    // own yy on top.
    EXPECT_NEAR(V(Head(), "y"), y - 4 - 193 * std::sin(angle - 2 * rad), 1e-3);
    EXPECT_NEAR(V(ArmRight(), "y"), V(ArmRight(), "yy") + y - 6 - 190 * std::sin(angle + 14 * rad), 1e-3);
    const int held = RunUntil([&] { return V(body, "breath_mode") == 2; });
    EXPECT_GE(held, 12);
    EXPECT_LE(held, 26);
    EXPECT_EQ(RunUntil([&] { return V(body, "breath_mode") == 0; }), 56);
    EXPECT_EQ(V(body, "yy"), 0);
    EXPECT_GE(game::Alarm(body, 0), 90);
    EXPECT_LE(game::Alarm(body, 0), 180);
}

TEST_F(Cook, TheBodyTurnsOntoItsTargetAndTakesTheHeadAlong) {
    Kitchen();
    CInstance* body = Body();
    // The head's own angle is put on its target so that it holds still. Any turn of its image then
    // comes from the body, and the sum stays the body's angle plus 3.
    K().SetVar(Head(), "angle", 3);
    K().SetVar(Head(), "angle_new", 3);
    K().SetVar(body, "image_angle", 100);
    K().SetVar(body, "angle_new", 90);
    K().SetVar(body, "angle_speed", 4);
    // From 100 at speed 4 the angle goes 96, 92 and then 90: the last 2 degrees are less than a
    // full step, so it lands on the target instead of passing to 88. The fourth value shows that
    // it stays there.
    for (double expected : {96, 92, 90, 90}) {
        K().Step();
        EXPECT_EQ(V(body, "image_angle"), expected);
        EXPECT_EQ(V(Head(), "image_angle"), expected + 3);
        EXPECT_EQ(V(One(asset::obj_metal), "image_angle"), expected);
    }
    EXPECT_NEAR(V(Head(), "x"), V(body, "x") + 193 * std::cos(88 * M_PI / 180), 1e-3);
}

TEST_F(Cook, SinkingHoldsTheBreathUntilSomeoneSetsItsTimer) {
    Kitchen();
    CInstance* body = Body();
    // The head holds still: the moods' own programs are not what is tested here.
    game::SetAlarm(Head(), 2, -1);
    // haz_times is the number of nods after which mood 2.1 ends, as the test of the nods shows.
    // With 99 of them the mood outlasts the wait below.
    K().SetVar(Head(), "haz_times", 99);
    for (double mood : {2.0, 2.1}) {
        K().SetGlobal("mzaj", mood);
        // This stops at rest with the breath timer at 1, one step before it fires. The three steps
        // that follow let it run out: under a sinking mood no breath starts and the timer stays
        // off at -1.
        ASSERT_GE(RunUntil([&] { return V(body, "breath_mode") == 0 && game::Alarm(body, 0) == 1; }, 600), 0);
        K().Step(3);
        EXPECT_EQ(V(body, "breath_mode"), 0) << mood;
        EXPECT_EQ(game::Alarm(body, 0), -1) << mood;
        // The head's end of the mood sets the timer again.
        K().SetGlobal("mzaj", 0);
        // The mood is set back to 0 first, since the same timer running out during the sinking
        // mood starts no breath. Set to 2, it fires in the second step.
        game::SetAlarm(body, 0, 2);
        K().Step(2);
        EXPECT_EQ(V(body, "breath_mode"), 1) << mood;
    }
}

// ---- drawing ----

// The sprite of each recorded draw of one frame ("self" for draw_self).
std::vector<std::string> Sprites(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& l : lines) {
        // "draw draw_" is 10 characters long, so the rest starts at the kind of draw. For "draw
        // draw_sprite 25 2 ..." the rest is "sprite 25 2 ...", and the entry becomes "25.2".
        const size_t at = l.find("draw draw_");
        const std::string rest = l.substr(at + 10);
        if (rest.rfind("self", 0) == 0) {
            out.push_back("self");
            continue;
        }
        const size_t space = rest.find(' ');
        // Only the first character of the sub-image is kept, so these entries can tell the images
        // 0 to 9 apart and no more.
        out.push_back(rest.substr(space + 1, rest.find(' ', space + 1) - space - 1) + "." +
                      rest.substr(rest.find(' ', space + 1) + 1, 1));
    }
    return out;
}

TEST_F(Cook, TheBodyDrawsTheFigureBackToFront) {
    Kitchen({{"up_juice", 0}, {"up_kibbeh", 0}});
    ArmAtWork();
    CInstance* arm = ArmLeft();
    ASSERT_EQ(V(arm, "signs"), 4);
    K().SetVar(Body(), "glow", 1);
    // Items coming out of the box are drawn inside it while young: scoops below 5, refills below 4.
    // The scoops count their own age a step at a time: the mayo one is made a step before the pickles
    // one, so in the recorded step the pickles scoop is 4 and the mayo scoop 5. The refills' ages are
    // given: the juice glass counts its own, one more in the recorded step, the kibbeh keeps none here.
    CInstance* mayo = K().Create(asset::obj_kbsh_mayo, 105, 530, -11);
    ASSERT_NE(mayo, nullptr);
    K().Step();
    CInstance* pickles = K().Create(asset::obj_kbsh_m5lal, 110, 530, -11);
    ASSERT_NE(pickles, nullptr);
    K().Step(3);
    struct Item {
        int object;
        double age;
    };
    // The two refills stand on either side of their limit of 4. The juice glass goes from 2 to 3
    // in the recorded step and still belongs inside the box, while the kibbeh at 4 is already too
    // old.
    for (const Item item : {Item{asset::obj_juice_add, 2}, Item{asset::obj_kibbeh_add, 4}}) {
        CInstance* made = nullptr;
        if (item.object == asset::obj_juice_add) {
            // A glass flies to its rack place, {to} as the juice sign sends it.
            LocalValue place = game::NewStruct("test {to}", PlaceStruct, Variable_GlobalObject(), {1});
            LocalValue id = K().Call("instance_create_depth", {110, 530, -11, double(item.object), place});
            made = Instance_FindById(RValue_ToInt32(id.get()));
        } else {
            made = K().Create(item.object, 110, 530, -11);
        }
        ASSERT_NE(made, nullptr);
        K().SetVar(made, "lived_time", item.age);
    }
    // Draws are recorded for the single step that follows, so the sprite searches over the whole
    // record further down still see one frame.
    K().RecordDraws(true);
    K().Step();
    ASSERT_EQ(V(pickles, "lived_time"), 4);
    ASSERT_EQ(V(mayo, "lived_time"), 5);
    std::vector<std::string> all = Sprites(Now(" draw draw_"));
    // From the left arm to the box's front layer: the body's own frame of the figure.
    auto from = std::find(all.begin(), all.end(), "26.1");
    auto to = std::find(all.begin(), all.end(), "23.0");
    // Both ends must be found before the range is built from them. With either one missing, the
    // list from "from" to "to + 1" would run outside the frame's draws.
    ASSERT_NE(from, all.end());
    ASSERT_NE(to, all.end());
    const std::vector<std::string> figure(from, to + 1);
    // Sign 4 is out past 80 (the rack draws it): only its gap piece; sign 3 shows the juice picture.
    const std::vector<std::string> expected = {"26.1", "21.0", "21.0", "28.0", "24.1", "21.0", "28.0", "25.1",
                                               "28.0", "25.0", "193.0", "193.0", "self", "22.0", "self", "self",
                                               "23.0"};
    // The two "self" entries between 22.0 and 23.0 are the young items in the box, the juice glass
    // at 3 and the pickles scoop at 4. The mayo scoop at 5 and the kibbeh at 4 have reached their
    // limits, and an extra entry there would mean the body still draws one of them.
    EXPECT_EQ(figure, expected);
    const std::vector<std::string> torso = K().Lines(" draw draw_sprite_ext 193 ");
    // The last two torso draws are picked by counting back from the end, and size() - 2 would wrap
    // round to a huge index if fewer had been recorded.
    ASSERT_GE(torso.size(), 2u);
    const double y = V(Body(), "y"), yy = V(Body(), "yy"), s = 1 - 0.005 * yy;
    // The arguments follow draw_sprite_ext: 3 is y, 4 the x scale, 7 the colour and 8 the alpha.
    // With glow on, the torso is drawn twice: first a black copy 5 px lower, 0.035 larger and at
    // alpha 0.85, then the plain one in white, 16777215, over it.
    const std::vector<double> glow = Numbers(torso[torso.size() - 2], "draw_sprite_ext ");
    EXPECT_NEAR(glow[3], y + yy + 5, 1e-6);
    EXPECT_NEAR(glow[4], s + 0.035, 1e-6);
    EXPECT_EQ(glow[7], 0);
    EXPECT_NEAR(glow[8], 0.85, 1e-6);
    const std::vector<double> plain = Numbers(torso.back(), "draw_sprite_ext ");
    EXPECT_NEAR(plain[3], y + yy, 1e-6);
    EXPECT_EQ(plain[7], 16777215);
}

TEST_F(Cook, TheFourthSignHandsOverToTheRackAndTheThirdShowsItsStation) {
    struct Case {
        double up_juice, up_kibbeh;
        const char* third;  // sign 3's picture
    };
    // With the juice station at 0 the arm has four signs and the third shows juice, "24.1". With
    // juice at -1 there are three, and the kibbeh picture moves up to the third place as "25.2".
    for (const Case c : {Case{0, 0, "24.1"}, Case{-1, 0, "25.2"}}) {
        Restart();
        Kitchen({{"up_juice", c.up_juice}, {"up_kibbeh", c.up_kibbeh}});
        PressWorker();
        K().RecordDraws(true);
        CInstance* arm = nullptr;
        ASSERT_GE(RunUntil([&] {
                      arm = K().Instances(asset::obj_arm_left).empty() ? nullptr : ArmLeft();
                      return arm && V(arm, "sign3y") == 90;
                  }),
                  0);
        EXPECT_EQ(V(arm, "signs"), c.up_juice == 0 ? 4 : 3);
        std::vector<std::string> now = Sprites(Now(" draw draw_sprite"));
        EXPECT_NE(std::find(now.begin(), now.end(), c.third), now.end()) << c.up_juice;
        if (c.up_juice != 0) continue;
        // While sign 4 comes out: its picture drawn once, by the body below 80 and by the juice rack
        // (over its glasses) from 80 on; its gap piece above 60.
        for (int n = 0; n < 10 && V(arm, "sign4y") < 90; ++n) {
            K().Step();
            const double s4 = V(arm, "sign4y");
            // The space after draw_sprite keeps draw_sprite_ext lines out, whose arguments would
            // be read at the wrong positions.
            const std::vector<std::string> lines = Now(" draw draw_sprite ");
            // The signs ride on the body's breath, so its yy is added to the arm's own y. Without
            // it the heights compared below would be off whenever he breathes.
            const double armY = V(arm, "y") + V(Body(), "yy");
            int pictures = 0;
            bool gap = false;
            for (const std::string& l : lines) {
                const std::vector<double> a = Numbers(l, "draw_sprite ");
                // The picture slides down with the sign: at s4 = 50 it is looked for at armY - 26
                // + 180 + 50 = armY + 204. Whoever draws it is counted, so if body and rack both
                // drew it at the handover the count would be 2, and if neither did it would be 0.
                if (a[0] == 25 && a[1] == 2 && std::abs(a[3] - (armY - 26 + 180 + s4)) < 1e-6) ++pictures;
                gap = gap || (a[0] == 21 && std::abs(a[3] - (armY + 197)) < 1e-6);
            }
            EXPECT_EQ(pictures, 1) << s4;
            // The gap piece stays at a fixed height and has its own threshold. As the sign moves
            // 10 a step, it is missing at 60 and there at 70.
            EXPECT_EQ(gap, s4 > 60) << s4;
        }
    }
}

// ---- head ----

TEST_F(Cook, IdleMoodsNeverRepeatAndIdleRearmsTheTimer) {
    Kitchen({}, true);
    CInstance* head = Head();
    int idle = 0, moods = 0;
    for (int n = 0; n < 80; ++n) {
        const double last = V(head, "last_mzaj");
        // Setting the idle timer to 1 makes it fire in the very next step, so each round of the
        // loop is one choice of mood without the long wait.
        game::SetAlarm(head, 11, 1);
        K().Step();
        const double mood = Mood();
        if (mood == 0) {
            ++idle;
            EXPECT_GE(game::Alarm(head, 11), 120);
            EXPECT_LE(game::Alarm(head, 11), 300);
            // An idle choice leaves last_mzaj alone. The mood before the pause is therefore still
            // remembered, and the next real mood is checked against it.
            EXPECT_EQ(V(head, "last_mzaj"), last);
        } else {
            ++moods;
            EXPECT_GT(std::abs(mood - last), 1e-5) << mood;
            EXPECT_EQ(V(head, "last_mzaj"), mood);
            // The gazes lean head and body and close the eyes 200-360 steps later.
            if (mood == 3 || mood == 4) {
                EXPECT_EQ(V(head, "angle_new"), mood == 3 ? 20 : -38);
                EXPECT_EQ(V(Body(), "angle_new"), mood == 3 ? 93 : 86);
                EXPECT_GE(game::Alarm(head, 5), 199);
                EXPECT_LE(game::Alarm(head, 5), 360);
            }
            if (mood == 2) {
                EXPECT_EQ(game::Alarm(head, 4), 120);
            }
        }
    }
    // Both outcomes have to turn up within the 80 rounds, or one of the two branches above would
    // have checked nothing.
    EXPECT_GT(idle, 0);
    EXPECT_GT(moods, 0);
}

TEST_F(Cook, SinkingTurnsIntoNodsThatEndTheMood) {
    Kitchen();
    CInstance* head = Head();
    // As mood 2's start does: no tilt drift, the nods timed by alarm 4.
    K().SetGlobal("mzaj", 2);
    game::SetAlarm(head, 2, -1);
    game::SetAlarm(head, 4, 1);
    K().Step();
    EXPECT_NEAR(Mood(), 2.1, 1e-9);
    EXPECT_EQ(V(head, "angle_new"), -12);
    EXPECT_EQ(V(head, "angle_speed"), 0.4);
    EXPECT_EQ(V(head, "blink"), 1);
    const double nods = V(head, "haz_times");
    EXPECT_TRUE(nods == 10 || nods == 20) << nods;
    int turns = 0;
    double target = V(head, "angle_new");
    // The condition also does the counting: each time it is checked it compares the target with
    // the last one seen. This works because RunUntil checks after every single step, so no change
    // of target is skipped. The angle must stay between the two ends of the nod, -12 and 5.
    ASSERT_GE(RunUntil(
                  [&] {
                      if (V(head, "angle_new") != target) ++turns, target = V(head, "angle_new");
                      EXPECT_GE(V(head, "angle"), -12 - 1e-9);
                      EXPECT_LE(V(head, "angle"), 5 + 1e-9);
                      return Mood() == 0;
                  },
                  1200),
              0);
    // Each nod flips the target; the last one sets it to 0.
    EXPECT_EQ(turns, nods);
    EXPECT_EQ(V(head, "angle_new"), 0);
    EXPECT_EQ(V(Body(), "angle_new"), 90);
    // The end of the mood has to set the body's breath timer, because sinking leaves it off at -1.
    // Without this he would stop breathing for good.
    EXPECT_EQ(game::Alarm(Body(), 0), 90);
    EXPECT_GE(game::Alarm(head, 11), 180);
    EXPECT_LE(game::Alarm(head, 11), 300);
}

TEST_F(Cook, AGazeClosesTheEyesForHeavyBreathsAndShowsItsFaceOnlyLate) {
    Kitchen();
    CInstance* head = Head();
    CInstance* body = Body();
    K().SetGlobal("mzaj", 4);
    // Started at 124, the timer reads 123, 122 and 121 after the first three steps, with no face
    // drawn, and then 120 and below for the other five. The loop thus crosses the limit and sees
    // both sides of it.
    game::SetAlarm(head, 5, 124);
    K().SetVar(head, "blink", 0);
    game::SetAlarm(head, 0, -1);
    K().RecordDraws(true);
    for (int n = 0; n < 8; ++n) {
        K().Step();
        const bool late = game::Alarm(head, 5) <= 120;
        EXPECT_EQ(Now(" draw draw_sprite_ext 197 ").size(), late ? 1u : 0u) << game::Alarm(head, 5);
    }
    ASSERT_GE(RunUntil([&] { return std::abs(Mood() - 4.1) < 1e-9; }), 0);
    EXPECT_EQ(V(head, "blink"), 1);
    EXPECT_EQ(game::Alarm(head, 0), -1);
    const double breaths = V(body, "breath_times");
    EXPECT_TRUE(breaths == 3 || breaths == 6) << breaths;
    K().Step();
    EXPECT_TRUE(Now(" draw draw_sprite_ext 197 ").empty());
    // Each breath from a rest: face 4 in, 5 out, 0 when the heavy breath ends 10-30 steps after it.
    ASSERT_GE(RunUntil([&] { return V(body, "breath_mode") == 0 && game::Alarm(body, 1) == -1; }, 400), 0);
    int counted = 0;
    // Six is the largest number of breaths he can be given, so the second condition ends the loop
    // even if the mood never does. The check of the mood below then reports it.
    while (Mood() != 0 && counted <= 6) {
        ++counted;
        ASSERT_GE(RunUntil([&] { return V(body, "breath_mode") == 1; }, 400), 0);
        EXPECT_EQ(V(head, "image_index"), 4);
        ASSERT_GE(RunUntil([&] { return V(body, "breath_mode") == 2; }, 200), 0);
        EXPECT_EQ(V(head, "image_index"), 5);
        ASSERT_GE(RunUntil([&] { return V(body, "breath_mode") == 0; }, 200), 0);
        const double before = V(body, "breath_times");
        const int end = RunUntil([&] { return V(body, "breath_times") == before - 1; }, 40);
        EXPECT_GE(end, 9);
        EXPECT_LE(end, 30);
        EXPECT_EQ(V(head, "image_index"), 0);
        // The rest would be 90-180 steps; the breaths themselves are what is checked here.
        if (Mood() != 0) game::SetAlarm(body, 0, 1);
    }
    // The count may be lower than the number given, because a breath already running when the eyes
    // closed can use up one before the loop begins.
    EXPECT_LE(counted, breaths);
    EXPECT_EQ(Mood(), 0);
    EXPECT_EQ(V(body, "angle_new"), 90);
    EXPECT_EQ(V(head, "angle_new"), 0);
    EXPECT_EQ(V(head, "blink"), 0);
    EXPECT_GE(game::Alarm(head, 11), 199);
}

TEST_F(Cook, TheHeadGlowsAndItsPupilsMoveAPixelAStep) {
    Kitchen();
    CInstance* head = Head();
    K().SetVar(head, "glow", 1);
    // The glow adds 0.01 to the size in each step and holds at 1.03, which the repeated last value
    // checks. Going back to 1 takes three steps as well.
    for (double scale : {1.01, 1.02, 1.03, 1.03}) {
        K().Step();
        EXPECT_NEAR(V(head, "image_xscale"), scale, 1e-6);
        EXPECT_NEAR(V(head, "image_yscale"), scale, 1e-6);
    }
    K().SetVar(head, "glow", 0);
    K().Step(3);
    EXPECT_NEAR(V(head, "image_xscale"), 1, 1e-6);

    // Alarm 1 is stopped so that the look targets set below stand for the four steps of the test.
    game::SetAlarm(head, 1, -1);
    const double x0 = V(head, "x_look"), y0 = V(head, "y_look");
    K().SetVar(head, "x_look_new", x0 + 3);
    K().SetVar(head, "y_look_new", y0 - 2);
    for (int n = 1; n <= 4; ++n) {
        K().Step();
        // Each axis moves by itself and stops at its own target: x goes +1, +2, +3, +3 while y
        // goes -1, -2, -2, -2.
        const double x = x0 + std::min(n, 3), y = y0 - std::min(n, 2);
        EXPECT_EQ(V(head, "x_look"), x);
        EXPECT_EQ(V(head, "y_look"), y);
        // The pupils are moved by shifting the origin of their sprite, so the result is read from
        // the sprite and not from the head: -105 plus the look in x, and 5 plus the look in y.
        EXPECT_EQ(K().CallReal("sprite_get_xoffset", {asset::spr_worker_pupils}), -105 + x);
        EXPECT_EQ(K().CallReal("sprite_get_yoffset", {asset::spr_worker_pupils}), 5 + y);
    }
}

// ---- eating and turning ----

TEST_F(Cook, AMealChewsWithFreshSoundsThenTheWorkerIdles) {
    Kitchen();
    CInstance* head = Head();
    std::set<double> opening;
    for (int n = 1; n <= 12; ++n) opening.insert(Asset(("snd_man_eat_a_" + std::to_string(n)).c_str()));
    std::set<double> swallow;
    for (int n = 1; n <= 6; ++n) swallow.insert(Asset(("snd_man_eat_b_" + std::to_string(n)).c_str()));
    std::vector<double> heard;
    K().SetVar(Body(), "image_angle", 97);
    K().SetVar(head, "angle", 10);
    // The second meal follows straight on the first, so that the choice of sounds is tested across
    // the border between two meals. The turn back to the front is checked on the first one, which
    // starts from the tilted pose set above.
    for (int meal = 0; meal < 2; ++meal) {
        K().Call("event_user", {0}, head);
        if (meal == 0) {
            EXPECT_EQ(Mood(), 5);
            EXPECT_EQ(V(head, "angle_new"), 0);
            // The speeds are chosen so that head and body arrive together after 50 steps: 10
            // degrees / 50 = 0.2 for the head and 7 / 50 = 0.14 for the body. The shortest meal, 3
            // chews, lasts 71 steps, so both are straight when it ends.
            EXPECT_NEAR(V(head, "angle_speed"), 0.2, 1e-9);
            EXPECT_EQ(V(Body(), "angle_new"), 90);
            EXPECT_NEAR(V(Body(), "angle_speed"), 0.14, 1e-9);
        }
        const double chews = V(head, "open_times");
        ASSERT_GE(chews, 3);
        ASSERT_LE(chews, 6);
        int swallows = 0;
        // A meal takes 24 steps a chew less one: 71 steps for 3 chews and 143 for 6. The mood is
        // checked one step before the end as well, so a meal that stops early fails too.
        for (int step = 1; step <= 24 * chews - 1; ++step) {
            K().Step();
            // Only the meal's own sounds: the kitchen's music plays alongside.
            for (const std::vector<double>& s : Sounds()) {
                if (!opening.count(s[0]) && !swallow.count(s[0])) continue;
                if (opening.count(s[0])) heard.push_back(s[0]);
                if (swallow.count(s[0])) ++swallows;
                ASSERT_GE(s.size(), 4u);
                EXPECT_NEAR(s[3], 0.45 * K().Global("vol1"), 1e-9);
            }
            if (step == 24 * chews - 2) {
                EXPECT_EQ(Mood(), 5);
            }
        }
        EXPECT_EQ(Mood(), 0);
        EXPECT_EQ(swallows, 1);
        EXPECT_EQ(V(head, "image_index"), 0);
        EXPECT_GE(game::Alarm(head, 11), 119);
        if (meal == 0) {
            EXPECT_EQ(V(head, "angle"), 0);
            EXPECT_EQ(V(Body(), "image_angle"), 90);
        }
    }
    ASSERT_GE(heard.size(), 6u);
    // The first five opening sounds must all differ. When the first meal has 3 chews, the fourth
    // and fifth come from the second meal, so the memory of what was played has to outlast a meal.
    EXPECT_EQ(std::set<double>(heard.begin(), heard.begin() + 5).size(), 5u);
}

TEST_F(Cook, TurningToTheStationTakesEightSteps) {
    Kitchen();
    CInstance* head = Head();
    // The right arm is put in the middle of a gesture, to show that turning to the station breaks
    // it off: its mode must go back to 0 while the arm is hidden.
    K().SetVar(ArmRight(), "mode_7ak_a", 2);
    K().Call("event_user", {1}, head);
    EXPECT_EQ(Mood(), 6);
    EXPECT_EQ(V(ArmRight(), "hide"), 1);
    EXPECT_EQ(V(ArmRight(), "mode_7ak_a"), 0);
    K().Step(7);
    EXPECT_NE(V(head, "angle"), -25);
    K().Step();
    EXPECT_EQ(V(head, "angle"), -25);
    EXPECT_EQ(V(Body(), "image_angle"), 102);
    // A meal at the station keeps the turn and ends at the station while the left arm is out.
    K().Call("instance_create_depth", {-45, 452, -20, asset::obj_arm_left});
    K().Call("event_user", {0}, head);
    EXPECT_EQ(Mood(), 6);
    EXPECT_EQ(V(head, "angle_new"), -25);
    const double chews = V(head, "open_times");
    K().Step(int(24 * chews - 1));
    EXPECT_EQ(V(head, "open_times"), 0);
    EXPECT_EQ(Mood(), 6);
    EXPECT_EQ(game::Alarm(head, 11), -1);
}

// ---- voice ----

TEST_F(Cook, ArabicLinesAvoidTheLastTenAndAlternateTheFeedMePair) {
    Kitchen({{"lang", 0}, {"vol1", 0.5}});
    CInstance* head = Head();
    const double line21 = Asset("snd_man_0_21"), line22 = Asset("snd_man_0_22");
    std::vector<double> drawn;
    std::vector<double> pair;
    for (int n = 0; n < 80; ++n) {
        Speak(head);
        drawn.push_back(V(head, "last_kalam_1"));
        const std::vector<std::vector<double>> sounds = Sounds();
        ASSERT_FALSE(sounds.empty());
        // The kitchen's own sounds can share the step with the voice. The line was spoken last,
        // after that step had run, so it is the last entry.
        const std::vector<double>& s = sounds.back();
        EXPECT_EQ(s[0], V(head, "snd"));
        EXPECT_EQ(s[1], 2);
        EXPECT_EQ(s[3], 0.5);
        if (drawn.back() == 21) pair.push_back(s[0]);
        EXPECT_EQ(game::Alarm(head, 7), 5);
        // Alarm 8 is set from the length of the line, at 60 steps a second and 6 steps short of
        // its end: 2 seconds give 120 - 6 = 114. The floor of 1 keeps a very short line from
        // giving 0 or less.
        const double length = K().CallReal("audio_sound_length", {s[0]});
        // The alarm keeps whole steps.
        EXPECT_NEAR(game::Alarm(head, 8), std::max(1.0, 60 * length - 6), 1);
        EXPECT_GE(V(head, "image_index"), 1);
        K().Step();
    }
    // Eleven draws in a row that all differ are the same as each draw avoiding the ten before it,
    // so the window slides over the whole list. Writing n + 11 on the left avoids subtracting from
    // an unsigned size.
    for (size_t n = 0; n + 11 <= drawn.size(); ++n)
        EXPECT_EQ(std::set<double>(drawn.begin() + n, drawn.begin() + n + 11).size(), 11u) << n;
    ASSERT_GE(pair.size(), 2u);
    EXPECT_TRUE(pair[0] == line21 || pair[0] == line22);
    for (size_t n = 1; n < pair.size(); ++n) EXPECT_NE(pair[n], pair[n - 1]) << n;
}

TEST_F(Cook, OtherLanguagesAvoidTheLastFourAndDrawTheirTakeAfresh) {
    Kitchen({{"lang", 3}});
    CInstance* head = Head();
    std::vector<double> drawn;
    std::set<double> takes;
    for (int n = 0; n < 60; ++n) {
        Speak(head);
        const double k = V(head, "last_kalam_1");
        drawn.push_back(k);
        const double snd = V(head, "snd");
        if (k == 26) {
            EXPECT_EQ(snd, Asset("snd_man_3_8"));
        } else {
            const std::string n1 = "snd_man_3_a" + std::to_string(int(k)), n2 = "snd_man_3_b" + std::to_string(int(k));
            EXPECT_TRUE(snd == Asset(n1.c_str()) || snd == Asset(n2.c_str())) << k;
            if (k == drawn.front()) takes.insert(snd);
        }
    }
    for (size_t n = 0; n + 5 <= drawn.size(); ++n)
        EXPECT_EQ(std::set<double>(drawn.begin() + n, drawn.begin() + n + 5).size(), 5u) << n;
    // Takes are gathered for the first line drawn, and both must turn up in its later draws, since
    // the take is chosen anew each time. If that first line was 26, it has no takes and the set
    // stays empty.
    EXPECT_EQ(takes.size(), drawn.front() == 26 ? 0u : 2u);
}

TEST_F(Cook, StoppingSilencesTheVoiceButNotTheChewing) {
    Kitchen();
    CInstance* head = Head();
    K().Call("event_user", {0}, head);
    K().Step(3);
    Speak(head);
    const double voice = V(head, "snd"), chewing = V(head, "snd_eat");
    // The record is cleared so that the stop lines below come from the script alone. It is run
    // with the table as its self, so it has to find the head on its own.
    K().ClearRecord();
    K().Call("script_execute", {Asset("scr_stop_eat_speak")}, One(asset::obj_table));
    const std::vector<std::string> stops = K().Lines(" stop ");
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(Numbers(stops[0], " stop ")[0], voice);
    EXPECT_NE(voice, chewing);
    EXPECT_EQ(V(head, "image_index"), 0);
    EXPECT_EQ(V(head, "eating_mode"), -1);
    EXPECT_EQ(V(head, "open_times"), 0);
    // The timers that move the mouth and the meal along must be off. One left running would change
    // the face during the 20 steps below.
    for (int n : {6, 7, 8}) EXPECT_EQ(game::Alarm(head, n), -1) << n;
    K().Step(20);
    EXPECT_EQ(V(head, "image_index"), 0);
}

TEST_F(Cook, ALineTheDataLacksIsSkippedButRemembered) {
    Kitchen({{"lang", 14}});
    CInstance* head = Head();
    // The mouth is opened beforehand, so that the 0 expected below shows that the script closed it
    // and not that it was closed from the start.
    K().SetVar(head, "image_index", 3);
    K().ClearRecord();
    Speak(head);
    EXPECT_TRUE(K().Lines(" sound ").empty());
    EXPECT_EQ(V(head, "snd"), -1);
    EXPECT_EQ(V(head, "image_index"), 0);
    EXPECT_EQ(game::Alarm(head, 7), -1);
    EXPECT_EQ(game::Alarm(head, 8), -1);
    EXPECT_NE(V(head, "last_kalam_1"), 0);
}

// ---- presses on the worker ----

TEST_F(Cook, APressBringsTheArmOutAndAnotherAtItsStartTakesItAway) {
    Kitchen({{"vol1", 0.8}});
    PressWorker();
    const std::vector<std::vector<double>> sounds = Sounds();
    ASSERT_GE(sounds.size(), 2u);
    EXPECT_EQ(sounds[0][0], asset::snd_arm_out);
    // The arm's sound plays at half of vol1, 0.8 / 2 = 0.4, and from its beginning, at offset 0.
    EXPECT_NEAR(sounds[0][3], 0.4, 1e-9);
    EXPECT_EQ(sounds[0][4], 0);
    EXPECT_EQ(sounds[1][1], 2);  // the voice
    const std::vector<std::string> made = Now(" create obj_arm_left ");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_NE(made[0].find(" -45 452 -20"), std::string::npos) << made[0];
    EXPECT_EQ(V(One(asset::obj_man_click), "x"), 70);
    EXPECT_EQ(Mood(), 6);
    EXPECT_EQ(V(ArmRight(), "hide"), 1);

    K().Step();
    PressWorker();
    // The arm has not moved yet, so the press removes it at once with its sign area, and there is
    // no way back to play. The right arm is told to return with hide 2.
    EXPECT_TRUE(K().Instances(asset::obj_arm_left).empty());
    EXPECT_TRUE(K().Instances(asset::obj_signs_click).empty());
    EXPECT_EQ(V(ArmRight(), "hide"), 2);
    EXPECT_EQ(Mood(), 0);
    EXPECT_EQ(V(Body(), "angle_new"), 90);
    EXPECT_EQ(V(Head(), "angle_new"), 0);
    EXPECT_GE(game::Alarm(Head(), 11), 119);
    EXPECT_EQ(V(One(asset::obj_man_click), "x"), 70);
}

// Presses anywhere on the worker as drawn at rest bring his arm out: 30 points spread over the pixels
// his torso, head and resting arm cover in a frame of the running kitchen (hat to apron hem, the
// resting hand), leaving out what is drawn over him and the controls that keep a press of their own
// (the knife holder, the cone, the molasses bottle, the signs).
TEST_F(Cook, APressAnywhereOnTheDrawnWorkerBringsTheArmOut) {
    Kitchen({}, false, 1600, 780);
    // The position in the record is kept so that only lines written from here on are read, which
    // means the draws of one frame.
    const size_t from = K().Record().size();
    kitchen::TextBox_Record(true);
    K().Step();
    kitchen::TextBox_Record(false);
    const int worker[] = {asset::obj_man_body, asset::obj_man_head, asset::obj_arm_right};
    const int keepers[] = {asset::obj_knife_click, asset::obj_kavrerma, asset::obj_debs_click, asset::obj_signs_click};
    std::vector<kitchen::DrawnSprite> drawn;
    std::vector<bool> his;
    for (size_t i = from; i < K().Record().size(); ++i) {
        kitchen::DrawnSprite d;
        if (!kitchen::DrawnSprite_Parse(K().Record()[i], &d)) continue;
        drawn.push_back(d);
        his.push_back(std::find(std::begin(worker), std::end(worker), d.object) != std::end(worker));
    }
    // The limits start inside out. If none of his sprites was drawn, left stays greater than right
    // and the check below stops the test.
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
    for (size_t i = 0; i < drawn.size(); ++i)
        if (his[i]) left = std::min(left, drawn[i].left), top = std::min(top, drawn[i].top),
                    right = std::max(right, drawn[i].right), bottom = std::max(bottom, drawn[i].bottom);
    ASSERT_LT(left, right) << "the worker was not drawn";
    EXPECT_GT(bottom, 630) << "his apron reaches down in front of the counter";
    std::vector<std::pair<double, double>> shown;
    for (double y = std::ceil(top); y < bottom; y += 3)
        for (double x = std::ceil(left); x < right; x += 3) {
            // The last sprite drawn at the point shows there: it must be his.
            int last = -1;
            // The sprites are in drawing order and a later hit replaces an earlier one, so what
            // remains is the sprite on top at that point.
            for (size_t i = 0; i < drawn.size(); ++i)
                if (kitchen::DrawnSprite_Covers(drawn[i], x, y)) last = int(i);
            if (last < 0 || !his[size_t(last)]) continue;
            bool kept = false;
            for (int k : keepers) kept = kept || K().CallReal("position_meeting", {x, y, double(k)}) != 0;
            if (!kept) shown.emplace_back(x, y);
        }
    ASSERT_GE(shown.size(), 30u);
    std::vector<std::pair<double, double>> points;
    // The points are spread evenly over the list, with the first and the last included: with 100
    // entries, k = 1 takes 99 / 29 = 3 and k = 29 takes 99. The list was filled from top to
    // bottom, so the last point is on the lowest row found.
    for (size_t k = 0; k < 30; ++k) points.push_back(shown[k * (shown.size() - 1) / 29]);
    EXPECT_GT(points.back().second, 600) << "the points reach his apron's hem";
    for (const auto& [x, y] : points) {
        // Each point gets a kitchen of its own, because the press before it has already brought
        // the arm out and changed what the next one would do.
        Restart();
        Kitchen({}, false, 1600, 780);
        Click(x, y);
        EXPECT_EQ(Now(" create obj_arm_left ").size(), 1u) << "a press at (" << x << ", " << y << ")";
    }
}

TEST_F(Cook, PressesSendTheArmBackCallItOutAndFoldItsSigns) {
    Kitchen();
    PressWorker();
    CInstance* arm = ArmLeft();
    // Past x 20 the arm is well on its way from -45 to 112. A press at its starting place would
    // remove it instead of sending it back.
    ASSERT_GE(RunUntil([&] { return V(arm, "x") > 20; }), 0);
    PressWorker();
    // The arm's mode tells what a press will do: 0 coming out and 1 at work with its signs, -1
    // going back, 2 folding the signs. A press turns 0 into -1, -1 into 0, 1 into 2, and 2 into 1.
    EXPECT_EQ(V(arm, "mode"), -1);
    std::vector<std::vector<double>> sounds = Sounds();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0][0], asset::snd_arm_back);
    // An arm that turns back halfway has less way to go, so its sound starts some way in and not
    // at 0. The same holds when it is called out again.
    EXPECT_GE(sounds[0][4], 0.24);
    EXPECT_LE(sounds[0][4], 0.46);
    EXPECT_EQ(V(Body(), "angle_new"), 90);
    for (CInstance* box : K().Instances(asset::obj_arm_box)) EXPECT_EQ(V(box, "mode"), -1);

    K().Step();
    PressWorker();
    EXPECT_EQ(V(arm, "mode"), 0);
    sounds = Sounds();
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0][0], asset::snd_arm_out);
    EXPECT_GE(sounds[0][4], 0.24);
    EXPECT_EQ(sounds[1][1], 2);
    EXPECT_EQ(V(Body(), "angle_new"), 102);
    EXPECT_EQ(V(Head(), "angle_new"), -25);

    ASSERT_GE(RunUntil([&] { return V(arm, "mode") == 1 && V(arm, "sign2y") == 90; }), 0);
    PressWorker();
    EXPECT_EQ(V(arm, "mode"), 2);
    K().Step();
    PressWorker();
    EXPECT_EQ(V(arm, "mode"), 1);
}

TEST_F(Cook, PressesThatLeaveTheWorkerAlone) {
    Kitchen({{"up_man", 1}});
    K().Step(20);  // past the opening fade, which shows the pause button
    CInstance* pause = One(asset::obj_pause);
    K().SetVar(pause, "visible", 0);
    PressWorker();
    EXPECT_TRUE(K().Instances(asset::obj_arm_left).empty());
    K().SetVar(pause, "visible", 1);

    // The meat cone over the worker keeps the press.
    CInstance* cone = One(asset::obj_kavrerma);
    const double cx = V(cone, "x"), cy = V(cone, "y");
    // The cone is moved onto the point that PressWorker presses, and a step is run before the
    // press. Afterwards it goes back to its place, or it would keep the later presses too.
    K().SetVar(cone, "x", 100);
    K().SetVar(cone, "y", 500);
    K().Step();
    PressWorker();
    EXPECT_TRUE(K().Instances(asset::obj_arm_left).empty());
    K().SetVar(cone, "x", cx);
    K().SetVar(cone, "y", cy);

    // At worker level 1 an arm once out is not changed by a press.
    K().Step();
    PressWorker();
    ASSERT_EQ(K().Instances(asset::obj_arm_left).size(), 1u);
    K().Step();
    PressWorker();
    ASSERT_EQ(K().Instances(asset::obj_arm_left).size(), 1u);
    EXPECT_EQ(V(ArmLeft(), "mode"), 0);

    // During the welcome a press only answers.
    K().Call("instance_create_depth", {0, 0, 0, asset::obj_welcome});
    K().Step();
    K().ClearRecord();
    PressWorker();
    // The single sound is the whole answer: neither the voice nor an arm sound may play, and the
    // arm's mode stays as it was.
    const std::vector<std::vector<double>> sounds = Sounds();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0][0], asset::snd_full_signal);
    EXPECT_EQ(Now(" haptics").size(), 1u);
    EXPECT_EQ(V(ArmLeft(), "mode"), 0);
}

// ---- left arm and signs ----

TEST_F(Cook, TheArmCountsItsSignsAndMakesTheirHitArea) {
    struct Case {
        double up_juice, up_kibbeh, up_man, signs, x, y, xscale, yscale;
    };
    // A station at -1 gets no sign, one at 0 does, on top of the two signs that are there in any
    // case. The area's height scale is 4 + 11 for each sign: 26, 37 and 48. With up_man at 1 the
    // signs take no presses, so the area is put at -300, -300 with scale 1, out of reach.
    for (const Case c : {Case{-1, -1, 0, 2, 175, 332, 22, 26}, Case{0, -1, 0, 3, 175, 332, 22, 37},
                         Case{-1, 0, 0, 3, 175, 332, 22, 37}, Case{0, 0, 0, 4, 175, 333, 22, 48},
                         Case{0, 0, 1, 4, -300, -300, 1, 1}}) {
        Restart();
        Kitchen({{"up_juice", c.up_juice}, {"up_kibbeh", c.up_kibbeh}, {"up_man", c.up_man}});
        PressWorker();
        EXPECT_EQ(V(ArmLeft(), "signs"), c.signs);
        CInstance* area = One(asset::obj_signs_click);
        EXPECT_EQ(V(area, "x"), c.x);
        EXPECT_EQ(V(area, "y"), c.y);
        EXPECT_EQ(V(area, "image_xscale"), c.xscale);
        EXPECT_EQ(V(area, "image_yscale"), c.yscale);
        EXPECT_EQ(V(area, "depth"), c.up_man == 0 ? -10 : 0);
    }
}

TEST_F(Cook, TheArmComesOutUnfoldsFoldsAndGoesHome) {
    Kitchen({{"day", 1}, {"up_juice", 0}, {"up_kibbeh", 0}});
    PressWorker();
    CInstance* arm = ArmLeft();
    // It waits for the worker's turn (8 steps), then comes in at 8 px a step.
    K().Step(7);
    EXPECT_EQ(V(arm, "x"), -45);
    EXPECT_EQ(V(arm, "activated"), 0);
    ASSERT_GE(RunUntil([&] { return V(arm, "mode") == 1; }), 0);
    EXPECT_EQ(V(arm, "x"), 112);
    EXPECT_EQ(V(arm, "y"), 422);
    EXPECT_EQ(V(arm, "image_angle"), 0);
    EXPECT_EQ(V(arm, "image_index"), 1);
    EXPECT_EQ(V(arm, "visible"), 1);
    EXPECT_EQ(Now(" create obj_circle_hint ").size(), 1u);
    EXPECT_NE(Now(" create obj_circle_hint ")[0].find(" 262 390 -10"), std::string::npos);
    // The arm's sound is faded to silence over 200 milliseconds when it arrives, instead of being
    // cut off.
    EXPECT_EQ(Now(" gain " + std::to_string(asset::snd_arm_out) + " 0 200").size(), 1u);
    // Signs come out 10 a step, each after the one above it; the second rings on day 1.
    std::vector<double> out;
    for (int n = 0; n < 40 && V(arm, "sign4y") < 90; ++n) {
        K().Step();
        out.push_back(V(arm, "sign2y") + V(arm, "sign3y") + V(arm, "sign4y"));
        // At 10 a step, sign 2 is out after 9 steps, and the hint for it appears in that same
        // step. It sits 90 px below the first one, at 480 instead of 390.
        if (V(arm, "sign2y") == 90 && out.size() == 9) {
            ASSERT_EQ(Now(" create obj_circle_hint ").size(), 1u);
            EXPECT_NE(Now(" create obj_circle_hint ")[0].find(" 262 480 -10"), std::string::npos);
        }
    }
    EXPECT_EQ(out.size(), 27u);  // 9 steps a sign, the next starting as the one above it is out
    // Signs 2, 3 and 4 make one sound each. The first sign does not slide, so four signs give
    // three sounds.
    EXPECT_EQ(K().Lines(" sound " + std::to_string(asset::snd_sign_out) + " ").size(), 3u);

    K().Step();
    PressWorker();
    EXPECT_EQ(V(arm, "mode"), 2);
    // Lowest first: sign 4, then 3, then 2.
    ASSERT_GE(RunUntil([&] { return V(arm, "sign4y") == 0; }), 0);
    EXPECT_EQ(V(arm, "sign3y"), 90);
    ASSERT_GE(RunUntil([&] { return V(arm, "sign3y") == 0; }), 0);
    EXPECT_EQ(V(arm, "sign2y"), 90);
    ASSERT_GE(RunUntil([&] { return V(arm, "mode") == -1; }), 0);
    EXPECT_EQ(V(arm, "sign2y"), 0);
    EXPECT_EQ(K().Lines(" sound " + std::to_string(asset::snd_sign_fold) + " ").size(), 3u);
    EXPECT_EQ(Sounds().back()[0], asset::snd_arm_back);
    EXPECT_EQ(V(Body(), "angle_new"), 90);
    ASSERT_GE(RunUntil([&] { return K().Instances(asset::obj_arm_left).empty(); }), 0);
    EXPECT_EQ(Mood(), 0);
    EXPECT_EQ(V(One(asset::obj_man_click), "x"), 100);
    EXPECT_TRUE(K().Instances(asset::obj_arm_box).empty());
    EXPECT_TRUE(K().Instances(asset::obj_signs_click).empty());
    EXPECT_EQ(V(ArmRight(), "hide"), 2);
    EXPECT_GE(game::Alarm(Head(), 11), 199);
}

// ---- right arm and box ----

TEST_F(Cook, GesturesLiftStrokeAndReturn) {
    struct Case {
        const char* mode;
        double lift, turn, low, high, mood;  // low and high as seen between steps
    };
    // The stroke's turn towards the lift angle takes effect in the step after; the other turn at once.
    for (const Case c : {Case{"mode_7ak_a", -45, -1, -45, -38.5, 7}, Case{"mode_7ak_b", 60, 1, 53.5, 60, 8}}) {
        Restart();
        Kitchen();
        CInstance* arm = ArmRight();
        // Each gesture belongs to a mood, 7 or 8. It must be set here, because the end of the
        // gesture clears the mood only while it is still its own, as the last part of the loop
        // shows.
        K().SetGlobal("mzaj", c.mood);
        K().SetVar(arm, c.mode, 1);
        // The lift reaches its angle in its last step, and the stroke's first half-degree follows at once.
        K().Step(int(std::abs(c.lift)) - 1);
        EXPECT_EQ(V(arm, c.mode), 1);
        K().Step();
        const double stroke = c.lift - 0.5 * c.turn;
        EXPECT_EQ(V(arm, "angle"), stroke) << c.mode;
        EXPECT_EQ(V(arm, c.mode), 2);
        EXPECT_GE(game::Alarm(arm, 3), 179);
        EXPECT_EQ(V(arm, "image_angle"), stroke + V(Body(), "image_angle"));
        double low = 1e9, high = -1e9;
        // The stroke covers 6.5 degrees at half a degree a step, about 13 steps one way. Sixty
        // steps hold several strokes, so both ends are seen.
        for (int n = 0; n < 60; ++n) {
            K().Step();
            low = std::min(low, V(arm, "angle")), high = std::max(high, V(arm, "angle"));
        }
        EXPECT_EQ(low, c.low);
        EXPECT_EQ(high, c.high);
        game::SetAlarm(arm, 3, 1);
        K().Step();
        EXPECT_EQ(V(arm, c.mode), -1);
        ASSERT_GE(RunUntil([&] { return V(arm, c.mode) == 0; }), 0);
        EXPECT_EQ(V(arm, "angle"), 0);
        EXPECT_EQ(Mood(), 0);
        // Another mood at the end is left as it is.
        K().SetGlobal("mzaj", 6);
        K().SetVar(arm, c.mode, -1);
        // Three degrees from rest, on the side this gesture lifts to, makes the way back short: -3
        // for the first and 3 for the second.
        K().SetVar(arm, "angle", c.turn * 3);
        ASSERT_GE(RunUntil([&] { return V(arm, c.mode) == 0; }), 0);
        EXPECT_EQ(Mood(), 6);
    }
}

TEST_F(Cook, TheRightArmLeavesTheBoxWhichSlidesInAndOut) {
    Kitchen();
    PressWorker();
    ASSERT_GE(RunUntil([&] { return !K().Instances(asset::obj_arm_box).empty(); }), 0);
    EXPECT_LE(V(ArmRight(), "image_angle"), 25);
    EXPECT_EQ(V(ArmRight(), "hide"), 0);
    CInstance* box = One(asset::obj_arm_box);
    EXPECT_EQ(V(box, "x"), -148);
    EXPECT_EQ(V(box, "y"), 393);
    int steps = 0;
    // The box goes 95 px in both x and y, from (-148, 393) to (-53, 488), in 19 steps of 5 px. It
    // has its final angle of 75 from the fifteenth step on, before it stops.
    for (; steps < 40 && V(box, "mode") != 0; ++steps) {
        K().Step();
        if (steps + 1 >= 15) {
            EXPECT_EQ(V(box, "image_angle"), 75) << steps;
        }
    }
    EXPECT_EQ(steps, 19);
    EXPECT_EQ(V(box, "x"), -53);
    EXPECT_EQ(V(box, "y"), 488);

    // The tip: 12 degrees in 3 steps, back in 12.
    K().SetVar(box, "angle_mode", 1);
    std::vector<double> tip;
    for (int n = 0; n < 16; ++n) K().Step(), tip.push_back(V(box, "angle"));
    // tip[2] is the third step, with 4 degrees gained in each, and tip[14] the fifteenth, after 12
    // steps back of 1 degree. The sixteenth shows that it stays at rest.
    EXPECT_EQ(tip[2], 12);
    EXPECT_EQ(tip[14], 0);
    EXPECT_EQ(V(box, "angle_mode"), 0);

    // Out again: it turns back only from x -78 on.
    K().SetVar(box, "mode", -1);
    for (int n = 0; n < 19; ++n) {
        K().Step();
        // Both sides are compared as true or false, so turning too early fails as well as turning
        // too late. From -53 at 5 px a step, x reaches -78 in the fifth step.
        EXPECT_EQ(V(box, "image_angle") < 75, V(box, "x") <= -78) << V(box, "x");
    }
    EXPECT_EQ(V(box, "x"), -148);

    // Swung back up it stops short of 90, where the body takes over.
    CInstance* arm = ArmRight();
    // The arm is set to 24, about where it lets go of the box, and hide 2 sends it up. It must be
    // at 88 within the 9 steps and clear hide by itself.
    K().SetVar(arm, "image_angle", 24);
    K().SetVar(arm, "hide", 2);
    K().Step(9);
    EXPECT_EQ(V(arm, "image_angle"), 88);
    EXPECT_EQ(V(arm, "hide"), 0);
}

TEST_F(Cook, TheMenuShineSweepsAndTheBagShadowFades) {
    Kitchen();
    CInstance* shine = K().Create(asset::obj_asto_shine, 100, 100, 0);
    ASSERT_NE(shine, nullptr);
    EXPECT_NEAR(V(shine, "image_alpha"), 0.2, 1e-6);
    EXPECT_GE(game::Alarm(shine, 0), 60);
    EXPECT_LE(game::Alarm(shine, 0), 180);
    game::SetAlarm(shine, 0, 1);
    K().Step();
    EXPECT_EQ(V(shine, "mode"), 1);
    EXPECT_EQ(V(shine, "speed"), 15);
    EXPECT_EQ(V(shine, "direction"), 12);
    K().Step(42);
    EXPECT_EQ(V(shine, "mode"), 2);
    EXPECT_EQ(V(shine, "speed"), 0);
    ASSERT_GE(RunUntil([&] { return V(shine, "mode") == 0; }, 60), 0);
    // The shine has to come back to exactly where it was made, or it would wander off a little
    // with each sweep.
    EXPECT_NEAR(V(shine, "x"), 100, 1e-3);
    EXPECT_NEAR(V(shine, "y"), 100, 1e-3);
    EXPECT_GE(game::Alarm(shine, 0), 179);

    CInstance* shadow = K().Create(asset::obj_bag_shadow, 200, 200, 0);
    ASSERT_NE(shadow, nullptr);
    EXPECT_NEAR(V(shadow, "image_alpha"), 0.21, 1e-6);
    EXPECT_NEAR(V(shadow, "speed"), 1.6, 1e-6);
    // The id is taken while the shadow still exists, for the message of a check made after it is
    // gone.
    const double id = shadow->id;
    K().Step(20);
    ASSERT_EQ(K().Instances(asset::obj_bag_shadow).size(), 1u);
    EXPECT_NEAR(V(shadow, "image_xscale"), 1.1, 1e-6);
    K().Step();
    EXPECT_TRUE(K().Instances(asset::obj_bag_shadow).empty()) << id;
}

// ---- sign presses and jobs ----

TEST_F(Cook, ASignPressSendsAScoopOrAnswersFull) {
    struct Case {
        double cap2;
        bool sent, signal;
    };
    // 90 + 10 lands on 100 exactly (the full signal); 95 + 10 passes it (none); 100 is full.
    for (const Case c : {Case{50, true, false}, Case{90, true, true}, Case{95, true, false}, Case{100, false, true}}) {
        Restart();
        // With vol1 at 1 the gains read below are the bare factors: 0.15 for the item, 0.6 for the
        // answer when something is sent and 1 when he only answers.
        Kitchen({{"vol1", 1}});
        PressWorker();
        // Still coming out: a press on the signs is nobody's.
        K().Step(12);
        Click(200, 360);
        EXPECT_TRUE(Now(" create obj_kbsh_m5lal ").empty());
        EXPECT_EQ(V(ArmLeft(), "s1scale"), 1);
        K().Step();
        ArmAtWork();
        K().SetVar(One(asset::obj_table), "cap2", c.cap2);
        K().Step();
        K().ClearRecord();
        Click(200, 360);
        const std::vector<std::vector<double>> sounds = Sounds();
        std::vector<double> ids;
        for (const auto& s : sounds) ids.push_back(s[0]);
        const std::vector<std::string> scoops = Now(" create obj_kbsh_m5lal ");
        EXPECT_EQ(scoops.size(), c.sent ? 1u : 0u) << c.cap2;
        // The sign gives way under the press whether or not a scoop is sent, so this is checked
        // for all four levels.
        EXPECT_NEAR(V(ArmLeft(), "s1scale"), 0.82, 1e-9);
        if (c.sent) {
            // The scoop flies from its first step on: its start point is where it was made.
            const std::vector<CInstance*> made = K().Instances(asset::obj_kbsh_m5lal);
            ASSERT_EQ(made.size(), 1u);
            EXPECT_EQ(V(made[0], "xstart"), 110);
            EXPECT_EQ(V(made[0], "ystart"), 530);
            EXPECT_EQ(V(made[0], "depth"), -11);
            ASSERT_GE(sounds.size(), 3u);
            EXPECT_EQ(std::vector<double>(ids.begin(), ids.begin() + 3),
                      (std::vector<double>{asset::snd_job_item, asset::snd_job_item_sent, asset::snd_job_answer}));
            EXPECT_NEAR(sounds[0][3], 0.15, 1e-9);
            // The pitch is picked once and used for both sounds, so the two are compared with each
            // other and not with a fixed number.
            EXPECT_EQ(sounds[1][5], sounds[2][5]);  // one pitch for both
            EXPECT_NEAR(sounds[2][3], 0.6, 1e-9);
            EXPECT_EQ(V(One(asset::obj_arm_box), "angle_mode"), 1);
        } else {
            ASSERT_EQ(sounds.size(), 2u);
            EXPECT_EQ(ids[0], asset::snd_job_answer);
            EXPECT_EQ(sounds[0][3], 1);
        }
        const bool flash = std::count(ids.begin(), ids.end(), double(asset::snd_full_signal)) == 1;
        EXPECT_EQ(flash, c.signal) << c.cap2;
        EXPECT_EQ(Now(" haptics").size(), c.signal ? 1u : 0u);
        EXPECT_EQ(V(ArmLeft(), "col1"), c.signal ? 17 : 255);
    }
}

TEST_F(Cook, SignBandsPickTheJob) {
    // Four signs: limits 105.6, 192 and 283.2 below the area's top at 333.
    Kitchen({{"up_juice", 0}, {"up_kibbeh", 0}}, false, 1600, 780);
    ArmAtWork();
    CInstance* table = One(asset::obj_table);
    // Pickles and mayo are full, so presses on the first two signs only answer and no scoops fly
    // about while the bands are tried.
    K().SetVar(table, "cap2", 100);
    K().SetVar(table, "cap3", 100);
    struct Case {
        double y;
        const char* scale;
    };
    // The limits are multiples of the area's height scale of 48: 2.2 * 48 = 105.6, 4 * 48 = 192
    // and 5.9 * 48 = 283.2. Each is tried just above and just below, such as 104 and 107, so a
    // limit that moves by a few pixels is noticed.
    for (const Case c : {Case{333 + 104, "s1scale"}, Case{333 + 107, "s2scale"}, Case{333 + 191, "s2scale"},
                         Case{333 + 193, "s3scale"}, Case{333 + 282, "s3scale"}, Case{333 + 284, "s4scale"}}) {
        CInstance* arm = ArmLeft();
        // All the scales go back to 1 before each press, so a sign still small from the press
        // before cannot be taken for the one pressed now.
        for (const char* s : {"s1scale", "s2scale", "s3scale", "s4scale"}) K().SetVar(arm, s, 1);
        K().Step();
        Click(200, c.y);
        for (const char* s : {"s1scale", "s2scale", "s3scale", "s4scale"})
            EXPECT_NEAR(V(arm, s), std::string(s) == c.scale ? 0.82 : 1, 1e-9) << c.y << " " << s;
    }
}

TEST_F(Cook, WithThreeSignsTheThirdIsKibbehWithoutJuice) {
    Kitchen({{"up_juice", -1}, {"up_kibbeh", 0}});
    CInstance* tray = One(asset::obj_pyrex);
    // Seven places hold a kibbeh and the eighth is empty, so there is room for exactly one more.
    for (int n = 1; n <= 8; ++n) K().SetVar(tray, ("k" + std::to_string(n)).c_str(), n == 8 ? 0 : 2);
    ArmAtWork();
    K().Step();
    // With three signs the area starts at 332 and its height scale is 37. The third band begins 37
    // * 5.2 = 192.4 below that, and 20 more puts the press inside it, at 544.4.
    Click(200, 332 + 37 * 5.2 + 20);
    EXPECT_EQ(Now(" create obj_kibbeh_add ").size(), 1u);
    // Made at (90, 530) on depth -11; it is already on its way when the step ends.
    CInstance* made = Newest(asset::obj_kibbeh_add);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(V(made, "xstart"), 90);
    EXPECT_EQ(V(made, "ystart"), 530);
    EXPECT_EQ(V(made, "depth"), -11);
    // The new kibbeh takes the last slot itself; a further press answers full on sign 3.
    K().SetVar(tray, "k8", 2);
    K().Step();
    Click(200, 332 + 37 * 5.2 + 20);
    EXPECT_TRUE(Now(" create obj_kibbeh_add ").empty());
    EXPECT_EQ(V(ArmLeft(), "col3"), 17);
}

TEST_F(Cook, TheAutomaticWorkerFillsEachStationThenPacksUp) {
    Kitchen({{"up_man", 1}, {"up_juice", 0}, {"up_kibbeh", 0}});
    CInstance* rack = One(asset::obj_juice);
    // Places 1 and 3 of the rack are empty, the tray and the mayo are full, and the pickles at 80
    // need two scoops of 10. That makes the four jobs counted below.
    const double slots[] = {0, 2, 0, 2};
    for (int n = 1; n <= 4; ++n) K().SetVar(rack, ("j" + std::to_string(n)).c_str(), slots[n - 1]);
    CInstance* tray = One(asset::obj_pyrex);
    for (int n = 1; n <= 8; ++n) K().SetVar(tray, ("k" + std::to_string(n)).c_str(), 2);
    CInstance* table = One(asset::obj_table);
    K().SetVar(table, "cap2", 80);
    K().SetVar(table, "cap3", 100);
    K().ClearRecord();
    PressWorker();
    CInstance* arm = ArmLeft();
    ASSERT_GE(RunUntil([&] { return K().Instances(asset::obj_arm_left).empty(); }, 800), 0);
    EXPECT_EQ(V(arm, "visible"), 0);
    // Juice first, slot by slot, then pickles to full, 10 steps apart; nothing else needed.
    std::vector<std::pair<int, std::string>> jobs;
    // Unlike Now, this goes through the whole record since it was cleared, in order. The number at
    // the start of each line is the step of the job, which gives the distance between two jobs.
    for (const std::string& l : K().Record())
        for (const char* item : {" create obj_juice_add ", " create obj_kbsh_m5lal ", " create obj_kbsh_mayo ",
                                 " create obj_kibbeh_add "})
            if (l.find(item) != std::string::npos) jobs.push_back({std::atoi(l.c_str()), item});
    ASSERT_EQ(jobs.size(), 4u);
    EXPECT_EQ(jobs[0].second, " create obj_juice_add ");
    EXPECT_EQ(jobs[1].second, " create obj_juice_add ");
    EXPECT_EQ(jobs[2].second, " create obj_kbsh_m5lal ");
    EXPECT_EQ(jobs[3].second, " create obj_kbsh_m5lal ");
    for (size_t n = 1; n < jobs.size(); ++n) EXPECT_EQ(jobs[n].first - jobs[n - 1].first, 10) << n;
    // The last scoop fills the pickles to exactly 100. After a press by hand that brings the full
    // signal, but the automatic worker does it without a sound.
    EXPECT_TRUE(K().Lines(" sound " + std::to_string(asset::snd_full_signal) + " ").empty());
    EXPECT_EQ(Mood(), 0);
    // The two glasses land on the empty places.
    ASSERT_GE(RunUntil([&] { return K().Instances(asset::obj_juice_add).empty(); }), 0);
    EXPECT_EQ(V(rack, "j1"), 2);
    EXPECT_EQ(V(rack, "j3"), 2);
}

}  // namespace
}  // namespace VH_UNITY_ID
