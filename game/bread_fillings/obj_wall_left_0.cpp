// obj_wall_left_0: the left wall in the foreground, at its fixed place whatever the layout gives.
#include "game/base/game_code.h"

namespace {
int32_t v_depth = -1, v_x = -1, v_y = -1;
const VhlVariableLink kVariables[] = {{"depth", &v_depth}, {"x", &v_x}, {"y", &v_y}};
}  // namespace

GAME_EVENT(vhl_Object_obj_wall_left_0_Create_0) {
    VHL_TRACE("vhl_Object_obj_wall_left_0_Create_0");
    (void)other;
    vhl::SetReal(self, v_depth, -8);
    vhl::SetReal(self, v_x, 39);
    vhl::SetReal(self, v_y, 899);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_wall_left_0_Create_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
