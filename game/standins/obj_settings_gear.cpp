// Stand-in obj_settings_gear (until the settings issue): the pause overlay's gear carries the
// fields the overlay's buttons, the fades and the board's home button read, closed and unchanged; no
// panel opens.
#include "game/base/game_code.h"

namespace {
int32_t v_on = -1, v_times = -1, v_leaving_room = -1, v_save_settings = -1, v_yy = -1;
const VhlVariableLink kVariables[] = {
    {"on", &v_on}, {"times", &v_times}, {"leaving_room", &v_leaving_room}, {"save_settings", &v_save_settings},
    {"yy", &v_yy}};
}  // namespace

GAME_EVENT(vhl_Object_obj_settings_gear_Create_0) {
    VHL_TRACE("vhl_Object_obj_settings_gear_Create_0");
    (void)other;
    for (int32_t id : {v_on, v_times, v_leaving_room, v_save_settings}) vhl::SetReal(self, id, 0);
    vhl::SetReal(self, v_yy, 0.1);  // the bob offset the board's home button hands on
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_settings_gear_Create_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
