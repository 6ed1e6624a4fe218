// scr_show_int: where a full-screen advertisement would show between games; this build has none.
#include "game/shell/shell_scripts.h"

GAME_SCRIPT(vhl_Script_scr_show_int) {
    VHL_TRACE("vhl_Script_scr_show_int");
    (void)self, (void)other, (void)argc, (void)args;
    return result;
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Script_scr_show_int)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), nullptr, 0, nullptr, 0});
}  // namespace

GAME_GLOBAL_SCRIPT(scr_show_int);
