// Stand-in obj_man_head (until the cook issue): carries `glow`; its mood event (user event 0) has
// nothing to change yet.
#include "game/shell/shell_scripts.h"

namespace {
int32_t v_glow = -1;
const VhlVariableLink kVariables[] = {{"glow", &v_glow}};
}  // namespace

GAME_EVENT(vhl_Object_obj_man_head_Create_0) {
    VHL_TRACE("vhl_Object_obj_man_head_Create_0");
    (void)other;
    vhl::SetReal(self, v_glow, 0);
}

GAME_EVENT(vhl_Object_obj_man_head_Other_10) {
    VHL_TRACE("vhl_Object_obj_man_head_Other_10");
    (void)self, (void)other;
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_man_head_Create_0), VHL_FN(vhl_Object_obj_man_head_Other_10)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
