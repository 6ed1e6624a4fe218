// obj_man_head: the worker's head and the owner of his mood (global.mzaj). Idle, it blinks, looks
// about and drifts its tilt; now and then it starts a mood program (a gesture, sinking and nodding,
// a long gaze with heavy breaths, a lean while the right arm plays). Eating, talking and the turn to
// the station are in obj_man_head_eat.cpp.
#include <cmath>

#include "game/base/builtins.h"
#include "game/cook_orders/cook_figure.h"
#include "game/cook_orders/man_head.h"

namespace {
// Variable ids, -1 until linked by name through the table below. Some of them, such as
// breath_times and angle_side, are written here only on the body or the right arm.
int32_t v_image_speed = -1, v_image_angle = -1, v_image_index = -1, v_image_xscale = -1, v_image_yscale = -1,
        v_glow = -1, v_blink = -1, v_x_look = -1, v_y_look = -1, v_x_look_new = -1, v_y_look_new = -1,
        v_look = -1, v_angle = -1, v_angle_new = -1, v_angle_speed = -1, v_last_mzaj = -1, v_mata2_times = -1,
        v_haz_times = -1, v_breath_times = -1, v_mode_7ak_a = -1, v_mode_7ak_b = -1, v_angle_side = -1,
        v_x = -1, v_y = -1;
const VhlVariableLink kVariables[] = {
    {"image_speed", &v_image_speed}, {"image_angle", &v_image_angle}, {"image_index", &v_image_index},
    {"image_xscale", &v_image_xscale}, {"image_yscale", &v_image_yscale}, {"glow", &v_glow}, {"blink", &v_blink},
    {"x_look", &v_x_look}, {"y_look", &v_y_look}, {"x_look_new", &v_x_look_new}, {"y_look_new", &v_y_look_new},
    {"look", &v_look}, {"angle", &v_angle}, {"angle_new", &v_angle_new}, {"angle_speed", &v_angle_speed},
    {"last_mzaj", &v_last_mzaj}, {"mata2_times", &v_mata2_times}, {"haz_times", &v_haz_times},
    {"breath_times", &v_breath_times}, {"mode_7ak_a", &v_mode_7ak_a}, {"mode_7ak_b", &v_mode_7ak_b},
    {"angle_side", &v_angle_side}, {"x", &v_x}, {"y", &v_y}};
using namespace game::builtins;
// 255 in all three colour channels, which as a blend leaves the sprite untinted.
constexpr double kWhite = 16777215;

using cook::IRange;

// The pupil target of each gaze direction 1..10 (0 is a small random offset about the middle).
constexpr double kLook[11][2] = {{0, 0}, {8, -1}, {7, -4}, {5, -6}, {3, -7}, {1, -8},
                                 {-2, -9}, {-4, -8}, {-5, -1}, {1, 7}, {7, 5}};

// Sets only targets and speeds; the head's turn happens in Step_0. The head's angle is relative to
// the body: head 20 with body 93 ends up drawn at 113.
void Lean(QBObjectBase* self, double head, double headSpeed, double body, double bodySpeed) {
    vhl::SetReal(self, v_angle_new, head);
    vhl::SetReal(self, v_angle_speed, headSpeed);
    cook::SetOf(asset::obj_man_body, v_angle_new, body);
    cook::SetOf(asset::obj_man_body, v_angle_speed, bodySpeed);
}

// Moods 7 and 8: head and body lean (speeds from the distance, so both arrive in 60 or 50 steps)
// while the right arm lifts for its gesture.
void Gesture(QBObjectBase*& self, QBObjectBase*& other, double head, double body, double per, bool a) {
    // Stops the idle drift, which would otherwise overwrite the lean with a random tilt.
    game::SetAlarm(self, 2, -1);
    vhl::SetReal(self, v_angle_new, head);
    // Distance times `per` gives a fixed duration: from 0 to 25 with 1/60 the speed is about 0.417
    // a step, so 60 steps. A head already at the target gets speed 0 and has nothing to cover.
    vhl::SetReal(self, v_angle_speed, std::abs(game::Real(self, v_angle) - head) * per);
    game::With(self, other, asset::obj_man_body, [&](QBObjectBase* b) {
        vhl::SetReal(b, v_angle_new, body);
        vhl::SetReal(b, v_angle_speed, std::abs(game::Real(b, v_image_angle) - body) * per);
    });
    game::With(self, other, asset::obj_arm_right, [&](QBObjectBase* arm) {
        // The flag `a` picks the arm's frame and raises exactly one of the two mode flags, so the
        // gestures of moods 7 and 8 never run together.
        vhl::SetReal(arm, v_image_index, a ? 0 : 1);
        game::SetAlarm(arm, 2, IRange(arm, other, 800, 1200));
        vhl::SetReal(arm, v_mode_7ak_a, a ? 1 : 0);
        vhl::SetReal(arm, v_mode_7ak_b, a ? 0 : 1);
    });
}

// Handles the non-zero moods that Alarm_11 can draw. A program that takes over the tilt must stop
// alarm 2 first; mood 1 moves only the head's frame and leaves the drift running.
void StartMood(QBObjectBase*& self, QBObjectBase*& other, double mood) {
    if (game::Eq(mood, 1)) {
        game::SetAlarm(self, 3, 60);
        // Counts how often Alarm_3 shows frame 1, two or three times, beginning after 60 steps.
        vhl::SetReal(self, v_mata2_times, game::CallReal(b_choose, self, other, {2, 3}));
    } else if (game::Eq(mood, 2)) {
        game::SetAlarm(self, 2, -1);
        // The head sinks first, and 120 steps later Alarm_4 turns mood 2 into the nodding mood
        // 2.1. From angle 0 the sinking to -3 takes 20 steps, so he rests low for a while.
        game::SetAlarm(self, 4, 120);
        vhl::SetReal(self, v_image_index, 0);
        Lean(self, -3, 0.15, 88, 0.06);
    } else if (game::Eq(mood, 3) || game::Eq(mood, 4)) {
        // Repeated entries are weights: straight ahead has 3 chances in 17, directions 9 and 10
        // one each, and 7 and 8 are left out.
        vhl::SetReal(self, v_look,
                     game::CallReal(b_choose, self, other, {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 9, 10}));
        // User event 2 is Other_12, which turns `look` into pupil targets. Alarm_1 picks no gaze
        // during moods 3 and 4, so this one holds.
        game::Call(b_event_user, self, other, {2});
        game::SetAlarm(self, 2, -1);
        vhl::SetReal(self, v_image_index, 0);
        // Ends the gaze. Draw also reads this countdown, to show the face overlay during its last
        // 120 steps.
        game::SetAlarm(self, 5, IRange(self, other, 200, 360));
        if (game::Eq(mood, 3))
            Lean(self, 20, 0.2, 93, 0.06);
        else
            Lean(self, -38, 0.25, 86, 0.05);
    } else if (game::Eq(mood, 7)) {
        Gesture(self, other, 25, 75, 1.0 / 60, true);
    } else if (game::Eq(mood, 8)) {
        Gesture(self, other, 30, 85, 0.02, false);
    }
}

// One step of a value towards its target by at most `speed`, landing on it exactly.
double Towards(double value, double target, double speed) {
    // Clamping keeps the value from overshooting, so the equality tests in Step_0 can succeed: 4.8
    // towards 5 at speed 0.4 gives 5, not 5.2. A speed of 0 never arrives.
    if (game::Lt(value, target)) value = game::Lt(value + speed, target) ? value + speed : target;
    if (game::Gt(value, target)) value = game::Gt(value - speed, target) ? value - speed : target;
    return value;
}

// Mood 2.1: every time the head reaches its nod it swings the other way; the last nod ends the mood.
void Nod(QBObjectBase*& self, QBObjectBase*& other) {
    // The sign of the target just reached tells which side he is on. Alarm_4 starts with -12, so
    // the first call swings up to 5; at speed 0.4 those 17 degrees take 43 steps.
    if (game::Lt(game::Real(self, v_angle_new), 0)) {
        cook::SetOf(asset::obj_arm_right, v_angle_side, 1);
        vhl::SetReal(self, v_angle_new, 5);
        cook::SetOf(asset::obj_man_body, v_angle_new, 82);
    } else {
        cook::SetOf(asset::obj_arm_right, v_angle_side, -1);
        vhl::SetReal(self, v_angle_new, -12);
        cook::SetOf(asset::obj_man_body, v_angle_new, 94);
    }
    // Each arrival counts as one, so 10 means five swings down and five up. The count is even, so
    // the last arrival is at 5.
    vhl::SetReal(self, v_haz_times, game::Real(self, v_haz_times) - 1);
    if (!game::Eq(game::Real(self, v_haz_times), 0)) return;
    // Leaving 2.1 stops Step_0 from calling Nod again. The targets set below must come after the
    // swing above, since they replace the ones it has just written.
    cook::SetMood(0);
    vhl::SetReal(self, v_angle_new, 0);
    vhl::SetReal(self, v_blink, 0);
    game::With(self, other, asset::obj_man_body, [&](QBObjectBase* body) {
        game::SetAlarm(body, 0, 90);
        vhl::SetReal(body, v_angle_new, 90);
    });
    game::SetAlarm(self, 0, IRange(self, other, 30, 200));
    // StartMood switched the drift off for mood 2, so it has to be started again here, together
    // with the draw of the next mood.
    game::SetAlarm(self, 2, IRange(self, other, 30, 200));
    game::SetAlarm(self, 11, IRange(self, other, 180, 300));
}

// Every layer takes the head's own position, scale and angle, so eyes and pupils stay in place as
// the head turns or grows.
void DrawPart(QBObjectBase* self, QBObjectBase* other, double sprite, double frame) {
    game::Call(b_draw_sprite_ext, self, other,
               {sprite, frame, game::Real(self, v_x), game::Real(self, v_y), game::Real(self, v_image_xscale),
                game::Real(self, v_image_yscale), game::Real(self, v_image_angle), kWhite, 1});
}
}  // namespace

