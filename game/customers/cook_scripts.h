#pragma once
// The cook's scripts that other objects call directly.
#include "game/base/game_code.h"

// Silences the cook: voice stopped, mouth closed, his speech alarms off.
GAME_SCRIPT(vhl_Script_scr_stop_eat_speak);
// The cook says a voice line of the player's language, none of the last ones; run as his head.
GAME_SCRIPT(vhl_Script_scr_man_speak);
