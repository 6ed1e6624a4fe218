// obj_knife: the player's knife. Tossed out of the holder, it turns in the air and flies to the grip
// point by the pointer, follows it, saws while the cone reports a cut, and flies home when let go.
// The cone's collision event does the cutting; the knife moves, hands the cone its contact point,
// and draws the slices still flying off the cone over itself.
#include "game/base/builtins.h"
#include "game/base/motion.h"
#include "game/base/self_values.h"
#include "game/meat_cone_wrapping_serving/cone.h"
#include "game/sandwich_station/station.h"

namespace {
int32_t v_mo_i = -1, v_mode = -1, v_angle_start = -1, v_angle_goal = -1, v_xhold = -1, v_yhold = -1,
        v_cut_angle = -1, v_cut_mode = -1, v_cutting = -1, v_fly_mode = -1, v_fly_y = -1, v_fly_add = -1,
        v_spd = -1, v_catch_sound = -1, v_x = -1, v_y = -1, v_xstart = -1, v_ystart = -1, v_speed = -1,
        v_depth = -1, v_sprite_index = -1, v_image_index = -1, v_image_angle = -1, v_visible = -1, v_cap1 = -1,
        v_up_knife = -1, v_thisisos = -1;
const VhlVariableLink kVariables[] = {
    {"mo_i", &v_mo_i},           {"mode", &v_mode},           {"angle_start", &v_angle_start},
    {"angle_goal", &v_angle_goal}, {"xhold", &v_xhold},       {"yhold", &v_yhold},
    {"cut_angle", &v_cut_angle}, {"cut_mode", &v_cut_mode},   {"cutting", &v_cutting},
    {"fly_mode", &v_fly_mode},   {"fly_y", &v_fly_y},         {"fly_add", &v_fly_add},
    {"spd", &v_spd},             {"catch_sound", &v_catch_sound}, {"x", &v_x},
    {"y", &v_y},                 {"xstart", &v_xstart},       {"ystart", &v_ystart},
    {"speed", &v_speed},         {"depth", &v_depth},         {"sprite_index", &v_sprite_index},
    {"image_index", &v_image_index}, {"image_angle", &v_image_angle}, {"visible", &v_visible},
    {"cap1", &v_cap1},           {"up_knife", &v_up_knife},   {"thisisos", &v_thisisos}};
using namespace game::builtins;
game::Builtin& b_mouse_x = b_device_mouse_x;
game::Builtin& b_mouse_y = b_device_mouse_y;
game::Builtin& b_released = b_device_mouse_check_button_released;

// 322 is just short of the level 0 start angle plus a full turn (-37 + 360 = 323), so turning up
// to it and then taking the start angle looks continuous. In the same way -40 is 320 less a full
// turn.
constexpr double kTurn = 18, kLowestGrip = -40, kHomeTurnEnd = 322;

using game::self_values::R;
using game::self_values::Set;
using game::self_values::Is;

struct Point {
    double x, y;
};
// The grip point: the holding pointer shifted by the grip offset.
Point Grip(QBObjectBase* self) {
    // yhold is subtracted because y grows downwards, so a larger one holds the knife higher:
    // pointer (200, 500) with offsets 32 and 32 gives (232, 468).
    const double device = R(self, v_mo_i);
    return {game::CallReal(b_mouse_x, self, self, {device}) + R(self, v_xhold),
            game::CallReal(b_mouse_y, self, self, {device}) - R(self, v_yhold)};
}
double DistanceTo(QBObjectBase* self, double x, double y) {
    return game::motion::Distance(self, R(self, v_x), R(self, v_y), x, y);
}
void MoveTowards(QBObjectBase* self, double x, double y) {
    game::motion::MoveTowards(self, x, y, R(self, v_spd));
}
// Tests the ground position x, y. The height fly_y is not in it, so a caller must look at fly_mode
// as well to know whether the knife is still in the air.
bool OnCone(QBObjectBase* self) {
    return game::CallBool(b_place_meeting, self, self, {R(self, v_x), R(self, v_y), asset::obj_kavrerma});
}
// Counts landed meat alone, unlike the cone's own test, which adds the slices in the air.
bool BoxNotFull() { return game::Lt(game::ObjReal(asset::obj_table, v_cap1), 100); }

// Turning to the grip: forwards while tossed, the short way after.
void TurnToGrip(QBObjectBase* self) {
    const double goal = R(self, v_angle_goal);
    if (!game::Lt(R(self, v_mode), 3) || Is(self, v_image_angle, goal)) return;
    double angle = R(self, v_image_angle);
    // The toss turns the blade nearly a full circle: at level 0, from -37 to 320 by 18 takes 20
    // steps. An undisturbed toss lasts 24, so the blade has settled before it comes down.
    if (!Is(self, v_fly_mode, 0)) {
        Set(self, v_image_angle, game::Lt(angle + kTurn, goal) ? angle + kTurn : goal);
        return;
    }
    // Reached by a knife caught on its way home. More than 180 short of the goal it turns
    // backwards: at level 0 from 100 it goes 82, 64 and on to -26, then -44 would pass -40 and it
    // takes 320, the same direction.
    if (game::Lt(angle, goal - 180)) Set(self, v_image_angle, game::Le(angle - kTurn, kLowestGrip) ? goal : angle - kTurn);
    angle = R(self, v_image_angle);
    if (game::Ge(angle, goal - 180)) Set(self, v_image_angle, game::Ge(angle + kTurn, goal) ? goal : angle + kTurn);
}

// The toss: up by a shrinking step, then down by a growing one until it would reach the ground.
void Toss(QBObjectBase* self) {
    if (Is(self, v_fly_mode, 1)) {
        // With fly_add starting at 36, the steps up are 36, 33 and so on down to 3: twelve of
        // them, to a height of 234.
        Set(self, v_fly_y, R(self, v_fly_y) + R(self, v_fly_add));
        Set(self, v_fly_add, R(self, v_fly_add) - 3);
        if (game::Le(R(self, v_fly_add), 0)) {
            Set(self, v_fly_add, 0);
            Set(self, v_fly_mode, 2);
        }
    }
    // The second case is a knife let go in mid-air: fly_mode is 0 while some height is left, and
    // it must still come down. This holds in mode 3 too, so ReturnHome's own lowering comes on
    // top.
    if (Is(self, v_fly_mode, 2) || (Is(self, v_fly_mode, 0) && game::Gt(R(self, v_fly_y), 0))) {
        if (game::Le(R(self, v_fly_y) - R(self, v_fly_add), 0)) {
            Set(self, v_fly_y, 0);
            Set(self, v_fly_mode, 0);
        }
        if (game::Gt(R(self, v_fly_y), 0)) {
            Set(self, v_fly_y, R(self, v_fly_y) - R(self, v_fly_add));
            Set(self, v_fly_add, R(self, v_fly_add) + 3);
        }
    }
}

void Saw(QBObjectBase* self, bool permitted) {
    if (Is(self, v_mode, 2) && Is(self, v_cutting, 1) && BoxNotFull() && permitted) {
        // cut_mode is the direction, 1 or -1. The swing is 2 degrees a step at level 0 and 3 at
        // level 1, turning round at 12 to either side.
        Set(self, v_cut_angle, R(self, v_cut_angle) + R(self, v_cut_mode) * (2 + game::GReal(v_up_knife)));
        const double a = R(self, v_cut_angle);
        if ((Is(self, v_cut_mode, 1) && game::Ge(a, 12)) || (Is(self, v_cut_mode, -1) && game::Le(a, -12)))
            Set(self, v_cut_mode, -R(self, v_cut_mode));
    }
    // Once cutting ends the blade swings back by 2 a step and stops at 0 instead of passing it: 3,
    // 1, 0. cut_mode returns to -1 so the next cut starts the same way.
    if (!Is(self, v_cutting, 0) || Is(self, v_cut_angle, 0)) return;
    const double a = R(self, v_cut_angle);
    const bool positive = game::Gt(a, 0);
    const double settled = positive ? a - 2 : a + 2;
    if (positive ? game::Le(settled, 0) : game::Ge(settled, 0)) {
        Set(self, v_cut_angle, 0);
        Set(self, v_cut_mode, -1);
    } else {
        Set(self, v_cut_angle, settled);
    }
}

// Flying home; true once the knife rests in the holder and is gone.
bool ReturnHome(QBObjectBase* self, QBObjectBase* other) {
    const double fly = R(self, v_fly_y);
    if (game::Gt(fly, 0)) {
        // Losing 30% a step would not by itself bring the height to exactly 0, which the end test
        // below needs, so the last 3 pixels are dropped at once.
        if (game::Le(fly, 3)) Set(self, v_fly_y, 0);
        Set(self, v_fly_y, R(self, v_fly_y) - R(self, v_fly_y) * 0.3);
    }
    const double start = R(self, v_angle_start), goal = R(self, v_angle_goal);
    if (!Is(self, v_image_angle, start)) {
        double angle = R(self, v_image_angle);
        // Below goal - 180 the blade turns down to the start angle, otherwise up over the full
        // turn: at level 0 from 300 it goes to 318, then 336 passes 322 and becomes -37.
        if (game::Lt(angle, goal - 180)) Set(self, v_image_angle, game::Le(angle - kTurn, start) ? start : angle - kTurn);
        angle = R(self, v_image_angle);
        if (game::Ge(angle, goal - 180))
            Set(self, v_image_angle, game::Ge(angle + kTurn, kHomeTurnEnd) ? start : angle + kTurn);
    }
    // Near enough to arrive within a step. With speed then 0 the strict test fails at distance 0,
    // so the holder sound plays once.
    if (game::Lt(DistanceTo(self, R(self, v_xstart), R(self, v_ystart)), R(self, v_speed))) {
        Station_PlaySound(self, asset::snd_knife_holder, 1, Station_Random(self, 0.9, 1.1));
        Set(self, v_speed, 0);
        Set(self, v_x, R(self, v_xstart));
        Set(self, v_y, R(self, v_ystart));
    }
    if (Is(self, v_image_angle, start) && Is(self, v_speed, 0) && Is(self, v_fly_y, 0)) {
        game::Call(b_instance_destroy, self, other);
        return true;
    }
    return false;
}
}  // namespace

