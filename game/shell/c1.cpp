// c1: the press click.
#include "game/shell/sfx.h"
#include "game/shell/shell_scripts.h"

GAME_SCRIPT(vhl_Script_c1) {
    VHL_TRACE("vhl_Script_c1");
    (void)other, (void)argc, (void)args;
    // Gives no pitch, so the default of Shell_PlaySfx applies, whereas c3 passes 1.4 for its
    // release click.
    Shell_PlaySfx(self, asset::snd_click_press);
    return result;
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Script_c1)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), nullptr, 0, nullptr, 0});
}  // namespace

GAME_GLOBAL_SCRIPT(c1);
