// obj_restart_fade_in: the restart's black veil. Opaque after 20 steps, it restarts the room once
// the resume button has gone too.
#include "game/base/builtins.h"
#include "game/shell/veil.h"

namespace {
int32_t v_alpha = -1;
const VhlVariableLink kVariables[] = {{"alpha", &v_alpha}};
using namespace game::builtins;
}  // namespace

GAME_EVENT(vhl_Object_obj_restart_fade_in_Create_0) {
    VHL_TRACE("vhl_Object_obj_restart_fade_in_Create_0");
    (void)other;
    // Starts fully transparent, so the kitchen darkens gradually.
    vhl::SetReal(self, v_alpha, 0);
}

GAME_EVENT(vhl_Object_obj_restart_fade_in_Step_0) {
    VHL_TRACE("vhl_Object_obj_restart_fade_in_Step_0");
    // Adds 0.05 a step and stops at 1, so the veil stays opaque for as long as it has to wait.
    if (game::Lt(game::Real(self, v_alpha), 1)) vhl::SetReal(self, v_alpha, game::Real(self, v_alpha) + 0.05);
    // The resume button destroys the other two buttons together with itself, so its absence means
    // that the whole set has finished falling. Whichever comes later, that or full black, sets the
    // moment of the restart; restarting earlier would cut the animation short.
    if (!game::CallBool(b_instance_exists, self, other, {asset::obj_pause_resume}) &&
        game::Ge(game::Real(self, v_alpha), 1))
        game::Call(b_room_restart, self, other);
}

GAME_EVENT(vhl_Object_obj_restart_fade_in_Draw_0) {
    VHL_TRACE("vhl_Object_obj_restart_fade_in_Draw_0");
    (void)other;
    Shell_DrawVeil(self, game::Real(self, v_alpha));
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_restart_fade_in_Create_0),
                                  VHL_FN(vhl_Object_obj_restart_fade_in_Step_0),
                                  VHL_FN(vhl_Object_obj_restart_fade_in_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
