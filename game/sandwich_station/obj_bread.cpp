// obj_bread: the flat bread the sandwich is made on. The boxes and the bottle fill it; a press and an
// upward drag roll it up a stage at a time (a long drag earns a second stage, stages earned while a
// filling is still in the air wait), a drag down unrolls a stage. On day 1 the lesson keeps it flat
// until every box has given its full portion.
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/sandwich_station/bread_roll.h"
#include "game/sandwich_station/station.h"

namespace {
int32_t v_mo_i = -1, v_image_speed = -1, v_scale = -1, v_rolling = -1, v_roll = -1, v_click_y = -1,
        v_saved_rolls = -1, v_how_clicks = -1, v_day = -1, v_visible = -1, v_done_learn = -1, v_id = -1, v_depth = -1;
int32_t v_fill[5] = {-1, -1, -1, -1, -1}, v_fill_index[4] = {-1, -1, -1, -1};
const VhlVariableLink kVariables[] = {
    {"mo_i", &v_mo_i}, {"image_speed", &v_image_speed}, {"scale", &v_scale}, {"rolling", &v_rolling},
    {"roll", &v_roll}, {"click_y", &v_click_y}, {"saved_rolls", &v_saved_rolls}, {"how_clicks", &v_how_clicks},
    {"day", &v_day}, {"visible", &v_visible}, {"done_learn", &v_done_learn}, {"id", &v_id}, {"depth", &v_depth},
    {"fill_1", &v_fill[0]}, {"fill_2", &v_fill[1]}, {"fill_3", &v_fill[2]}, {"fill_4", &v_fill[3]},
    {"fill_5", &v_fill[4]}, {"fill_1_index", &v_fill_index[0]}, {"fill_2_index", &v_fill_index[1]},
    {"fill_3_index", &v_fill_index[2]}, {"fill_4_index", &v_fill_index[3]}};
using namespace game::builtins;
game::Builtin& b_mouse_x = b_device_mouse_x;
game::Builtin& b_mouse_y = b_device_mouse_y;
game::Builtin& b_pressed = b_device_mouse_check_button_pressed;
game::Builtin& b_released = b_device_mouse_check_button_released;

constexpr double kDragStep = 8, kLongDrag = 16, kPop = 0.12, kPopFall = 0.04;
// The lesson's rings at the four boxes, in box order.
constexpr double kBoxRingX[4] = {358, 512, 664, 819};

using game::self_values::Eq;
void Add(QBObjectBase* self, int32_t id, double by) { vhl::SetReal(self, id, game::Real(self, id) + by); }
double MouseY(QBObjectBase* self, QBObjectBase* other) {
    return game::CallReal(b_mouse_y, self, other, {game::Real(self, v_mo_i)});
}

// A release ends the drag; on day 1 every second short one shows how to roll the bread.
void Release(QBObjectBase* self, QBObjectBase* other) {
    vhl::SetReal(self, v_mo_i, -1);
    if (!Eq(self, v_rolling, 1)) return;
    vhl::SetReal(self, v_rolling, 0);
    vhl::SetReal(self, v_click_y, 0);
    if (!game::Eq(game::GReal(v_day), 1) || !game::Lt(game::Real(self, v_roll), 6)) return;
    Add(self, v_how_clicks, 1);
    if (!game::Gt(game::Real(self, v_how_clicks), 1)) return;
    if (game::CallBool(b_instance_exists, self, other, {asset::obj_how_to_wrap})) {
        vhl::SetReal(self, v_how_clicks, 1);
    } else {
        vhl::SetReal(self, v_how_clicks, 0);
        game::Call(b_instance_create_depth, self, other,
                   {788, 785, game::Real(self, v_depth) - 1, asset::obj_how_to_wrap});
    }
}

// Day 1 before the first sandwich: rings at the boxes whose portion is not full, and no rolling
// until all four are.
void Lesson(QBObjectBase* self, QBObjectBase* other) {
    if (!game::Eq(game::GReal(v_day), 1) || !game::Eq(game::ObjReal(asset::obj_zbayen, v_done_learn), 0)) return;
    double total = 0;
    for (int n = 0; n < 4; ++n) {
        const double fill = game::Real(self, v_fill[n]);
        total += fill;
        if (game::Lt(fill, 3))
            game::Call(b_instance_create_depth, self, other, {kBoxRingX[n], 591, -10, asset::obj_circle_hint});
    }
    if (game::Lt(total, 12)) vhl::SetReal(self, v_rolling, 0);
}
}  // namespace

