// obj_kibbeh_add: a piece the cook throws onto the tray. It reserves the first empty place, flies
// there in a straight line with a high arc laid over it while it spins upright, and lands: the place
// holds a piece and the tray squashes. A place so near that the piece passes it during the arc is
// landed on once the distance stops falling, so no place stays reserved for ever.
#include "game/base/builtins.h"
#include "game/base/self_values.h"
#include "game/drinks_side_stations/cola_station.h"
#include "game/drinks_side_stations/kibbeh.h"

namespace {
int32_t v_xx = -1, v_yy = -1, v_to = -1, v_curve_up = -1, v_curve_down = -1, v_lived_time = -1, v_image_angle = -1,
        v_x = -1, v_y = -1, v_speed = -1, v_dist_last = -1;
const VhlVariableLink kVariables[] = {
    {"xx", &v_xx},       {"yy", &v_yy},   {"to", &v_to},   {"curve_up", &v_curve_up}, {"curve_down", &v_curve_down},
    {"lived_time", &v_lived_time}, {"image_angle", &v_image_angle}, {"x", &v_x}, {"y", &v_y},
    {"speed", &v_speed}, {"dist_last", &v_dist_last}};
using namespace game::builtins;

constexpr double kSpeed = 16.8, kStartAngle = 350, kSpin = 7, kRise = 26, kFallEnds = 27;
constexpr double kLivedTop = 5, kShownFrom = 4, kLeftSoundBelow = 1050, kGain = 0.9;
constexpr double kTakenGrow = 0.01, kLandedScale = 0.94;

using game::self_values::R;
using game::self_values::Set;

double Distance(QBObjectBase* self, QBObjectBase* other) {
    return game::CallReal(b_point_distance, self, other,
                          {R(self, v_x), R(self, v_y), R(self, v_xx), R(self, v_yy)});
}

void Land(QBObjectBase*& self, QBObjectBase*& other) {
    kibbeh::SetPlace(R(self, v_to), kibbeh::kPiece);
    game::With(self, other, asset::obj_pyrex,
               [](QBObjectBase* tray) { kibbeh::Squash(tray, kTakenGrow, kLandedScale); });
    game::Call(b_instance_destroy, self, other);
    const double sound = game::Lt(R(self, v_x), kLeftSoundBelow) ? asset::snd_kibbeh_land_left
                                                                    : asset::snd_kibbeh_land_right;
    cola::Sound(self, sound, 1, kGain, cola::Random(self, 0.9, 1.1));
}
}  // namespace

GAME_EVENT(vhl_Object_obj_kibbeh_add_Create_0) {
    VHL_TRACE("vhl_Object_obj_kibbeh_add_Create_0");
    Set(self, v_xx, game::ObjReal(asset::obj_pyrex, v_x));
    Set(self, v_yy, game::ObjReal(asset::obj_pyrex, v_y));
    Set(self, v_image_angle, kStartAngle);
    Set(self, v_curve_up, kRise);
    Set(self, v_curve_down, 1);
    game::SetAlarm(self, 0, 1);
    Set(self, v_lived_time, 0);
    Set(self, v_to, 0);  // no place free: it lands on none (its creator never lets that happen)
    for (int n = 1; n <= kibbeh::kPlaces; ++n) {
        if (!game::Eq(game::ObjReal(asset::obj_pyrex, kibbeh::PlaceVar(n)), kibbeh::kEmpty)) continue;
        Set(self, v_xx, R(self, v_xx) + kibbeh::kPlaceDx[n]);
        Set(self, v_yy, R(self, v_yy) + kibbeh::kPlaceDy[n]);
        kibbeh::SetPlace(n, kibbeh::kReserved);
        Set(self, v_to, n);
        break;
    }
    game::Call(b_move_towards_point, self, other, {R(self, v_xx), R(self, v_yy), kSpeed});
    Set(self, v_dist_last, Distance(self, other));
}

GAME_EVENT(vhl_Object_obj_kibbeh_add_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_kibbeh_add_Alarm_0");
    (void)other;
    Set(self, v_lived_time, R(self, v_lived_time) + 1);
    if (game::Lt(R(self, v_lived_time), kLivedTop)) game::SetAlarm(self, 0, 1);
}

GAME_EVENT(vhl_Object_obj_kibbeh_add_Step_0) {
    VHL_TRACE("vhl_Object_obj_kibbeh_add_Step_0");
    // The fall is tested before the rise, so it starts the step after the rise ends.
    if (game::Eq(R(self, v_curve_up), 0) && game::Lt(R(self, v_curve_down), kFallEnds)) {
        Set(self, v_y, R(self, v_y) + R(self, v_curve_down));
        Set(self, v_curve_down, R(self, v_curve_down) + 1);
        if (game::Eq(R(self, v_curve_down), kFallEnds))
            cola::Sound(self, asset::snd_kibbeh_home, 1, kGain, cola::Random(self, 0.9, 1.1));
    }
    if (game::Gt(R(self, v_curve_up), 0)) {
        Set(self, v_y, R(self, v_y) - R(self, v_curve_up));
        Set(self, v_curve_up, R(self, v_curve_up) - 1);
    }
    if (game::Gt(R(self, v_image_angle), 0)) Set(self, v_image_angle, R(self, v_image_angle) - kSpin);
    const double distance = Distance(self, other);
    // Back on its line after the arc and no nearer than a step ago: it has passed its place.
    const bool passed =
        game::Ge(R(self, v_curve_down), kFallEnds) && !game::Lt(distance, R(self, v_dist_last));
    Set(self, v_dist_last, distance);
    if (game::Lt(distance, R(self, v_speed)) || passed) Land(self, other);
}

// Drawn by the cook's body for its first four steps, by itself from then on.
GAME_EVENT(vhl_Object_obj_kibbeh_add_Draw_0) {
    VHL_TRACE("vhl_Object_obj_kibbeh_add_Draw_0");
    if (game::Ge(R(self, v_lived_time), kShownFrom)) game::Call(b_draw_self, self, other);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_kibbeh_add_Create_0), VHL_FN(vhl_Object_obj_kibbeh_add_Alarm_0),
                                  VHL_FN(vhl_Object_obj_kibbeh_add_Step_0), VHL_FN(vhl_Object_obj_kibbeh_add_Draw_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
