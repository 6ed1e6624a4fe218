// obj_arm_right: the worker's right arm, on the body's shoulder and drawn by the body. It twitches its
// hand, plays the two gestures the head starts (a lifts to -45, b to +60, then strokes), flaps and
// sways while the worker nods, and swings down to leave the arm box when he works at the station.
#include <cmath>

#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/cook_orders/cook_figure.h"

namespace {
// Three state values drive the arm, and Step_0 advances each one while it is not 0: mode_7ak_a and
// mode_7ak_b for the gestures, hide for the swing out of the way. A gesture goes through 1 (lift),
// 2 and 3 (stroke to and fro), -1 (return) and 0 (idle); reaching the full lift arms alarm 3,
// which later sends it back. angle is the arm's turn relative to the body, and the gestures and
// the sway change it first and then derive image_angle from it. The other alarms handle flap,
// sway, twitch and the head's faces.
int32_t v_image_speed = -1, v_image_index = -1, v_image_angle = -1, v_angle = -1, v_angle_side = -1, v_hide = -1,
        v_mode_7ak_a = -1, v_mode_7ak_b = -1, v_xx = -1, v_yy = -1, v_angle_new = -1, v_angle_speed = -1;
// Ties each variable name to the slot holding its id. A slot starts at -1, so a new variable needs
// both a slot and a row here.
const VhlVariableLink kVariables[] = {
    {"image_speed", &v_image_speed}, {"image_index", &v_image_index}, {"image_angle", &v_image_angle},
    {"angle", &v_angle}, {"angle_side", &v_angle_side}, {"hide", &v_hide}, {"mode_7ak_a", &v_mode_7ak_a},
    {"mode_7ak_b", &v_mode_7ak_b}, {"xx", &v_xx}, {"yy", &v_yy}, {"angle_new", &v_angle_new},
    {"angle_speed", &v_angle_speed}};
using namespace game::builtins;

using cook::IRange;
using game::self_values::R;
using cook::Add;
void Face(double frame) { cook::SetOf(asset::obj_man_head, v_image_index, frame); }
// image_angle is rebuilt from scratch, not added to, so it can't drift: angle -45 on a body at 90
// gives 45.
void FollowBody(QBObjectBase* self) {
    vhl::SetReal(self, v_image_angle, R(self, v_angle) + cook::Of(asset::obj_man_body, v_image_angle));
}

// The end of a return: rest, and the gesture's own mood (only) back to idle.
void Rest(QBObjectBase*& self, QBObjectBase*& other, int32_t mode, double mood) {
    // The return moves in fixed amounts and may stop just beside 0, so exact zeros are written
    // here; mode 0 also stops Step_0 from calling the gesture.
    for (int32_t id : {v_xx, v_yy, v_image_index, mode, v_angle}) vhl::SetReal(self, id, 0);
    // If the mood changed during the return, something else owns it now, and neither it nor the
    // head's alarm 11 is touched.
    if (!game::Eq(cook::Mood(), mood)) return;
    cook::SetMood(0);
    cook::SetAlarmOf(self, other, asset::obj_man_head, 11, IRange(self, other, 120, 240));
}

// The lift reached: the stroke starts, with fast twitching, its end timer and its faces.
void Lifted(QBObjectBase* self, QBObjectBase* other, int32_t mode, int faceAlarm, std::initializer_list<game::Arg> faces) {
    vhl::SetReal(self, mode, 2);
    // Alarm 2 runs on the next step. In gesture a with mood 7 this starts the quick twitch; in
    // gesture b mode_7ak_b is not 0, so Alarm 2 only re-arms itself.
    game::SetAlarm(self, 2, 1);
    game::SetAlarm(self, 3, IRange(self, other, 180, 300));
    Face(game::CallReal(b_choose, self, other, faces));
    game::SetAlarm(self, faceAlarm, IRange(self, other, 60, 120));
}

// One step of gesture a. The lift takes 45 steps at one degree each, while yy gets to 7 in 28
// steps and xx to 5 in 20. The blocks are separate ifs, so a mode set in one can already run in a
// later block of the same step.
void GestureA(QBObjectBase*& self, QBObjectBase*& other) {
    if (game::Eq(R(self, v_mode_7ak_a), 1)) {
        if (game::Lt(R(self, v_yy), 7)) Add(self, v_yy, 0.25);
        if (game::Lt(R(self, v_xx), 5)) Add(self, v_xx, 0.25);
        Add(self, v_angle, -1);
        if (game::Le(R(self, v_angle), -45)) Lifted(self, other, v_mode_7ak_a, 4, {4, 5});
    }
    if (game::Eq(R(self, v_mode_7ak_a), 2)) {
        Add(self, v_angle, 0.5);
        // At -38 the next block runs at once and takes the angle to -38.5, so the way back to -45
        // needs 13 steps after the 14 steps up.
        if (game::Ge(R(self, v_angle), -38)) vhl::SetReal(self, v_mode_7ak_a, 3);
    }
    if (game::Eq(R(self, v_mode_7ak_a), 3)) {
        Add(self, v_angle, -0.5);
        if (game::Le(R(self, v_angle), -45)) vhl::SetReal(self, v_mode_7ak_a, 2);
    }
    if (game::Eq(R(self, v_mode_7ak_a), -1)) {
        if (game::Gt(R(self, v_yy), 0)) Add(self, v_yy, -0.25);
        if (game::Gt(R(self, v_xx), 0)) Add(self, v_xx, -0.25);
        // Tests the angle the step would give, so the arm never passes 0: at -1 it goes straight
        // to Rest.
        if (game::Ge(R(self, v_angle) + 1, 0))
            Rest(self, other, v_mode_7ak_a, 7);
        else
            Add(self, v_angle, 1);
    }
    FollowBody(self);
}

// The mirror of GestureA, turning the other way: 60 steps up to 60 degrees, with xx going to about
// -12 and yy to about 10 at 0.2 a step. On the return both offsets move by 0.25, so they are home
// before the angle, which has at least 53 degrees to go.
void GestureB(QBObjectBase*& self, QBObjectBase*& other) {
    if (game::Eq(R(self, v_mode_7ak_b), 1)) {
        if (game::Lt(R(self, v_yy), 10)) Add(self, v_yy, 0.2);
        if (game::Gt(R(self, v_xx), -12)) Add(self, v_xx, -0.2);
        Add(self, v_angle, 1);
        if (game::Ge(R(self, v_angle), 60)) {
            vhl::SetReal(self, v_image_index, 0);
            Lifted(self, other, v_mode_7ak_b, 5, {0, 0, 1, 1, 1});
        }
    }
    if (game::Eq(R(self, v_mode_7ak_b), 2)) {
        Add(self, v_angle, -0.5);
        if (game::Le(R(self, v_angle), 53)) vhl::SetReal(self, v_mode_7ak_b, 3);
    }
    if (game::Eq(R(self, v_mode_7ak_b), 3)) {
        Add(self, v_angle, 0.5);
        if (game::Ge(R(self, v_angle), 60)) vhl::SetReal(self, v_mode_7ak_b, 2);
    }
    if (game::Eq(R(self, v_mode_7ak_b), -1)) {
        if (game::Gt(R(self, v_yy), 0)) Add(self, v_yy, -0.25);
        if (game::Lt(R(self, v_xx), 0)) Add(self, v_xx, 0.25);
        if (game::Le(R(self, v_angle) - 1, 0))
            Rest(self, other, v_mode_7ak_b, 8);
        else
            Add(self, v_angle, -1);
    }
    FollowBody(self);
}

// Down out of the way for the arm box, or back up until the body turns the arm again.
void HandOver(QBObjectBase* self, QBObjectBase* other) {
    const double hide = R(self, v_hide);
    if (game::Eq(hide, 1)) {
        if (game::Gt(R(self, v_image_angle), 25)) {
            // The first part of the swing is faster, 10 degrees a step above 80 and 8 below. From
            // 90 the arm goes 80, 72, 64 and so on to 24, eight steps in all.
            if (game::Gt(R(self, v_image_angle), 80)) Add(self, v_image_angle, -2);
            Add(self, v_image_angle, -8);
            const double angle = R(self, v_angle);
            // The arm's own turn shrinks by 2 a step and is clamped at 0, so a turn of 1 doesn't
            // flip to -1.
            if (game::Gt(angle, 0)) vhl::SetReal(self, v_angle, game::Le(angle - 2, 0) ? 0 : angle - 2);
            if (game::Lt(angle, 0)) vhl::SetReal(self, v_angle, game::Ge(angle + 2, 0) ? 0 : angle + 2);
        }
        // Tested again after the move, so the box appears in the very step the arm gets down to 25
        // or less. Clearing hide keeps a second box from being made.
        if (game::Le(R(self, v_image_angle), 25)) {
            game::Call(b_instance_create_depth, self, other, {-148, 393, 0, asset::obj_arm_box});
            vhl::SetReal(self, v_hide, 0);
            vhl::SetReal(self, v_angle, 0);
        }
    } else if (game::Eq(hide, 2) && game::Lt(R(self, v_image_angle), 90)) {
        // Stops short of 90 instead of passing it: from 24 the arm climbs to 88 and hide is
        // cleared there.
        if (game::Ge(R(self, v_image_angle) + 8, 90))
            vhl::SetReal(self, v_hide, 0);
        else
            Add(self, v_image_angle, 8);
    }
}
}  // namespace

