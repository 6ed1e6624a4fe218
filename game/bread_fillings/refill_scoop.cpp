/*
 * Takes a refill scoop from its first steps to its landing. CountLife ages the scoop by an alarm,
 * and Draw stays silent until that age is reached. Fly moves it on each call until it passes its
 * line, then credits the table and removes the scoop; Cap supplies the level id that Fly needs.
 */
#include "game/bread_fillings/refill_scoop.h"

#include "game/base/builtins.h"

namespace {
int32_t v_lived_time = -1, v_vspeed = -1, v_image_angle = -1, v_y = -1;
int32_t v_cap[4] = {-1, -1, -1, -1};
const VhlVariableLink kVariables[] = {{"lived_time", &v_lived_time}, {"vspeed", &v_vspeed},
                                      {"image_angle", &v_image_angle}, {"y", &v_y},
                                      {"cap1", &v_cap[0]}, {"cap2", &v_cap[1]},
                                      {"cap3", &v_cap[2]}, {"cap4", &v_cap[3]}};
using namespace game::builtins;
const GameCodeRegistrar kRegistrar({nullptr, 0, GAME_ROWS(kVariables), nullptr, 0});

constexpr double kCookDraws = 5, kRefill = 10;
}  // namespace

namespace scoops {

// n must be 1 to 4; it is not checked.
int32_t Cap(int n) { return v_cap[n - 1]; }

void CountLife(QBObjectBase* self, int alarm) {
    vhl::SetReal(self, v_lived_time, game::Real(self, v_lived_time) + 1);
    // Counting from 0, the first four calls set the alarm again and the fifth, reaching 5, lets it
    // end.
    if (game::Lt(game::Real(self, v_lived_time), kCookDraws)) game::SetAlarm(self, alarm, 1);
}

bool Fly(QBObjectBase* self, QBObjectBase* other, double turn, double line, int32_t level,
         decltype(&vhl_Script_c1) script, double box) {
    vhl::SetReal(self, v_vspeed, game::Real(self, v_vspeed) + 1);
    vhl::SetReal(self, v_image_angle, game::Real(self, v_image_angle) - turn);
    // y grows downwards, so a greater y means the scoop is below the line.
    if (!game::Gt(game::Real(self, v_y), line)) return false;
    // The script runs after the addition and so sees the raised level, for example 105 from 95.
    game::With(self, other, asset::obj_table, [&](QBObjectBase* table) {
        vhl::SetReal(table, level, game::Real(table, level) + kRefill);
        game::Run(script, table, other);
    });
    game::With(self, other, box, [&](QBObjectBase* b) { game::Call(b_event_user, b, other, {0}); });
    game::Call(b_instance_destroy, self, other);
    return true;
}

void Draw(QBObjectBase* self, QBObjectBase* other) {
    if (game::Ge(game::Real(self, v_lived_time), kCookDraws)) game::Call(b_draw_self, self, other);
}

}  // namespace scoops
