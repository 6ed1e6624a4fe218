#pragma once
// The language scripts that rooms and objects of several subsystems call.
#include "game/shell/shell_scripts.h"

GAME_SCRIPT(vhl_Script_scr_load_ag_gameplay);
GAME_SCRIPT(vhl_Script_scr_unload_ag_gameplay);
GAME_SCRIPT(vhl_Script_scr_unload_ag_welcome);