GAME_EVENT(vhl_Object_obj_man_head_Create_0) {
    VHL_TRACE("vhl_Object_obj_man_head_Create_0");
    // The frame never advances by itself; Alarm_3 and StartMood set it by hand.
    vhl::SetReal(self, v_image_speed, 0);
    // The body's upright angle is 90 and the head's own is 0, so 90 is the sum that Step_0 would
    // compute.
    vhl::SetReal(self, v_image_angle, 90);
    vhl::SetReal(self, v_glow, 0);
    vhl::SetReal(self, v_blink, 0);
    game::SetAlarm(self, 0, IRange(self, other, 30, 200));
    for (int32_t id : {v_x_look, v_y_look, v_x_look_new, v_y_look_new, v_look}) vhl::SetReal(self, id, 0);
    // Four timers run side by side: 0 blinks, 1 moves the gaze, 2 drifts the tilt and 11 draws a
    // mood. Each handler sets its own next delay.
    game::SetAlarm(self, 1, IRange(self, other, 30, 200));
    vhl::SetReal(self, v_angle, 0);
    // With angle and target equal, Step_0 returns before it reads angle_speed, which is given no
    // value here.
    vhl::SetReal(self, v_angle_new, 0);
    game::SetAlarm(self, 2, IRange(self, other, 30, 200));
    game::SetAlarm(self, 11, IRange(self, other, 120, 240));
    cook::SetMood(0);
    // Matches no mood, so the first draw is accepted whatever it is.
    vhl::SetReal(self, v_last_mzaj, -1);
    cook::InitSpeech(self, other);
}

