// obj_effect_things: one sparkle piece. It is flung in a random direction at a random size and frame,
// then shrinks and slows, is pulled upwards, fades once it rises and removes itself when faded out,
// so a stream of them needs nothing to clean up after it.
#include "game/base/builtins.h"
#include "game/base/game_code.h"
#include "game/base/self_values.h"

namespace {
int32_t v_image_xscale = -1, v_image_yscale = -1, v_image_index = -1, v_image_speed = -1, v_image_alpha = -1,
        v_speed = -1, v_direction = -1, v_vspeed = -1;
const VhlVariableLink kVariables[] = {{"image_xscale", &v_image_xscale}, {"image_yscale", &v_image_yscale},
                                      {"image_index", &v_image_index},   {"image_speed", &v_image_speed},
                                      {"image_alpha", &v_image_alpha},   {"speed", &v_speed},
                                      {"direction", &v_direction},       {"vspeed", &v_vspeed}};
using namespace game::builtins;

using game::self_values::R;
using game::self_values::Set;
}  // namespace

GAME_EVENT(vhl_Object_obj_effect_things_Create_0) {
    VHL_TRACE("vhl_Object_obj_effect_things_Create_0");
    const double scale = game::CallReal(b_random_range, self, other, {0.9, 1.3});
    Set(self, v_image_xscale, scale);
    Set(self, v_image_yscale, scale);
    Set(self, v_image_index, game::CallReal(b_irandom_range, self, other, {0, 7}));
    Set(self, v_image_speed, 0);
    Set(self, v_speed, game::CallReal(b_random_range, self, other, {5, 20}));
    Set(self, v_direction, game::CallReal(b_irandom_range, self, other, {0, 359}));
}

GAME_EVENT(vhl_Object_obj_effect_things_Step_0) {
    VHL_TRACE("vhl_Object_obj_effect_things_Step_0");
    Set(self, v_image_xscale, R(self, v_image_xscale) - 0.01);
    Set(self, v_image_yscale, R(self, v_image_yscale) - 0.01);
    Set(self, v_speed, R(self, v_speed) - 1);
    if (game::Gt(R(self, v_vspeed), -8)) Set(self, v_vspeed, R(self, v_vspeed) - 2);
    if (game::Lt(R(self, v_vspeed), 0)) Set(self, v_image_alpha, R(self, v_image_alpha) - 0.03);
    if (game::Le(R(self, v_image_alpha), 0)) game::Call(b_instance_destroy, self, other);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_effect_things_Create_0),
                                  VHL_FN(vhl_Object_obj_effect_things_Step_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
