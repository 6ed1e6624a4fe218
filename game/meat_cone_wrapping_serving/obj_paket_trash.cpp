// obj_paket_trash: a thrown-away sheet. It keeps the throw its sheet gave it, falls, spins the way it
// flies, and below the screen is gone; on day 1 the first to fall while a roll waits brings up the
// paper hint.
#include "game/base/builtins.h"
#include "game/meat_cone_wrapping_serving/wrapping.h"

namespace {
int32_t v_image_speed = -1, v_angle = -1, v_hspeed = -1, v_vspeed = -1, v_image_angle = -1, v_y = -1, v_depth = -1,
        v_day = -1;
const VhlVariableLink kVariables[] = {{"image_speed", &v_image_speed}, {"angle", &v_angle}, {"hspeed", &v_hspeed},
                                      {"vspeed", &v_vspeed},           {"image_angle", &v_image_angle},
                                      {"y", &v_y},                     {"depth", &v_depth}, {"day", &v_day}};
using namespace game::builtins;

constexpr double kFloor = 1250;

double Random(QBObjectBase* self, double lo, double hi) { return game::CallReal(b_random_range, self, self, {lo, hi}); }
}  // namespace

GAME_EVENT(vhl_Object_obj_paket_trash_Create_0) {
    VHL_TRACE("vhl_Object_obj_paket_trash_Create_0");
    (void)other;
    vhl::SetReal(self, v_image_speed, 0);
    game::SetAlarm(self, 0, 1);
    vhl::SetReal(self, v_angle, 0);
}

// One step on, once the sheet has set the throw: the spin turns with the flight.
GAME_EVENT(vhl_Object_obj_paket_trash_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_paket_trash_Alarm_0");
    const double h = game::Real(self, v_hspeed);
    if (game::Gt(h, 0)) vhl::SetReal(self, v_angle, Random(self, -5, -2));
    if (game::Lt(h, 0)) vhl::SetReal(self, v_angle, Random(self, 2, 5));
    if (game::Eq(h, 0)) {
        const double left = Random(self, -4, -1), right = Random(self, 1, 4);
        vhl::SetReal(self, v_angle, game::CallReal(b_choose, self, other, {left, right}));
    }
}

GAME_EVENT(vhl_Object_obj_paket_trash_Step_0) {
    VHL_TRACE("vhl_Object_obj_paket_trash_Step_0");
    vhl::SetReal(self, v_vspeed, game::Real(self, v_vspeed) + 1);
    vhl::SetReal(self, v_image_angle, game::Real(self, v_image_angle) + game::Real(self, v_angle));
    if (!game::Gt(game::Real(self, v_y), kFloor)) return;
    if (game::Eq(game::GReal(v_day), 1) && game::CallBool(b_instance_exists, self, other, {asset::obj_roll_1}) &&
        !game::CallBool(b_instance_exists, self, other, {asset::obj_hint_paket}))
        game::Call(b_instance_create_depth, self, other, {600, 712, game::Real(self, v_depth) - 1, asset::obj_hint_paket});
    game::Call(b_instance_destroy, self, other);
}

GAME_EVENT(vhl_Object_obj_paket_trash_Draw_0) {
    VHL_TRACE("vhl_Object_obj_paket_trash_Draw_0");
    wrapping::DrawSheet(self, other);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_paket_trash_Create_0), VHL_FN(vhl_Object_obj_paket_trash_Alarm_0),
                                  VHL_FN(vhl_Object_obj_paket_trash_Step_0), VHL_FN(vhl_Object_obj_paket_trash_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