// The next mood: no non-zero mood twice in a row unless ten draws repeat it.
GAME_EVENT(vhl_Object_obj_man_head_Alarm_11) {
    VHL_TRACE("vhl_Object_obj_man_head_Alarm_11");
    const double last = game::Real(self, v_last_mzaj);
    double mood = 0;
    for (int draw = 0; draw < 10; ++draw) {
        // Twelve entries serve as weights: 0 and 1 have a quarter each, 2 a sixth, and 3, 4, 7 and
        // 8 one twelfth each.
        mood = game::CallReal(b_choose, self, other, {0, 0, 0, 1, 1, 1, 2, 2, 3, 4, 7, 8});
        if (game::Eq(mood, 0) || !game::Eq(mood, last)) break;
    }
    cook::SetMood(mood);
    if (game::Eq(mood, 0)) {
        // last_mzaj is left alone on this path, so idling between two moods does not let the same
        // one return: after 1 and then 0, a drawn 1 is still rejected.
        game::SetAlarm(self, 11, IRange(self, other, 120, 300));
        return;
    }
    // From here alarm 11 is not set again. The mood's program has to do that when it ends, as
    // Alarm_3 and Nod do, or no further mood would be drawn.
    vhl::SetReal(self, v_last_mzaj, mood);
    StartMood(self, other, mood);
}

