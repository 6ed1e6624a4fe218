// obj_resume_fade_out: the resume's black veil, from 0.75 to nothing in 15 steps.
#include "game/base/builtins.h"
#include "game/shell/veil.h"

namespace {
int32_t v_alpha = -1, v_add = -1;
const VhlVariableLink kVariables[] = {{"alpha", &v_alpha}, {"add", &v_add}};
using namespace game::builtins;
}  // namespace

GAME_EVENT(vhl_Object_obj_resume_fade_out_Create_0) {
    VHL_TRACE("vhl_Object_obj_resume_fade_out_Create_0");
    (void)other;
    // obj_pause creates this veil just after unfreezing the kitchen. Starting well darkened
    // softens the change from the frozen picture to the live one, which would otherwise brighten
    // in a single step.
    vhl::SetReal(self, v_alpha, 0.75);
    // The alpha lost per step; together with the 0.75 above it sets how long the veil lasts.
    vhl::SetReal(self, v_add, 0.05);
}

GAME_EVENT(vhl_Object_obj_resume_fade_out_Step_0) {
    VHL_TRACE("vhl_Object_obj_resume_fade_out_Step_0");
    // Fades first and tests afterwards, so the veil is destroyed in the same step in which it
    // becomes invisible.
    vhl::SetReal(self, v_alpha, game::Real(self, v_alpha) - game::Real(self, v_add));
    if (game::Le(game::Real(self, v_alpha), 0)) game::Call(b_instance_destroy, self, other);
}

GAME_EVENT(vhl_Object_obj_resume_fade_out_Draw_0) {
    VHL_TRACE("vhl_Object_obj_resume_fade_out_Draw_0");
    (void)other;
    Shell_DrawVeil(self, game::Real(self, v_alpha));
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_resume_fade_out_Create_0),
                                  VHL_FN(vhl_Object_obj_resume_fade_out_Step_0),
                                  VHL_FN(vhl_Object_obj_resume_fade_out_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
