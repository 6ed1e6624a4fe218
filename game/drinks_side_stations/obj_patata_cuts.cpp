// obj_patata_cuts: the cut potatoes. They play their cutting animation in place, then fly in an arc
// into the fryer, start its run and let new potatoes slide into the cutter.
#include "game/base/builtins.h"
#include "game/fries_station/fries.h"

namespace {
int32_t v_mode = -1, v_image_index = -1, v_image_speed = -1, v_image_angle = -1, v_hspeed = -1, v_vspeed = -1,
        v_y = -1, v_wid = -1, v_dis1 = -1, v_dis2 = -1, v_dis3 = -1, v_alpha1 = -1, v_alpha2 = -1, v_alpha3 = -1;
const VhlVariableLink kVariables[] = {
    {"mode", &v_mode},       {"image_index", &v_image_index}, {"image_speed", &v_image_speed},
    {"image_angle", &v_image_angle}, {"hspeed", &v_hspeed},   {"vspeed", &v_vspeed},
    {"y", &v_y},             {"wid", &v_wid},                 {"dis1", &v_dis1},
    {"dis2", &v_dis2},       {"dis3", &v_dis3},               {"alpha1", &v_alpha1},
    {"alpha2", &v_alpha2},   {"alpha3", &v_alpha3}};
using namespace game::builtins;

constexpr double kLaunchFrame = 8, kFryerRim = 460;
}  // namespace

GAME_EVENT(vhl_Object_obj_patata_cuts_Create_0) {
    VHL_TRACE("vhl_Object_obj_patata_cuts_Create_0");
    (void)other;
    vhl::SetReal(self, v_mode, 0);
}

GAME_EVENT(vhl_Object_obj_patata_cuts_Step_0) {
    VHL_TRACE("vhl_Object_obj_patata_cuts_Step_0");
    // From frame 8 on, not only on it: an animation speed that steps over 8 must not stall the cutter.
    if (game::Eq(game::Real(self, v_mode), 0) && game::Ge(game::Real(self, v_image_index), kLaunchFrame)) {
        vhl::SetReal(self, v_image_index, kLaunchFrame);
        vhl::SetReal(self, v_mode, 1);
        vhl::SetReal(self, v_hspeed, -4.5 - 0.03 * game::ObjReal(asset::obj_patata_click, v_wid));
        vhl::SetReal(self, v_vspeed, -38);
        vhl::SetReal(self, v_image_speed, -0.1);
    }
    if (!game::Eq(game::Real(self, v_mode), 1)) return;
    vhl::SetReal(self, v_vspeed, game::Real(self, v_vspeed) + 2.5);
    vhl::SetReal(self, v_image_angle, game::Real(self, v_image_angle) + 7);
    if (!game::Gt(game::Real(self, v_vspeed), 0) || !game::Gt(game::Real(self, v_y), kFryerRim)) return;
    game::With(self, other, asset::obj_patata_click, [&](QBObjectBase* cutter) {
        vhl::SetReal(cutter, v_dis1, 130);
        vhl::SetReal(cutter, v_dis2, 80);
        vhl::SetReal(cutter, v_dis3, 105);
        for (int32_t id : {v_alpha1, v_alpha2, v_alpha3}) vhl::SetReal(cutter, id, 0);
    });
    game::Call(b_instance_destroy, self, other);
    game::With(self, other, asset::obj_fryer, [&](QBObjectBase* fryer) { game::Call(b_event_user, fryer, self, {0}); });
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_patata_cuts_Create_0), VHL_FN(vhl_Object_obj_patata_cuts_Step_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
