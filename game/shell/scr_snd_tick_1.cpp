// scr_snd_tick_1: the tick of one delivered item.
#include "game/shell/sfx.h"
#include "game/shell/shell_scripts.h"

GAME_SCRIPT(vhl_Script_scr_snd_tick_1) {
    VHL_TRACE("vhl_Script_scr_snd_tick_1");
    (void)other, (void)argc, (void)args;
    // Each call draws a new pitch, so repeated ticks vary slightly. The draw is never negative, so
    // Shell_PlaySfx takes its six-argument branch.
    Shell_PlaySfx(self, asset::snd_tick_1, Shell_TickPitch(self));
    return result;
}

namespace {
const VhlFunction kFunctions[] = {VHL_FN(vhl_Script_scr_snd_tick_1)};
const GameCodeRegistrar kRegistrar({GAME_ROWS(kFunctions), nullptr, 0, nullptr, 0});
}  // namespace

GAME_GLOBAL_SCRIPT(scr_snd_tick_1);