GAME_EVENT(vhl_Object_obj_arm_right_Create_0) {
    VHL_TRACE("vhl_Object_obj_arm_right_Create_0");
    // Stops the engine's own animation, so image_index changes only when code sets it.
    vhl::SetReal(self, v_image_speed, 0);
    vhl::SetReal(self, v_angle, 0);
    vhl::SetReal(self, v_angle_side, -1);
    vhl::SetReal(self, v_hide, 0);
    game::SetAlarm(self, 2, IRange(self, other, 200, 600));
    for (int32_t id : {v_mode_7ak_a, v_mode_7ak_b, v_xx, v_yy}) vhl::SetReal(self, id, 0);
}

// The hand flaps while the worker nods.
GAME_EVENT(vhl_Object_obj_arm_right_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_arm_right_Alarm_0");
    if (!game::Eq(cook::Mood(), 2.1)) {
        vhl::SetReal(self, v_image_index, 0);
        return;
    }
    // Re-armed only during the nod; otherwise the hand goes to frame 0 and the flap ends.
    game::SetAlarm(self, 0, IRange(self, other, 13, 17));
    const double frame = R(self, v_image_index);
    if (game::Eq(frame, 1)) vhl::SetReal(self, v_image_index, 0);
    else if (game::Eq(frame, 0)) vhl::SetReal(self, v_image_index, 1);
}

