// obj_bread's alarms: the hand-over of the fully rolled bread as a roll on a free place (Alarm 0),
// unrolling by itself when no place was free (Alarm 1), and the stages a drag earned beyond the one
// it rolled at once, or while a filling was still in the air (Alarm 2).
#include "game/base/builtins.h"
#include "game/sandwich_station/bread_roll.h"
#include "game/shell/shell_scripts.h"

GAME_SCRIPT(vhl_Script_scr_dont);

namespace {
int32_t v_x = -1, v_y = -1, v_inst = -1, v_roll = -1, v_saved_rolls = -1, v_up_heater = -1, v_up_dont = -1,
        v_up_bread = -1;
int32_t v_fill[5] = {-1, -1, -1, -1, -1};
const VhlVariableLink kVariables[] = {
    {"x", &v_x}, {"y", &v_y}, {"inst", &v_inst}, {"roll", &v_roll}, {"saved_rolls", &v_saved_rolls},
    {"up_heater", &v_up_heater}, {"up_dont", &v_up_dont}, {"up_bread", &v_up_bread}, {"fill_1", &v_fill[0]},
    {"fill_2", &v_fill[1]}, {"fill_3", &v_fill[2]}, {"fill_4", &v_fill[3]}, {"fill_5", &v_fill[4]}};
using namespace game::builtins;
constexpr double kNextBreadSteps = 6;
}  // namespace

GAME_EVENT(vhl_Object_obj_bread_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_bread_Alarm_0");
    const double x = game::Real(self, v_x), y = game::Real(self, v_y);
    LocalValue roll = game::Eq(game::GReal(v_up_heater), -1)
                          ? game::Call(b_instance_create_depth, self, other, {x, y - 10, -5, asset::obj_roll_1})
                          : game::Call(b_instance_create_depth, self, other, {x, y - 10, -8, asset::obj_roll_2});
    vhl::Set(self, v_inst, *roll.get());
    // The roll may have ended itself in its Create: the writes then do nothing.
    const int32_t target = RValue_ToInt32(roll.get());
    for (int n = 0; n < 4; ++n) {
        LocalValue fill = game::Value(self, v_fill[n]);
        game::ObjSetQuiet(target, v_fill[n], *fill.get());
    }
    // Any molasses at all is a full portion on the roll.
    LocalValue molasses = game::Num(game::Gt(game::Real(self, v_fill[4]), 0) ? 3 : 0);
    game::ObjSetQuiet(target, v_fill[4], *molasses.get());
    if (game::Gt(game::GReal(v_up_dont), 0) && game::Gt(game::Real(self, v_fill[0]), 0))
        game::Run(vhl_Script_scr_dont, self, other);
    if (game::Eq(game::GReal(v_up_bread), 1))
        game::With(self, other, asset::obj_bread_3, [](QBObjectBase* feeder) { game::SetAlarm(feeder, 0, kNextBreadSteps); });
    game::Call(b_instance_destroy, self, other);
}

GAME_EVENT(vhl_Object_obj_bread_Alarm_1) {
    VHL_TRACE("vhl_Object_obj_bread_Alarm_1");
    (void)other;
    if (game::Gt(game::Real(self, v_roll), 0)) game::SetAlarm(self, 1, 2);
    Bread_RollDown(self);
}

GAME_EVENT(vhl_Object_obj_bread_Alarm_2) {
    VHL_TRACE("vhl_Object_obj_bread_Alarm_2");
    if (game::Eq(game::Real(self, v_roll), 9)) return;
    if (Bread_Busy(self, other)) {
        game::SetAlarm(self, 2, 2);
        return;
    }
    Bread_RollUp(self, 0.9, 1.1);
    if (game::Eq(game::Real(self, v_roll), 9)) {
        Bread_CheckComplete(self, other);
        vhl::SetReal(self, v_saved_rolls, 0);
        return;
    }
    vhl::SetReal(self, v_saved_rolls, game::Real(self, v_saved_rolls) - 1);
    if (game::Gt(game::Real(self, v_saved_rolls), 0)) game::SetAlarm(self, 2, 2);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_bread_Alarm_0), VHL_FN(vhl_Object_obj_bread_Alarm_1),
                                  VHL_FN(vhl_Object_obj_bread_Alarm_2)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
