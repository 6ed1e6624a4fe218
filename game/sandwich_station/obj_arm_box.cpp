// obj_arm_box: the box the worker holds at the station. It slides in from (-148, 393) to (-53, 488)
// turning to 75 degrees, tips when a job's item comes out of it, and slides back out when the work
// ends. The body draws it, around the items coming out.
#include "game/base/self_values.h"
#include "game/cook_orders/cook_figure.h"

namespace {
int32_t v_image_speed = -1, v_image_angle = -1, v_mode = -1, v_angle = -1, v_angle_mode = -1, v_x = -1, v_y = -1,
        v_xstart = -1, v_up_man = -1, v_turn = -1;
const VhlVariableLink kVariables[] = {{"image_speed", &v_image_speed}, {"image_angle", &v_image_angle},
                                      {"mode", &v_mode},               {"angle", &v_angle},
                                      {"angle_mode", &v_angle_mode},   {"x", &v_x},
                                      {"y", &v_y},                     {"xstart", &v_xstart},
                                      {"up_man", &v_up_man},           {"turn", &v_turn}};
constexpr double kPlaceX = -53;

using game::self_values::R;
using cook::Add;

// Up to 12 degrees in 3 steps, back in 12.
void Tip(QBObjectBase* self) {
    if (game::Eq(R(self, v_angle_mode), -1)) {
        Add(self, v_angle, -1);
        if (game::Eq(R(self, v_angle), 0)) vhl::SetReal(self, v_angle_mode, 0);
    }
    if (game::Eq(R(self, v_angle_mode), 1)) {
        Add(self, v_angle, 4);
        if (game::Eq(R(self, v_angle), 12)) vhl::SetReal(self, v_angle_mode, -1);
    }
}
}  // namespace

GAME_EVENT(vhl_Object_obj_arm_box_Create_0) {
    VHL_TRACE("vhl_Object_obj_arm_box_Create_0");
    (void)other;
    vhl::SetReal(self, v_image_speed, 0);
    vhl::SetReal(self, v_mode, 1);
    vhl::SetReal(self, v_angle, 0);
    vhl::SetReal(self, v_angle_mode, 0);
}

GAME_EVENT(vhl_Object_obj_arm_box_Step_0) {
    VHL_TRACE("vhl_Object_obj_arm_box_Step_0");
    if (!game::Eq(R(self, v_angle_mode), 0)) Tip(self);
    const double mode = R(self, v_mode);
    if (game::Eq(mode, -1)) {
        if (game::Gt(R(self, v_x), R(self, v_xstart))) {
            Add(self, v_x, -5);
            Add(self, v_y, -5);
        }
        if (game::Le(R(self, v_x), -78) && game::Gt(R(self, v_image_angle), 0)) Add(self, v_image_angle, -5);
        return;
    }
    if (!game::Eq(mode, 1)) return;
    if (game::Lt(R(self, v_x), kPlaceX)) {
        Add(self, v_x, 5);
        Add(self, v_y, 5);
    }
    if (game::Lt(R(self, v_image_angle), 75)) Add(self, v_image_angle, 5);
    if (!game::Eq(R(self, v_x), kPlaceX)) return;
    vhl::SetReal(self, v_mode, 0);
    // At worker level 1 the parked sign area starts choosing his jobs.
    if (game::Eq(game::GReal(v_up_man), 1))
        game::With(self, other, asset::obj_signs_click, [&](QBObjectBase* signs) {
            game::SetAlarm(signs, 0, 1);
            vhl::SetReal(signs, v_turn, -1);
        });
}

// Drawn by the body, in two layers around the items coming out.
GAME_EVENT(vhl_Object_obj_arm_box_Draw_0) {
    VHL_TRACE("vhl_Object_obj_arm_box_Draw_0");
    (void)self, (void)other;
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_arm_box_Create_0), VHL_FN(vhl_Object_obj_arm_box_Step_0),
                                  VHL_FN(vhl_Object_obj_arm_box_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
