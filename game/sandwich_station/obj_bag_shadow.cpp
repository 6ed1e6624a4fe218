// obj_bag_shadow: an echo of the end-of-day prize bag that drifts off, grows and fades in 21 steps.
#include "game/base/builtins.h"
#include "game/base/game_code.h"

namespace {
// Create gives the echo a random direction and a speed once, and the engine then moves it without
// further code. Step_0 handles the fade and the growth, and the fade alone decides when the
// instance ends.
int32_t v_image_alpha = -1, v_image_xscale = -1, v_image_yscale = -1;
const VhlVariableLink kVariables[] = {
    {"image_alpha", &v_image_alpha}, {"image_xscale", &v_image_xscale}, {"image_yscale", &v_image_yscale}};
using namespace game::builtins;
}  // namespace

GAME_EVENT(vhl_Object_obj_bag_shadow_Create_0) {
    VHL_TRACE("vhl_Object_obj_bag_shadow_Create_0");
    game::Call(b_motion_set, self, other, {game::CallReal(b_irandom, self, other, {360}), 1.6});
    // Sets the lifetime too, at 0.01 a step: in 21 steps the echo drifts about 34 pixels and its
    // scale grows by about 0.105.
    vhl::SetReal(self, v_image_alpha, 0.21);
}

GAME_EVENT(vhl_Object_obj_bag_shadow_Step_0) {
    VHL_TRACE("vhl_Object_obj_bag_shadow_Step_0");
    vhl::SetReal(self, v_image_alpha, game::Real(self, v_image_alpha) - 0.01);
    vhl::SetReal(self, v_image_xscale, game::Real(self, v_image_xscale) + 0.005);
    vhl::SetReal(self, v_image_yscale, game::Real(self, v_image_yscale) + 0.005);
    if (game::Le(game::Real(self, v_image_alpha), 0)) game::Call(b_instance_destroy, self, other);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_bag_shadow_Create_0), VHL_FN(vhl_Object_obj_bag_shadow_Step_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
