// Stand-in scr_stop_eat_speak (until the cook): a sandwich handed over calls it to silence the cook;
// the stand-in cook neither eats nor speaks, so there is nothing to stop.
#include "game/customers/cook_scripts.h"

GAME_SCRIPT(vhl_Script_scr_stop_eat_speak) {
    VHL_TRACE("vhl_Script_scr_stop_eat_speak");
    (void)self, (void)other, (void)argc, (void)args;
    return result;
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Script_scr_stop_eat_speak)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), nullptr, 0, nullptr, 0});
}  // namespace