GAME_EVENT(vhl_Object_obj_bread_Create_0) {
    VHL_TRACE("vhl_Object_obj_bread_Create_0");
    (void)other;
    vhl::SetReal(self, v_mo_i, -1);
    vhl::SetReal(self, v_image_speed, 0);
    vhl::SetReal(self, v_scale, 1);
    for (int32_t id : v_fill) vhl::SetReal(self, id, 0);
    for (int32_t id : v_fill_index) vhl::SetReal(self, id, -1);
    vhl::SetReal(self, v_rolling, 0);
    vhl::SetReal(self, v_roll, -1);
    vhl::SetReal(self, v_click_y, 0);
    vhl::SetReal(self, v_saved_rolls, 0);
    if (game::Eq(game::GReal(v_day), 1)) vhl::SetReal(self, v_how_clicks, 0);
}

// Presses and releases, before the alarms and the drags of the step.
GAME_EVENT(vhl_Object_obj_bread_Step_1) {
    VHL_TRACE("vhl_Object_obj_bread_Step_1");
    const double held = game::Real(self, v_mo_i);
    if (!game::Eq(held, -1) && game::CallBool(b_released, self, other, {held, 1})) Release(self, other);
    for (int i = 0; i < 3; ++i) {
        if (!game::CallBool(b_pressed, self, other, {i, 1})) continue;
        const double mx = game::CallReal(b_mouse_x, self, other, {i});
        const double my = game::CallReal(b_mouse_y, self, other, {i});
        if (!game::CallBool(b_position_meeting, self, other, {mx, my, game::Value(self, v_id)})) continue;
        if (game::Eq(game::ObjReal(asset::obj_pause, v_visible), 0)) return;
        if (game::Gt(game::Alarm(self, 0), -1)) return;  // the hand-over is on its way
        vhl::SetReal(self, v_mo_i, i);
        // A served sandwich lying over the bread takes the press.
        if (game::Gt(mx, 874) &&
            !game::Eq(game::CallReal(b_instance_position, self, other, {mx, my, asset::obj_sandwich}), -4))
            return;
        Station_PlaySound(self, asset::snd_bread_press, 0.7, Station_Random(self, 0.9, 1));
        game::SetAlarm(self, 1, -1);
        game::SetAlarm(self, 2, -1);
        vhl::SetReal(self, v_saved_rolls, 0);
        vhl::SetReal(self, v_rolling, 1);
        vhl::SetReal(self, v_scale, kPop);
        vhl::SetReal(self, v_click_y, my);
        Lesson(self, other);
    }
}

// The drag: at most one stage a step, the reference moving to the finger after each.
GAME_EVENT(vhl_Object_obj_bread_Step_0) {
    VHL_TRACE("vhl_Object_obj_bread_Step_0");
    if (game::Gt(game::Real(self, v_scale), 0)) Add(self, v_scale, -kPopFall);
    if (!game::Eq(game::Alarm(self, 0), -1) || !Eq(self, v_rolling, 1)) return;
    const double roll = game::Real(self, v_roll);
    const double clickY = game::Real(self, v_click_y);
    if (game::Lt(roll, 9) && game::Lt(MouseY(self, other), clickY - kDragStep)) {
        const bool longDrag = game::Lt(MouseY(self, other), clickY - kLongDrag) && game::Lt(roll, 8);
        if (Bread_Busy(self, other)) {
            Add(self, v_saved_rolls, longDrag ? 2 : 1);
            vhl::SetReal(self, v_click_y, MouseY(self, other));
            game::SetAlarm(self, 2, 2);
            return;
        }
        if (longDrag) {
            Add(self, v_saved_rolls, 1);
            game::SetAlarm(self, 2, 2);
        }
        Bread_RollUp(self, 0.9, 1.1);
        vhl::SetReal(self, v_click_y, MouseY(self, other));
        if (Eq(self, v_roll, 9)) {
            Bread_CheckComplete(self, other);
            vhl::SetReal(self, v_saved_rolls, 0);
            game::SetAlarm(self, 2, -1);
        }
    } else if (game::Gt(roll, -1) && game::Gt(MouseY(self, other), clickY + kDragStep)) {
        vhl::SetReal(self, v_saved_rolls, 0);
        game::SetAlarm(self, 2, -1);
        game::SetAlarm(self, 1, -1);
        vhl::SetReal(self, v_click_y, MouseY(self, other));
        Bread_RollDown(self);
    }
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_bread_Create_0), VHL_FN(vhl_Object_obj_bread_Step_1),
                                  VHL_FN(vhl_Object_obj_bread_Step_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
