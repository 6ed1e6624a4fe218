// scr_vibrate_custom(a, b): a pulse with the caller's two numbers, only while vibration is on.
#include "game/base/haptics.h"
#include "game/shell/shell_scripts.h"

namespace {
int32_t v_rjaj = -1;
const VhlVariableLink kVariables[] = {{"rjaj", &v_rjaj}};
}  // namespace

GAME_SCRIPT(vhl_Script_scr_vibrate_custom) {
    VHL_TRACE("vhl_Script_scr_vibrate_custom");
    (void)self, (void)other;
    if (game::Eq(game::GReal(v_rjaj), 1)) Haptics_Request(2, vhl::ArgReal(argc, args, 0), vhl::ArgReal(argc, args, 1));
    return result;
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Script_scr_vibrate_custom)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), GAME_ROWS(kVariables), nullptr, 0});
}  // namespace

GAME_GLOBAL_SCRIPT(scr_vibrate_custom);