GAME_EVENT(vhl_Object_obj_knife_Create_0) {
    VHL_TRACE("vhl_Object_obj_knife_Create_0");
    const double level = game::GReal(v_up_knife);
    if (game::Eq(level, 2)) {
        game::Call(b_instance_destroy, self, other);
        return;
    }
    Set(self, v_mode, 0);
    const double os = game::GReal(v_thisisos);
    if (game::Eq(level, 0)) {
        Set(self, v_angle_start, -37);
        Set(self, v_angle_goal, 320);
        if (game::Eq(os, 0)) Set(self, v_xhold, 32), Set(self, v_yhold, 32);
        if (game::Gt(os, 0)) Set(self, v_xhold, 32), Set(self, v_yhold, 90);
    }
    if (game::Eq(level, 1)) {
        Set(self, v_angle_start, -36);
        Set(self, v_angle_goal, 282);
        Set(self, v_sprite_index, asset::spr_knife_1);
        if (game::Eq(os, 0)) Set(self, v_xhold, 48), Set(self, v_yhold, 12);
        if (game::Gt(os, 0)) Set(self, v_xhold, 48), Set(self, v_yhold, 65);
    }
    Set(self, v_image_angle, R(self, v_angle_start));
    Set(self, v_cut_angle, 0);
    Set(self, v_cut_mode, -1);
    Set(self, v_cutting, 0);
    Set(self, v_fly_mode, 1);
    Set(self, v_fly_y, 0);
    Set(self, v_fly_add, 36);
    Set(self, v_spd, 2);
    // Needs mo_i already: the holder passes it in the struct given to instance_create_depth, whose
    // variables are set before Create runs. spd must be set by now too, as MoveTowards reads it.
    const Point g = Grip(self);
    MoveTowards(self, g.x, g.y);
    Set(self, v_catch_sound, 0);
}