GAME_EVENT(vhl_Object_obj_man_head_Alarm_3) {
    VHL_TRACE("vhl_Object_obj_man_head_Alarm_3");
    const double frame = game::Real(self, v_image_index);
    // Frame 1 is held for 6 to 10 steps and frame 0 for 18 to 30. On any other frame the alarm is
    // not set again and the cycle stops.
    if (game::Eq(frame, 0)) {
        vhl::SetReal(self, v_image_index, 1);
        game::SetAlarm(self, 3, IRange(self, other, 6, 10));
    } else if (game::Eq(frame, 1)) {
        // The count drops on the way back to frame 0, so a count of 2 shows 1, 0, 1, 0 and the
        // mood ends with the head on its normal frame.
        vhl::SetReal(self, v_mata2_times, game::Real(self, v_mata2_times) - 1);
        vhl::SetReal(self, v_image_index, 0);
        game::SetAlarm(self, 3, IRange(self, other, 18, 30));
        if (game::Le(game::Real(self, v_mata2_times), 0)) {
            // Cancels the delay set just above, since the last round is over.
            game::SetAlarm(self, 3, -1);
            cook::SetMood(0);
            game::SetAlarm(self, 11, IRange(self, other, 90, 200));
        }
    }
}

GAME_EVENT(vhl_Object_obj_man_head_Alarm_4) {
    VHL_TRACE("vhl_Object_obj_man_head_Alarm_4");
    // The change to 2.1 makes Step_0 call Nod on each arrival, so the first target, -12, is set
    // together with it.
    cook::SetMood(2.1);
    Lean(self, -12, 0.4, 94, 0.15);
    const double which = game::CallReal(b_choose, self, other, {0, 1});
    // The random 0 or 1 is an alarm number: one of the right arm's first two alarms is set to go
    // off after a single step.
    cook::SetAlarmOf(self, other, asset::obj_arm_right, int(which), 1);
    // Eyes closed at once, and alarm 0 is pushed back so that a blink already under way does not
    // open them early.
    vhl::SetReal(self, v_blink, 1);
    game::SetAlarm(self, 0, IRange(self, other, 90, 200));
    // Both choices are even, which lets Nod finish on the upper side.
    vhl::SetReal(self, v_haz_times, game::CallReal(b_choose, self, other, {10, 20}));
}

GAME_EVENT(vhl_Object_obj_man_head_Alarm_5) {
    VHL_TRACE("vhl_Object_obj_man_head_Alarm_5");
    for (double mood : {3.0, 4.0}) {
        // Does nothing if another mood has taken over since the alarm was set. At most one pass
        // matches, because 3 becomes 3.1 and never 4.
        if (!game::Eq(cook::Mood(), mood)) continue;
        cook::SetMood(game::Eq(mood, 3) ? 3.1 : 4.1);
        vhl::SetReal(self, v_blink, 1);
        // Without this the blink timer would open the eyes again; they stay shut until other code
        // changes `blink`.
        game::SetAlarm(self, 0, -1);
        cook::SetOf(asset::obj_man_body, v_breath_times, game::CallReal(b_choose, self, other, {3, 6}));
    }
}

// Blinks: the normal length is drawn even when mood 2.1 replaces it.
GAME_EVENT(vhl_Object_obj_man_head_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_man_head_Alarm_0");
    const bool nodding = game::Eq(cook::Mood(), 2.1);
    // 0 is open and 1 closed. Normally he is open for 30 to 200 steps and closed for 6 to 15;
    // while nodding the eyes stay closed for 90 to 200 and open for 30 to 120.
    if (game::Eq(game::Real(self, v_blink), 0)) {
        vhl::SetReal(self, v_blink, 1);
        game::SetAlarm(self, 0, IRange(self, other, 6, 15));
        if (nodding) game::SetAlarm(self, 0, IRange(self, other, 90, 200));
    } else if (game::Eq(game::Real(self, v_blink), 1)) {
        vhl::SetReal(self, v_blink, 0);
        game::SetAlarm(self, 0, IRange(self, other, 30, 200));
        if (nodding) game::SetAlarm(self, 0, IRange(self, other, 30, 120));
    }
}

