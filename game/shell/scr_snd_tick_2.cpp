// scr_snd_tick_2: the tick of a completed order line.
#include "game/shell/sfx.h"
#include "game/shell/shell_scripts.h"

GAME_SCRIPT(vhl_Script_scr_snd_tick_2) {
    VHL_TRACE("vhl_Script_scr_snd_tick_2");
    (void)other, (void)argc, (void)args;
    // A draw of 1.05, say, plays this tick slightly higher than recorded.
    Shell_PlaySfx(self, asset::snd_tick_2, Shell_TickPitch(self));
    return result;
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Script_scr_snd_tick_2)};
// No variable rows are needed: the gain's variable is linked where Shell_PlaySfx is defined.
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), nullptr, 0, nullptr, 0});
}  // namespace

GAME_GLOBAL_SCRIPT(scr_snd_tick_2);
