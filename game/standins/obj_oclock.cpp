// Stand-in obj_oclock (until the day-clock issue): shows the day's length, global.time, as minutes
// and seconds; the clock does not run.
#include <cmath>

#include "game/shell/shell_scripts.h"

namespace {
int32_t v_time = -1, v_minutes = -1, v_seconds = -1;
const VhlVariableLink kVariables[] = {{"time", &v_time}, {"minutes", &v_minutes}, {"seconds", &v_seconds}};
}  // namespace

GAME_EVENT(vhl_Object_obj_oclock_Create_0) {
    VHL_TRACE("vhl_Object_obj_oclock_Create_0");
    (void)other;
    const double time = game::GReal(v_time);
    vhl::SetReal(self, v_minutes, std::floor(time / 60));
    vhl::SetReal(self, v_seconds, std::fmod(time, 60));
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_oclock_Create_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