GAME_EVENT(vhl_Object_obj_man_head_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_man_head_Alarm_1");
    const double mood = cook::Mood();
    const bool station = game::Eq(mood, 6);
    // Set before the early return, so the gaze timer keeps running through moods 3 and 4 and
    // resumes picking afterwards.
    game::SetAlarm(self, 1, station ? IRange(self, other, 40, 120) : IRange(self, other, 70, 220));
    if (cook::MoodIs(mood, {3, 4})) return;
    const double look = game::Real(self, v_look);
    double pick = 0;
    // One retry when the pick is the old direction or its neighbour, so the eyes make a visible
    // move: from 3, a 2, 3 or 4 is drawn again. The second pick stands even if it is close, and 0
    // is accepted at once.
    for (int draw = 0; draw < 2; ++draw) {
        pick = station ? game::CallReal(b_choose, self, other, {0, 0, 2, 2, 3, 3, 4, 4})
                       : game::CallReal(b_choose, self, other,
                                        {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 10});
        if (game::Eq(pick, 0) || !cook::MoodIs(pick, {look, look - 1, look + 1})) break;
    }
    vhl::SetReal(self, v_look, pick);
    game::Call(b_event_user, self, other, {2});
}

GAME_EVENT(vhl_Object_obj_man_head_Other_12) {
    VHL_TRACE("vhl_Object_obj_man_head_Other_12");
    const double look = game::Real(self, v_look);
    if (game::Eq(look, 0)) {
        // Fresh offsets on each call, so the eyes still shift a little when 0 follows 0.
        vhl::SetReal(self, v_x_look_new, IRange(self, other, -1, 1));
        vhl::SetReal(self, v_y_look_new, IRange(self, other, -1, 4));
        return;
    }
    // A `look` outside 0 to 10 matches no row and leaves the previous targets in place.
    for (int n = 1; n <= 10; ++n)
        if (game::Eq(look, n)) {
            vhl::SetReal(self, v_x_look_new, kLook[n][0]);
            vhl::SetReal(self, v_y_look_new, kLook[n][1]);
        }
}

GAME_EVENT(vhl_Object_obj_man_head_Alarm_2) {
    VHL_TRACE("vhl_Object_obj_man_head_Alarm_2");
    game::SetAlarm(self, 2, IRange(self, other, 120, 400));
    // Both ranges are rolled and one is chosen, so small tilts come up more often than the wide
    // range alone would give.
    const double wide = IRange(self, other, 10, -20), narrow = IRange(self, other, 2, -5);
    const double tilt = game::CallReal(b_choose, self, other, {wide, narrow});
    vhl::SetReal(self, v_angle_new, tilt);
    // Longer turns go faster: from 0 to -20 the speed is 0.25 to 0.35 a step, so 58 to 80 steps,
    // while a tiny change creeps at 0.05 or a little more.
    vhl::SetReal(self, v_angle_speed, game::CallReal(b_random_range, self, other, {0.05, 0.15}) +
                                          std::abs(game::Real(self, v_angle) - tilt) * 0.01);
    game::With(self, other, asset::obj_man_body, [&](QBObjectBase* body) {
        const double a = IRange(body, other, 90, 85), b = IRange(body, other, 90, 87);
        // One time in three the body goes straight back to 90; otherwise it leans at most 5 or 3
        // degrees to one side.
        const double target = game::CallReal(b_choose, body, other, {90, a, b});
        vhl::SetReal(body, v_angle_new, target);
        vhl::SetReal(body, v_angle_speed, game::CallReal(b_random_range, body, other, {0.01, 0.03}) +
                                              std::abs(game::Real(body, v_image_angle) - target) * 0.01);
    });
}

