// obj_hint_basbousa_1: the fast ripple on the shop's dessert card. Each ring vibrates, grows and fades,
// and starts the next ring once at scale 0.9.
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/shell/shell_scripts.h"

namespace {
// Ids for the variables below, filled in through the table that the registrar receives.
int32_t v_image_xscale = -1, v_image_yscale = -1, v_image_alpha = -1, v_x = -1, v_y = -1, v_depth = -1;
const VhlVariableLink kVariables[] = {{"image_xscale", &v_image_xscale}, {"image_yscale", &v_image_yscale},
                                      {"image_alpha", &v_image_alpha},   {"x", &v_x},
                                      {"y", &v_y},                       {"depth", &v_depth}};
using namespace game::builtins;

using game::self_values::R;
using game::self_values::Add;
}  // namespace

GAME_EVENT(vhl_Object_obj_hint_basbousa_1_Create_0) {
    VHL_TRACE("vhl_Object_obj_hint_basbousa_1_Create_0");
    // Starting from exactly 0 matters: Step waits for the scale to equal 0.9, which is 18
    // additions of 0.05.
    vhl::SetReal(self, v_image_xscale, 0);
    vhl::SetReal(self, v_image_yscale, 0);
    game::Run(vhl_Script_scr_vibrate, self, other);
}

GAME_EVENT(vhl_Object_obj_hint_basbousa_1_Step_0) {
    VHL_TRACE("vhl_Object_obj_hint_basbousa_1_Step_0");
    // Tested before the additions, so the scale meets 0.9 on one step alone and each ring starts a
    // single successor. Another growth step that jumps over 0.9 would end the chain.
    if (game::Eq(R(self, v_image_xscale), 0.9))
        game::Call(b_instance_create_depth, self, other,
                   {R(self, v_x), R(self, v_y), R(self, v_depth), asset::obj_hint_basbousa_1});
    Add(self, v_image_alpha, -0.03);
    Add(self, v_image_xscale, 0.05);
    Add(self, v_image_yscale, 0.05);
    // From an alpha of 1 a ring lasts 34 steps, while its successor starts on the 19th, so two
    // rings overlap for a while.
    if (game::Le(R(self, v_image_alpha), 0)) game::Call(b_instance_destroy, self, other);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_hint_basbousa_1_Create_0),
                                  VHL_FN(vhl_Object_obj_hint_basbousa_1_Step_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
