/*
 * Lets one piece of the worker's figure steer the others by object name, without keeping
 * references to them. Pose and SetAlarmOf reach into the pieces, while Mood and SetMood share one
 * global value that MoodIs can compare with a list.
 */
#include "game/cook_orders/cook_figure.h"

#include "game/base/builtins.h"

namespace {
int32_t v_mzaj = -1, v_angle_new = -1, v_angle_speed = -1;
const VhlVariableLink kVariables[] = {{"mzaj", &v_mzaj}, {"angle_new", &v_angle_new}, {"angle_speed", &v_angle_speed}};
using namespace game::builtins;
const GameCodeRegistrar kRegistrar({nullptr, 0, GAME_ROWS(kVariables), nullptr, 0});
}  // namespace

namespace cook {

void SetAlarmOf(QBObjectBase* self, QBObjectBase* other, int32_t object, int n, double steps) {
    game::With(self, other, object, [&](QBObjectBase* s) { game::SetAlarm(s, n, steps); });
}

double IRange(QBObjectBase* self, QBObjectBase* other, double a, double b) {
    return game::CallReal(b_irandom_range, self, other, {a, b});
}

// An empty list gives false.
bool MoodIs(double mood, std::initializer_list<double> moods) {
    for (double m : moods)
        if (game::Eq(mood, m)) return true;
    return false;
}

double Mood() { return game::GReal(v_mzaj); }
void SetMood(double mood) { game::SetG(v_mzaj, mood); }

// Only targets and speeds are set here, so nothing jumps: the body's Step then turns it by at most
// bodySpeed a step.
void Pose(double bodyAngle, double bodySpeed, double headAngle, double headSpeed) {
    SetOf(asset::obj_man_body, v_angle_new, bodyAngle);
    SetOf(asset::obj_man_body, v_angle_speed, bodySpeed);
    SetOf(asset::obj_man_head, v_angle_new, headAngle);
    SetOf(asset::obj_man_head, v_angle_speed, headSpeed);
}

}  // namespace cook
