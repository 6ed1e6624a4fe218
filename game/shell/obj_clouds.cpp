// obj_clouds: a cloud of the menu sky. It takes one of the three cloud pictures at random, a size of
// 0.8 to 1.4 and drifts right at 0.4 to 0.9 a step until the deleter past the view takes it.
#include <string>

#include "game/base/builtins.h"
#include "game/shell/shell_scripts.h"

namespace {
int32_t v_sprite_index = -1, v_image_xscale = -1, v_image_yscale = -1, v_hspeed = -1;
const VhlVariableLink kVariables[] = {{"sprite_index", &v_sprite_index}, {"image_xscale", &v_image_xscale},
                                      {"image_yscale", &v_image_yscale}, {"hspeed", &v_hspeed}};
using namespace game::builtins;
}  // namespace

GAME_EVENT(vhl_Object_obj_clouds_Create_0) {
    VHL_TRACE("vhl_Object_obj_clouds_Create_0");
    const int look = int(game::CallReal(b_irandom_range, self, other, {1, 3}));
    const std::string name = "spr_cloud_" + std::to_string(look);
    vhl::SetReal(self, v_sprite_index, game::CallReal(b_asset_get_index, self, other, {name.c_str()}));
    const double scale = game::CallReal(b_random_range, self, other, {0.8, 1.4});
    vhl::SetReal(self, v_image_xscale, scale);
    vhl::SetReal(self, v_image_yscale, scale);
    vhl::SetReal(self, v_hspeed, game::CallReal(b_random_range, self, other, {0.4, 0.9}));
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_clouds_Create_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