GAME_EVENT(vhl_Object_obj_man_head_Step_0) {
    VHL_TRACE("vhl_Object_obj_man_head_Step_0");
    const double glow = game::Real(self, v_glow);
    // Only the x scale is tested and y follows it, so the two must start equal. Growing from 1 to
    // 1.03 takes about three steps, and the block below undoes it once glow is 0.
    if (game::Eq(glow, 1) && game::Lt(game::Real(self, v_image_xscale), 1.03)) {
        vhl::SetReal(self, v_image_xscale, game::Real(self, v_image_xscale) + 0.01);
        vhl::SetReal(self, v_image_yscale, game::Real(self, v_image_yscale) + 0.01);
    }
    if (game::Gt(game::Real(self, v_image_xscale), 1) && game::Eq(glow, 0)) {
        vhl::SetReal(self, v_image_xscale, game::Real(self, v_image_xscale) - 0.01);
        vhl::SetReal(self, v_image_yscale, game::Real(self, v_image_yscale) - 0.01);
    }
    const double xl = game::Real(self, v_x_look), yl = game::Real(self, v_y_look);
    const double xt = game::Real(self, v_x_look_new), yt = game::Real(self, v_y_look_new);
    if (!game::Eq(xl, xt) || !game::Eq(yl, yt)) {
        // Each axis moves by up to 1 a step on its own: from 0, 0 to 5, -6 x arrives after five
        // steps and y after six.
        const double x = Towards(xl, xt, 1), y = Towards(yl, yt, 1);
        vhl::SetReal(self, v_x_look, x);
        vhl::SetReal(self, v_y_look, y);
        // The pupils move with their sprite's origin, so they shift along the turned face.
        game::Call(b_sprite_set_offset, self, other, {asset::spr_worker_pupils, -105 + x, 5 + y});
    }
    const double angle = game::Real(self, v_angle), target = game::Real(self, v_angle_new);
    // Whatever follows runs only while the head is turning, so code needed in every step has to go
    // above this line.
    if (game::Eq(angle, target)) return;
    const double now = Towards(angle, target, game::Real(self, v_angle_speed));
    vhl::SetReal(self, v_angle, now);
    // Asks for the arrival in this very step. Nod then sets a new target, so the next step does
    // not stop at the return above.
    if (game::Eq(cook::Mood(), 2.1) && game::Eq(now, target)) Nod(self, other);
    vhl::SetReal(self, v_image_angle, cook::Of(asset::obj_man_body, v_image_angle) + game::Real(self, v_angle));
}

GAME_EVENT(vhl_Object_obj_man_head_Draw_0) {
    VHL_TRACE("vhl_Object_obj_man_head_Draw_0");
    const double frame = game::Real(self, v_image_index), blink = game::Real(self, v_blink);
    // Drawn first, in black and slightly larger, so that only its rim shows around the head.
    if (game::Eq(game::Real(self, v_glow), 1))
        game::Call(b_draw_sprite_ext, self, other,
                   {asset::spr_head_highlight, frame, game::Real(self, v_x), game::Real(self, v_y) + 5,
                    game::Real(self, v_image_xscale) + 0.05, game::Real(self, v_image_yscale) + 0.02,
                    game::Real(self, v_image_angle), 0, 0.85});
    game::Call(b_draw_self, self, other);
    // `blink` doubles as the frame of the eye sprite, 0 open and 1 closed, and the pupils are
    // drawn only over open eyes.
    DrawPart(self, other, asset::spr_worker_eyes, blink);
    if (game::Eq(blink, 0)) DrawPart(self, other, asset::spr_worker_pupils, 0);
    // If alarm 5 started at 300, the overlay appears after 180 steps. It goes when Alarm_5 closes
    // the eyes, and a blink hides it too.
    if (cook::MoodIs(cook::Mood(), {3, 4}) && game::Eq(blink, 0) && game::Le(game::Alarm(self, 5), 120))
        DrawPart(self, other, asset::spr_face_overlay, 0);
}

namespace {
// Other_12 is reached through event_user with 2, so its row matters just as much as those of the
// alarms.
const VhlFunction kFunctions[] = {
    VHL_FN(vhl_Object_obj_man_head_Create_0),  VHL_FN(vhl_Object_obj_man_head_Alarm_0),
    VHL_FN(vhl_Object_obj_man_head_Alarm_1),   VHL_FN(vhl_Object_obj_man_head_Alarm_2),
    VHL_FN(vhl_Object_obj_man_head_Alarm_3),   VHL_FN(vhl_Object_obj_man_head_Alarm_4),
    VHL_FN(vhl_Object_obj_man_head_Alarm_5),   VHL_FN(vhl_Object_obj_man_head_Alarm_11),
    VHL_FN(vhl_Object_obj_man_head_Step_0),    VHL_FN(vhl_Object_obj_man_head_Other_12),
    VHL_FN(vhl_Object_obj_man_head_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
