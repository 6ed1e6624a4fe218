// obj_wall_left_1: the left wall far behind, at its fixed place, drawn between the two wall decor
// pictures.
#include "game/base/builtins.h"
#include "game/base/game_code.h"

namespace {
int32_t v_depth = -1, v_x = -1, v_y = -1;
const VhlVariableLink kVariables[] = {{"depth", &v_depth}, {"x", &v_x}, {"y", &v_y}};
using namespace game::builtins;
}  // namespace

GAME_EVENT(vhl_Object_obj_wall_left_1_Create_0) {
    VHL_TRACE("vhl_Object_obj_wall_left_1_Create_0");
    (void)other;
    // Instances with a larger depth are drawn earlier, so 250 puts the wall behind anything of
    // smaller depth.
    vhl::SetReal(self, v_depth, 250);
    vhl::SetReal(self, v_x, 74);
    vhl::SetReal(self, v_y, 375);
}

GAME_EVENT(vhl_Object_obj_wall_left_1_Draw_0) {
    VHL_TRACE("vhl_Object_obj_wall_left_1_Draw_0");
    // A Draw event replaces the default drawing, so the wall must draw itself explicitly. The call
    // order gives the layering, and both pictures use fixed room positions that do not follow x
    // and y.
    game::Call(b_draw_sprite, self, other, {asset::spr_wall_decor_1, 0, 861, 909});
    game::Call(b_draw_self, self, other);
    game::Call(b_draw_sprite, self, other, {asset::spr_wall_decor_2, 0, 1461, 764});
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_wall_left_1_Create_0), VHL_FN(vhl_Object_obj_wall_left_1_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