// The sway: while the worker nods it follows angle_side, otherwise it swings back to 0 and stops.
GAME_EVENT(vhl_Object_obj_arm_right_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_arm_right_Alarm_1");
    (void)other;
    Add(self, v_angle, R(self, v_angle_side));
    FollowBody(self);
    const double mood = cook::Mood();
    if (!game::Eq(mood, 2.1)) {
        // The exact test for 0 works because the sway moves in whole degrees. With angle 3 and
        // angle_side 1 it goes to 4, turns round, then runs 3, 2, 1, 0 and stops. Mood 6 ends it
        // at whatever angle it has.
        if (game::Eq(R(self, v_angle), 0) || game::Eq(mood, 6)) return;
        if (game::Eq(R(self, v_angle_side), 1) && game::Gt(R(self, v_angle), 0)) vhl::SetReal(self, v_angle_side, -1);
        if (game::Eq(R(self, v_angle_side), -1) && game::Lt(R(self, v_angle), 0)) vhl::SetReal(self, v_angle_side, 1);
    }
    game::SetAlarm(self, 1, 1);
}

GAME_EVENT(vhl_Object_obj_arm_right_Alarm_2) {
    VHL_TRACE("vhl_Object_obj_arm_right_Alarm_2");
    // Armed before the early returns, so the twitch survives a run that does nothing; the shorter
    // times below replace this one.
    game::SetAlarm(self, 2, IRange(self, other, 800, 1200));
    if (game::Eq(R(self, v_mode_7ak_a), -1) || !game::Eq(R(self, v_mode_7ak_b), 0)) return;
    const double mood = cook::Mood();
    const bool gesture = cook::MoodIs(mood, {7, 8});
    if (gesture) game::SetAlarm(self, 2, IRange(self, other, 8, 15));
    if (game::Eq(R(self, v_image_index), 1)) {
        vhl::SetReal(self, v_image_index, 0);
        return;
    }
    // When idle, frame 1 lasts 24 to 35 steps and frame 0 then 800 to 1200. In gesture a both last
    // 8 to 15.
    if (cook::MoodIs(mood, {0, 7, 8}) && game::Eq(R(self, v_hide), 0)) {
        vhl::SetReal(self, v_image_index, 1);
        if (!gesture) game::SetAlarm(self, 2, IRange(self, other, 24, 35));
    }
}

