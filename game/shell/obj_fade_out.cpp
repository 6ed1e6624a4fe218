// obj_fade_out: the fade that opens a room: the veil clears in 10 steps, then the fade is gone.
#include "game/base/builtins.h"
#include "game/shell/shell_scripts.h"
#include "game/shell/veil.h"

namespace {
int32_t v_alpha = -1;
const VhlVariableLink kVariables[] = {{"alpha", &v_alpha}};
using namespace game::builtins;
}  // namespace

GAME_EVENT(vhl_Object_obj_fade_out_Create_0) {
    VHL_TRACE("vhl_Object_obj_fade_out_Create_0");
    (void)other;
    // Step subtracts from this and Draw reads it, so it must be set first; fully opaque is the
    // level obj_fade_in reaches before it changes room.
    vhl::SetReal(self, v_alpha, 1);
}

GAME_EVENT(vhl_Object_obj_fade_out_Step_0) {
    VHL_TRACE("vhl_Object_obj_fade_out_Step_0");
    vhl::SetReal(self, v_alpha, game::Real(self, v_alpha) - kFadeStep);
    // At or below zero, not exactly zero, ends the fade: repeated subtraction of a fraction can
    // step past zero, and the instance would live on with a negative alpha.
    if (game::Le(game::Real(self, v_alpha), 0)) game::Call(b_instance_destroy, self, other);
}

GAME_EVENT(vhl_Object_obj_fade_out_Draw_0) {
    VHL_TRACE("vhl_Object_obj_fade_out_Draw_0");
    (void)other;
    Shell_DrawVeil(self, game::Real(self, v_alpha));
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_fade_out_Create_0), VHL_FN(vhl_Object_obj_fade_out_Step_0),
                                  VHL_FN(vhl_Object_obj_fade_out_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