// Let go: home at a fixed speed, the drawing sound fading.
GAME_EVENT(vhl_Object_obj_knife_Step_1) {
    VHL_TRACE("vhl_Object_obj_knife_Step_1");
    // This is the Begin Step event, so a release is known before Step_0 places the knife. The -1
    // test comes first because a free knife has no pointer to ask about.
    if (Is(self, v_mo_i, -1) || !game::CallBool(b_released, self, other, {R(self, v_mo_i), 1})) return;
    Set(self, v_mo_i, -1);
    if (!game::Lt(R(self, v_mode), 3)) return;
    Set(self, v_catch_sound, 0);
    Set(self, v_depth, -18);
    Set(self, v_fly_mode, 0);
    Set(self, v_mode, 3);
    // Fourteen steps home from wherever it is let go: 280 pixels give 20 a step. Nearer than 70
    // the least speed of 5 applies.
    const double spd = DistanceTo(self, R(self, v_xstart), R(self, v_ystart)) / 14;
    Set(self, v_spd, game::Lt(spd, 5) ? 5 : spd);
    MoveTowards(self, R(self, v_xstart), R(self, v_ystart));
    game::Call(b_audio_sound_gain, self, other, {asset::snd_knife_drawn, 0, 100});
}

// The cone sets this alarm at a cut that throws a slice, 20 steps ahead at level 0 and 15 at level
// 1, so quick strokes keep the saw going between them.
GAME_EVENT(vhl_Object_obj_knife_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_knife_Alarm_0");
    (void)other;
    Set(self, v_cutting, 0);
}

