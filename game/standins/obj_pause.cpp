// Stand-in obj_pause (until the day-clock issue): the pause button only shows and sets up the coin
// counter beside it.
#include "game/shell/shell_scripts.h"

namespace {
int32_t v_visible = -1, v_x = -1, v_y = -1, v_depth = -1;
const VhlVariableLink kVariables[] = {{"visible", &v_visible}, {"x", &v_x}, {"y", &v_y}, {"depth", &v_depth}};
game::Builtin b_instance_create_depth{"instance_create_depth"};
const VhlVariableLink kBuiltins[] = {b_instance_create_depth.link()};
}  // namespace

GAME_EVENT(vhl_Object_obj_pause_Create_0) {
    VHL_TRACE("vhl_Object_obj_pause_Create_0");
    vhl::SetReal(self, v_visible, 1);
    game::Call(b_instance_create_depth, self, other,
               {game::Real(self, v_x) - 74, game::Real(self, v_y) - 1, game::Real(self, v_depth), asset::obj_coin_icon});
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_pause_Create_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), GAME_ROWS(kBuiltins)});
}  // namespace
