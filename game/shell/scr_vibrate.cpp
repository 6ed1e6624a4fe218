// scr_vibrate: the standard short pulse, only while vibration is switched on.
#include "game/base/haptics.h"
#include "game/shell/shell_scripts.h"

namespace {
int32_t v_rjaj = -1;
const VhlVariableLink kVariables[] = {{"rjaj", &v_rjaj}};
}  // namespace

GAME_SCRIPT(vhl_Script_scr_vibrate) {
    VHL_TRACE("vhl_Script_scr_vibrate");
    (void)self, (void)other, (void)argc, (void)args;
    if (game::Eq(game::GReal(v_rjaj), 1)) Haptics_Request(0, 80, 100);
    return result;
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Script_scr_vibrate)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace

GAME_GLOBAL_SCRIPT(scr_vibrate);