// Mode 0 flies to the pointer, 1 is held off the cone, 2 is held on it and may cut, 3 flies home.
// Toss runs in all four, while TurnToGrip leaves mode 3 to ReturnHome.
GAME_EVENT(vhl_Object_obj_knife_Step_0) {
    VHL_TRACE("vhl_Object_obj_knife_Step_0");
    TurnToGrip(self);
    Toss(self);
    if (Is(self, v_mode, 0)) {
        const Point g = Grip(self);
        const double distance = DistanceTo(self, g.x, g.y);
        // spd grows by a twentieth of the distance each step, so the knife speeds up until it
        // reaches the pointer: 200 away, 2 becomes 12.
        Set(self, v_spd, R(self, v_spd) + distance / 20);
        MoveTowards(self, g.x, g.y);
        if (game::Le(distance, R(self, v_speed))) {
            Set(self, v_mode, 1);
            Set(self, v_speed, 0);
        }
    }
    bool permitted = true;
    if (Is(self, v_mode, 1) || Is(self, v_mode, 2)) {
        const Point g = Grip(self);
        Set(self, v_x, g.x);
        Set(self, v_y, g.y);
        // While the cook's arm is out, the knife stays off the cone.
        if (game::CallBool(b_instance_exists, self, other, {asset::obj_arm_left}) &&
            game::ObjReal(asset::obj_arm_left, v_visible) > 0.5)
            permitted = false;
        // Mode 2 is what the cone's collision event asks for before cutting, so these tests keep a
        // knife that is still in its toss from slicing.
        if (Is(self, v_mode, 1) && OnCone(self) && Is(self, v_fly_mode, 0) && permitted) {
            if (BoxNotFull()) Cone_TakeKnife(self);
            Set(self, v_mode, 2);
        }
        // Leaving the cone ends the cut at once, without waiting for Alarm_0, and Saw below starts
        // to settle the blade in the same step.
        if (Is(self, v_mode, 2) && !OnCone(self)) {
            Set(self, v_cutting, 0);
            Set(self, v_mode, 1);
        }
    }
    Saw(self, permitted);
    if (Is(self, v_mode, 3) && ReturnHome(self, other)) return;
    if (Is(self, v_catch_sound, 0) && Is(self, v_image_angle, R(self, v_angle_goal)) && Is(self, v_fly_mode, 0)) {
        const Point g = Grip(self);
        if (Is(self, v_x, g.x) && Is(self, v_y, g.y) && (Is(self, v_mode, 1) || (Is(self, v_mode, 2) && OnCone(self)))) {
            Set(self, v_catch_sound, 1);
            Station_PlaySound(self, asset::snd_knife_catch, 1, Station_Random(self, 0.9, 1.1));
        }
    }
}

GAME_EVENT(vhl_Object_obj_knife_Draw_0) {
    VHL_TRACE("vhl_Object_obj_knife_Draw_0");
    // Height and saw angle are added at drawing time, so the toss and the sawing move the picture
    // while x, y and image_angle, which the contact and turning tests read, stay undisturbed.
    game::Call(b_draw_sprite_ext, self, other,
               {R(self, v_sprite_index), R(self, v_image_index), R(self, v_x), R(self, v_y) - R(self, v_fly_y), 1, 1,
                R(self, v_image_angle) + R(self, v_cut_angle), 0xffffff, 1});
    game::With(self, other, asset::obj_kavrerma_cuts, [&](QBObjectBase* slice) {
        if (!game::Eq(R(slice, v_speed), 0)) game::Call(b_draw_self, slice, other);
    });
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_knife_Create_0), VHL_FN(vhl_Object_obj_knife_Step_1),
                                  VHL_FN(vhl_Object_obj_knife_Alarm_0), VHL_FN(vhl_Object_obj_knife_Step_0),
                                  VHL_FN(vhl_Object_obj_knife_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
