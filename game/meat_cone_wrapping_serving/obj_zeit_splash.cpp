// obj_zeit_splash: half of a burst oil drop. It jumps, falls back and fades once it falls fast.
#include "game/base/builtins.h"
#include "game/meat_cone_wrapping_serving/oil_drop.h"

namespace {
int32_t v_vspeed = -1, v_image_alpha = -1;
const VhlVariableLink kVariables[] = {{"vspeed", &v_vspeed}, {"image_alpha", &v_image_alpha}};
using namespace game::builtins;
}  // namespace

GAME_EVENT(vhl_Object_obj_zeit_splash_Step_0) {
    VHL_TRACE("vhl_Object_obj_zeit_splash_Step_0");
    // Gravity for the jump: from the launch vspeed of about -2.5 it takes 17 steps to pass 0.8
    // (-2.5 + 17 x 0.2 = 0.9).
    vhl::SetReal(self, v_vspeed, game::Real(self, v_vspeed) + 0.2);
    if (!game::Gt(game::Real(self, v_vspeed), 0.8)) return;
    // Reached only while falling faster than 0.8. From full opacity the splash lasts about ten
    // more steps, then destroys itself, so nothing else has to clean it up.
    vhl::SetReal(self, v_image_alpha, game::Real(self, v_image_alpha) - 0.1);
    if (game::Le(game::Real(self, v_image_alpha), 0)) game::Call(b_instance_destroy, self, other);
}

GAME_EVENT(vhl_Object_obj_zeit_splash_Draw_0) {
    VHL_TRACE("vhl_Object_obj_zeit_splash_Draw_0");
    OilDrop_Draw(self, other);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_zeit_splash_Step_0), VHL_FN(vhl_Object_obj_zeit_splash_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
