// obj_hint_basbousa_2: the slow pulse on the shop's dessert card: one ring at a time grows and fades,
// and hands over to the next as it goes.
#include "game/base/builtins.h"
#include "game/base/game_code.h"
#include "game/base/self_values.h"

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

GAME_EVENT(vhl_Object_obj_hint_basbousa_2_Create_0) {
    VHL_TRACE("vhl_Object_obj_hint_basbousa_2_Create_0");
    (void)other;
    // A new ring begins at nothing, so the hand-over from the faded one shows no jump.
    vhl::SetReal(self, v_image_xscale, 0);
    vhl::SetReal(self, v_image_yscale, 0);
}

GAME_EVENT(vhl_Object_obj_hint_basbousa_2_Step_0) {
    VHL_TRACE("vhl_Object_obj_hint_basbousa_2_Step_0");
    // From an alpha of 1 the ring needs 67 steps to fade, by which time its scale has reached
    // 1.34.
    Add(self, v_image_alpha, -0.015);
    Add(self, v_image_xscale, 0.02);
    Add(self, v_image_yscale, 0.02);
    // While the ring can still be seen nothing more happens, which keeps the successor from being
    // created more than once.
    if (!game::Le(R(self, v_image_alpha), 0)) return;
    // The successor takes its place and depth from this ring, so it is created first and the old
    // one destroyed after. Without this call the pulse would stop after one ring.
    game::Call(b_instance_create_depth, self, other,
               {R(self, v_x), R(self, v_y), R(self, v_depth), asset::obj_hint_basbousa_2});
    game::Call(b_instance_destroy, self, other);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_hint_basbousa_2_Create_0),
                                  VHL_FN(vhl_Object_obj_hint_basbousa_2_Step_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
