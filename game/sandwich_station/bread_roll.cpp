/*
 * Moves the bread between rolling stages and decides what follows a full roll. The roll field
 * holds the stage; RollUp and RollDown play a sound and then change it through Stage, which keeps
 * the height and the picture's cut in step with it. Bread_Busy only reads the state of other
 * objects and changes nothing. Bread_CheckComplete ends in one of two alarms on the bread, 0 when
 * a place is free and 1 when not.
 */
#include "game/sandwich_station/bread_roll.h"

#include "game/base/builtins.h"
#include "game/sandwich_station/station.h"

namespace {
int32_t v_roll = -1, v_y = -1, v_ycut = -1, v_rolling = -1, v_mode = -1, v_up_heater = -1;
int32_t v_place[3] = {-1, -1, -1}, v_place_heat[3] = {-1, -1, -1};
const VhlVariableLink kVariables[] = {
    {"roll", &v_roll}, {"y", &v_y}, {"ycut", &v_ycut}, {"rolling", &v_rolling}, {"mode", &v_mode},
    {"up_heater", &v_up_heater}, {"place1", &v_place[0]}, {"place2", &v_place[1]}, {"place3", &v_place[2]},
    {"place_heat_1", &v_place_heat[0]}, {"place_heat_2", &v_place_heat[1]}, {"place_heat_3", &v_place_heat[2]}};
using namespace game::builtins;
const GameCodeRegistrar kRegistrar({nullptr, 0, GAME_ROWS(kVariables), nullptr, 0});

// Rows left out at the bottom of the flat picture at stages 0 to 8.
constexpr double kCut[9] = {9, 15, 19, 25, 35, 50, 60, 75, 90};
constexpr double kStageDrop = 2;

void PlayRollSound(QBObjectBase* self, double pitchLo, double pitchHi) {
    const double sound = game::CallReal(b_choose, self, self, {asset::snd_bread_roll_1, asset::snd_bread_roll_2,
                                                               asset::snd_bread_roll_3, asset::snd_bread_roll_4});
    Station_PlaySound(self, sound, 0.9, Station_Random(self, pitchLo, pitchHi));
}

// Height moves by the same amount per stage both ways, so a roll up and a roll down cancel out.
// From stage 3, by = 1 gives roll 4, y 2 px lower and ycut 35. A roll outside 0 to 8 matches no
// entry and keeps the previous cut.
void Stage(QBObjectBase* self, double by) {
    vhl::SetReal(self, v_roll, game::Real(self, v_roll) + by);
    vhl::SetReal(self, v_y, game::Real(self, v_y) + by * kStageDrop);
    const double roll = game::Real(self, v_roll);
    for (int k = 0; k < 9; ++k)
        if (game::Eq(roll, k)) vhl::SetReal(self, v_ycut, kCut[k]);
}

double Sum(const int32_t (&ids)[3]) { return game::GReal(ids[0]) + game::GReal(ids[1]) + game::GReal(ids[2]); }
}  // namespace

void Bread_RollUp(QBObjectBase* self, double pitchLo, double pitchHi) {
    PlayRollSound(self, pitchLo, pitchHi);
    Stage(self, 1);
}

void Bread_RollDown(QBObjectBase* self) {
    PlayRollSound(self, 1.1, 1.3);
    Stage(self, -1);
}

bool Bread_Busy(QBObjectBase* self, QBObjectBase* other) {
    for (double thrown : {asset::obj_throw_kavrerma, asset::obj_throw_mayo, asset::obj_throw_fries, asset::obj_throw_m5lal})
        if (game::CallBool(b_instance_exists, self, other, {thrown})) return true;
    if (!game::CallBool(b_instance_exists, self, other, {asset::obj_debs})) return false;
    // A bottle whose pouring state is not set up yet is not pouring.
    LocalValue mode = game::ObjRead(asset::obj_debs, v_mode);
    const int kind = RValue_Kind(mode.get());
    // The kind is tested before the conversion, so a value that is not a number is never compared
    // as one.
    if (kind != KIND_NUMBER && kind != KIND_INT32 && kind != KIND_INT64) return false;
    const double m = RValue_ToReal(mode.get());
    // The whole band from 3 up to, but not including, 4 counts as pouring, so fractional modes
    // such as 3.5 do too.
    return game::Ge(m, 3) && game::Lt(m, 4);
}

void Bread_CheckComplete(QBObjectBase* self, QBObjectBase* other) {
    const double heater = game::GReal(v_up_heater);
    // The heater level picks which three places count: the plain ones at -1, the heated ones above
    // it. A sum of 2 leaves a place free, a sum of 3 does not.
    const bool placeFree = (game::Eq(heater, -1) && game::Lt(Sum(v_place), 3)) ||
                           (game::Gt(heater, -1) && game::Lt(Sum(v_place_heat), 3));
    if (placeFree) {
        game::SetAlarm(self, 0, 2);
        return;
    }
    if (game::Eq(heater, -1))
        game::Call(b_instance_create_depth, self, other, {994, 712, -20, asset::obj_circle_hint});
    else
        game::Call(b_instance_create_depth, self, other, {1223, 720, -20, asset::obj_circle_hint});
    // Rolling is cleared only on this path; with a place free it keeps its value for alarm 0.
    vhl::SetReal(self, v_rolling, 0);
    game::SetAlarm(self, 1, 2);
}
