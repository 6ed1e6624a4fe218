// obj_hint_novibrate: a pulse ring that grows from nothing while it fades, then is gone.
#include "game/base/builtins.h"
#include "game/shell/shell_scripts.h"

namespace {
int32_t v_image_xscale = -1, v_image_yscale = -1, v_image_alpha = -1;
const VhlVariableLink kVariables[] = {
    {"image_xscale", &v_image_xscale}, {"image_yscale", &v_image_yscale}, {"image_alpha", &v_image_alpha}};
using namespace game::builtins;
}  // namespace

GAME_EVENT(vhl_Object_obj_hint_novibrate_Create_0) {
    VHL_TRACE("vhl_Object_obj_hint_novibrate_Create_0");
    (void)other;
    // Only the scales are set here; image_alpha keeps the value the instance was made with, 1
    // unless changed, and that decides how long the pulse lasts.
    vhl::SetReal(self, v_image_xscale, 0);
    vhl::SetReal(self, v_image_yscale, 0);
}

GAME_EVENT(vhl_Object_obj_hint_novibrate_Step_0) {
    VHL_TRACE("vhl_Object_obj_hint_novibrate_Step_0");
    vhl::SetReal(self, v_image_alpha, game::Real(self, v_image_alpha) - 0.03);
    vhl::SetReal(self, v_image_xscale, game::Real(self, v_image_xscale) + 0.05);
    vhl::SetReal(self, v_image_yscale, game::Real(self, v_image_yscale) + 0.05);
    // From an alpha of 1, 33 steps leave 0.01 and the 34th gives -0.02, so the ring goes on step
    // 34 with its scale at 34 * 0.05 = 1.7; a lower starting alpha ends it sooner and smaller.
    if (game::Le(game::Real(self, v_image_alpha), 0)) game::Call(b_instance_destroy, self, other);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_hint_novibrate_Create_0),
                                  VHL_FN(vhl_Object_obj_hint_novibrate_Step_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
