#pragma once
// The game shell's scripts, called directly by the game code of every subsystem.
#include <vector>

#include "game/base/game_code.h"
#include "game/base/global_script.h"

GAME_SCRIPT(vhl_Script_c1);
GAME_SCRIPT(vhl_Script_c2);
GAME_SCRIPT(vhl_Script_c3);
GAME_SCRIPT(vhl_Script_scr_snd_tick_1);
GAME_SCRIPT(vhl_Script_scr_snd_tick_2);
GAME_SCRIPT(vhl_Script_scr_vibrate);
GAME_SCRIPT(vhl_Script_scr_vibrate_custom);
GAME_SCRIPT(vhl_Script_scr_game_save);
GAME_SCRIPT(vhl_Script_scr_reset_save);
GAME_SCRIPT(vhl_Script_scr_fade_in);
GAME_SCRIPT(vhl_Script_scr_pause);
GAME_SCRIPT(vhl_Script_scr_set_font);
GAME_SCRIPT(vhl_Script_scr_smart_view);
GAME_SCRIPT(vhl_Script_scr_show_int);
GAME_SCRIPT(vhl_Script_scr_stop_ag_gameplay);

// Loads "save.dat" into the globals at start-up (new-game values for what it lacks) and sets the
// start-up globals that are not saved.
void Shell_LoadSave();

namespace game {
// Calls a script with self and other and no arguments, or with numbers.
inline LocalValue Run(decltype(&vhl_Script_c1) script, QBObjectBase* self, QBObjectBase* other,
                      std::initializer_list<Arg> args = {}) {
    LocalValue result;
    std::vector<RValue*> pointers;
    for (const Arg& a : args) pointers.push_back(a.get());
    script(self, other, result.get(), int(pointers.size()), pointers.data());
    return result;
}
}  // namespace game
