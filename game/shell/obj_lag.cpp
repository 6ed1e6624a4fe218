// obj_lag: the frame-rate probe. Every second it compares the measured frame rate with the game's
// speed; a device that stays below three quarters of it is slow (global.lag 1). A rate of 0 is not
// measured yet and decides nothing, nor does a rate above the speed (an unpaced run).
#include "game/base/builtins.h"
#include "game/shell/shell_scripts.h"

namespace {
int32_t v_lag = -1, v_fps = -1;
const VhlVariableLink kVariables[] = {{"lag", &v_lag}, {"fps", &v_fps}};
using namespace game::builtins;
constexpr double kSampleSteps = 60;
}  // namespace

GAME_EVENT(vhl_Object_obj_lag_Create_0) {
    VHL_TRACE("vhl_Object_obj_lag_Create_0");
    (void)other;
    game::SetAlarm(self, 0, kSampleSteps);
}

GAME_EVENT(vhl_Object_obj_lag_Alarm_0) {
    VHL_TRACE("vhl_Object_obj_lag_Alarm_0");
    const double fps = game::Real(self, v_fps);
    const double speed = game::CallReal(b_game_get_speed, self, other, {0});
    if (game::Gt(fps, 0) && game::Gt(speed, 0)) game::SetG(v_lag, game::Lt(fps, speed * 0.75) ? 1 : 0);
    game::SetAlarm(self, 0, kSampleSteps);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_lag_Create_0), VHL_FN(vhl_Object_obj_lag_Alarm_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
