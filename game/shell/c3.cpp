// c3: the release click at pitch 1.4: the pointer left a held button.
#include "game/shell/sfx.h"
#include "game/shell/shell_scripts.h"

GAME_SCRIPT(vhl_Script_c3) {
    VHL_TRACE("vhl_Script_c3");
    (void)other, (void)argc, (void)args;
    Shell_PlaySfx(self, asset::snd_click_release, 1.4);
    return result;
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Script_c3)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), nullptr, 0, nullptr, 0});
}  // namespace

GAME_GLOBAL_SCRIPT(c3);