GAME_EVENT(vhl_Object_obj_arm_right_Alarm_3) {
    VHL_TRACE("vhl_Object_obj_arm_right_Alarm_3");
    if (game::Gt(R(self, v_mode_7ak_a), 0)) vhl::SetReal(self, v_mode_7ak_a, -1);
    if (game::Gt(R(self, v_mode_7ak_b), 0)) vhl::SetReal(self, v_mode_7ak_b, -1);
    // Frame 1 stays for the whole return, because Alarm 2 leaves the hand alone until Rest puts
    // frame 0 back.
    vhl::SetReal(self, v_image_index, 1);
    // Head and body come back within 60 steps.
    game::With(self, other, asset::obj_man_head, [&](QBObjectBase* head) {
        vhl::SetReal(head, v_image_index, 0);
        vhl::SetReal(head, v_angle_new, 0);
        vhl::SetReal(head, v_angle_speed, std::abs(R(head, v_angle)) / 60);
    });
    game::With(self, other, asset::obj_man_body, [&](QBObjectBase* body) {
        vhl::SetReal(body, v_angle_new, 90);
        // The distance is split over 60 steps: a body at 96 gets a speed of 0.1.
        vhl::SetReal(body, v_angle_speed, std::abs(R(body, v_image_angle) - 90) / 60);
    });
}

// Faces of the gestures, none in their last 30 steps.
GAME_EVENT(vhl_Object_obj_arm_right_Alarm_4) {
    VHL_TRACE("vhl_Object_obj_arm_right_Alarm_4");
    if (!game::Gt(R(self, v_mode_7ak_a), 0) || !game::Ge(game::Alarm(self, 3), 30)) return;
    Face(game::CallReal(b_choose, self, other, {4, 5}));
    game::SetAlarm(self, 4, IRange(self, other, 60, 120));
}

GAME_EVENT(vhl_Object_obj_arm_right_Alarm_5) {
    VHL_TRACE("vhl_Object_obj_arm_right_Alarm_5");
    if (!game::Gt(R(self, v_mode_7ak_b), 0) || !game::Ge(game::Alarm(self, 3), 30)) return;
    // The repeated values are weights: face 0 comes up two times in five, face 1 three times.
    Face(game::CallReal(b_choose, self, other, {0, 0, 1, 1, 1}));
    game::SetAlarm(self, 5, IRange(self, other, 60, 120));
}

GAME_EVENT(vhl_Object_obj_arm_right_Step_0) {
    VHL_TRACE("vhl_Object_obj_arm_right_Step_0");
    if (!game::Eq(R(self, v_mode_7ak_a), 0)) GestureA(self, other);
    if (!game::Eq(R(self, v_mode_7ak_b), 0)) GestureB(self, other);
    // Last, since a gesture ends in FollowBody, which would overwrite an image_angle turned before
    // it.
    if (!game::Eq(R(self, v_hide), 0)) HandOver(self, other);
}

// Drawn by the body, between the torso and the arm box.
GAME_EVENT(vhl_Object_obj_arm_right_Draw_0) {
    // Having a Draw event, even an empty one, turns off the engine's default drawing, so the arm
    // isn't drawn a second time.
    VHL_TRACE("vhl_Object_obj_arm_right_Draw_0");
    (void)self, (void)other;
}

namespace {
const VhlFunction kFunctions[] = {
    VHL_FN(vhl_Object_obj_arm_right_Create_0), VHL_FN(vhl_Object_obj_arm_right_Alarm_0),
    VHL_FN(vhl_Object_obj_arm_right_Alarm_1),  VHL_FN(vhl_Object_obj_arm_right_Alarm_2),
    VHL_FN(vhl_Object_obj_arm_right_Alarm_3),  VHL_FN(vhl_Object_obj_arm_right_Alarm_4),
    VHL_FN(vhl_Object_obj_arm_right_Alarm_5),  VHL_FN(vhl_Object_obj_arm_right_Step_0),
    VHL_FN(vhl_Object_obj_arm_right_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
