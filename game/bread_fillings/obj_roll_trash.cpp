// obj_roll_trash: a burnt roll thrown off the grill. It flies up and to the right, spins clockwise,
// falls under gravity and is gone once it has fallen below the screen.
#include "game/base/builtins.h"
#include "game/sandwich_station/station.h"

namespace {
int32_t v_image_angle = -1, v_speed = -1, v_direction = -1, v_angle = -1, v_vspeed = -1, v_y = -1;
const VhlVariableLink kVariables[] = {{"image_angle", &v_image_angle}, {"speed", &v_speed},
                                      {"direction", &v_direction},     {"angle", &v_angle},
                                      {"vspeed", &v_vspeed},           {"y", &v_y}};
using namespace game::builtins;

constexpr double kTrashSound = 19, kGone = 1250;
}  // namespace

GAME_EVENT(vhl_Object_obj_roll_trash_Create_0) {
    VHL_TRACE("vhl_Object_obj_roll_trash_Create_0");
    vhl::SetReal(self, v_image_angle, 90);
    vhl::SetReal(self, v_speed, Station_Random(self, 12, 16));
    vhl::SetReal(self, v_direction, game::CallReal(b_irandom_range, self, other, {42, 57}));
    vhl::SetReal(self, v_angle, Station_Random(self, -4, -1.5));
    Station_PlaySound(self, kTrashSound, 0.9, Station_Random(self, 0.9, 1));
}

GAME_EVENT(vhl_Object_obj_roll_trash_Step_0) {
    VHL_TRACE("vhl_Object_obj_roll_trash_Step_0");
    vhl::SetReal(self, v_vspeed, game::Real(self, v_vspeed) + 1);
    vhl::SetReal(self, v_image_angle, game::Real(self, v_image_angle) + game::Real(self, v_angle));
    if (game::Gt(game::Real(self, v_y), kGone)) game::Call(b_instance_destroy, self, other);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_roll_trash_Create_0), VHL_FN(vhl_Object_obj_roll_trash_Step_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
