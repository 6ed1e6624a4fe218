// obj_sunshine: a half-transparent patch of sunshine that sinks and turns slowly; once turned to 250
// degrees it fades out and is gone.
#include "game/base/builtins.h"
#include "game/base/game_code.h"

namespace {
int32_t v_image_alpha = -1, v_image_angle = -1, v_vspeed = -1;
const VhlVariableLink kVariables[] = {
    {"image_alpha", &v_image_alpha}, {"image_angle", &v_image_angle}, {"vspeed", &v_vspeed}};
using namespace game::builtins;
constexpr double kFadeAngle = 250;
}  // namespace

GAME_EVENT(vhl_Object_obj_sunshine_Create_0) {
    VHL_TRACE("vhl_Object_obj_sunshine_Create_0");
    (void)other;
    vhl::SetReal(self, v_image_alpha, 0.5);
    // vspeed is added to y on each step, so the patch sinks one pixel in 25 steps.
    vhl::SetReal(self, v_vspeed, 0.04);
}

GAME_EVENT(vhl_Object_obj_sunshine_Step_0) {
    VHL_TRACE("vhl_Object_obj_sunshine_Step_0");
    // The angle is never wrapped at 360, so once past the limit it stays past it. From 0 it takes
    // about 12500 steps to reach 250.
    vhl::SetReal(self, v_image_angle, game::Real(self, v_image_angle) + 0.02);
    if (!game::Ge(game::Real(self, v_image_angle), kFadeAngle)) return;
    vhl::SetReal(self, v_image_alpha, game::Real(self, v_image_alpha) - 0.01);
    // From 0.5 the fade lasts about 50 steps. Repeated subtraction of 0.01 may miss zero by a
    // rounding error, so the test is "at or below" and not "equal".
    if (game::Le(game::Real(self, v_image_alpha), 0)) game::Call(b_instance_destroy, self, other);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_sunshine_Create_0), VHL_FN(vhl_Object_obj_sunshine_Step_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
