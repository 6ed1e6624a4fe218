// obj_juice_add: a full glass the cook throws onto an empty place of the rack. It flies up in an arc,
// turning once, stops sideways over its place and, coming down onto it, fills the place.
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/drinks_side_stations/juice.h"
#include "game/sandwich_station/station.h"

namespace {
int32_t v_to = -1, v_xx = -1, v_yy = -1, v_h_done = -1, v_lived_time = -1, v_image_angle = -1, v_image_index = -1,
        v_image_speed = -1, v_x = -1, v_y = -1, v_hspeed = -1, v_vspeed = -1;
const VhlVariableLink kVariables[] = {
    {"to", &v_to},           {"xx", &v_xx},         {"yy", &v_yy},   {"h_done", &v_h_done},
    {"lived_time", &v_lived_time}, {"image_angle", &v_image_angle}, {"image_index", &v_image_index},
    {"image_speed", &v_image_speed}, {"x", &v_x},   {"y", &v_y},     {"hspeed", &v_hspeed},
    {"vspeed", &v_vspeed}};
using namespace game::builtins;

// The launch direction by place: each arc comes down just past its place's x.
constexpr double kDirection[5] = {0, 84.5, 83.2, 82.3, 81};
constexpr double kLaunchSpeed = 26, kStartAngle = 20, kTurn = 7, kGravity = 1, kDrag = 0.05;
// Before it the cook's body draws the glass, after it the rack.
constexpr double kOwnDrawFrom = 4, kOwnDrawTo = 50;

using game::self_values::R;
using game::self_values::Set;
}  // namespace

GAME_EVENT(vhl_Object_obj_juice_add_Create_0) {
    VHL_TRACE("vhl_Object_obj_juice_add_Create_0");
    Set(self, v_image_speed, 0);
    if (game::Eq(juice::Frame(), 1)) Set(self, v_image_index, 1);
    Set(self, v_image_angle, kStartAngle);
    Set(self, v_h_done, 0);
    if (const int n = juice::PlaceOf(self)) {
        game::Call(b_motion_set, self, other, {kDirection[n], kLaunchSpeed});
        Set(self, v_xx, juice::kPlaceX[n]);
        Set(self, v_yy, juice::kPlaceY[n]);
    }
    game::SetAlarm(self, 0, 1);
    Set(self, v_lived_time, 0);
}

// The glass's age in steps.
GAME_EVENT(vhl_Object_obj_juice_add_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_juice_add_Alarm_0");
    (void)other;
    Set(self, v_lived_time, R(self, v_lived_time) + 1);
    game::SetAlarm(self, 0, 1);
}

GAME_EVENT(vhl_Object_obj_juice_add_Step_0) {
    VHL_TRACE("vhl_Object_obj_juice_add_Step_0");
    if (!game::Eq(R(self, v_image_angle), 0)) {
        if (game::Le(R(self, v_image_angle) - kTurn, -360)) Set(self, v_image_angle, 0);
        if (!game::Eq(R(self, v_image_angle), 0)) Set(self, v_image_angle, R(self, v_image_angle) - kTurn);
    }
    if (game::Ge(R(self, v_x) + R(self, v_hspeed), R(self, v_xx))) {
        Set(self, v_x, R(self, v_xx));
        Set(self, v_hspeed, 0);
        Set(self, v_h_done, 1);
    }
    if (game::Ge(R(self, v_y) + R(self, v_vspeed), R(self, v_yy))) {
        Station_PlaySound(self, asset::snd_juice_land, 1, Station_Random(self, 1.1, 1.3));
        juice::Fill(self, other, juice::PlaceOf(self));
        game::Call(b_instance_destroy, self, other);
        return;
    }
    Set(self, v_vspeed, R(self, v_vspeed) + kGravity);
    if (game::Gt(R(self, v_vspeed), 0) && game::Eq(R(self, v_h_done), 0))
        Set(self, v_hspeed, R(self, v_hspeed) - kDrag);
}

GAME_EVENT(vhl_Object_obj_juice_add_Draw_0) {
    VHL_TRACE("vhl_Object_obj_juice_add_Draw_0");
    const double lived = R(self, v_lived_time);
    if (game::Ge(lived, kOwnDrawFrom) && game::Le(lived, kOwnDrawTo)) game::Call(b_draw_self, self, other);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_juice_add_Create_0), VHL_FN(vhl_Object_obj_juice_add_Alarm_0),
                                  VHL_FN(vhl_Object_obj_juice_add_Step_0), VHL_FN(vhl_Object_obj_juice_add_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
