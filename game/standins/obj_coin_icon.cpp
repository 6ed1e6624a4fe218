// Stand-in obj_coin_icon (until the between-days issues): the coin counter beside the pause button
// keeps the day's count of paying customers, which the order payment raises; it draws no count.
#include "game/shell/shell_scripts.h"

namespace {
int32_t v_zbayen_today = -1;
const VhlVariableLink kVariables[] = {{"zbayen_today", &v_zbayen_today}};
}  // namespace

GAME_EVENT(vhl_Object_obj_coin_icon_Create_0) {
    VHL_TRACE("vhl_Object_obj_coin_icon_Create_0");
    (void)other;
    vhl::SetReal(self, v_zbayen_today, 0);
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Object_obj_coin_icon_Create_0)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace
