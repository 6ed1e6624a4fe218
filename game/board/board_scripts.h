#pragma once
// Scripts the board calls that belong to the shop and the menus.
#include "game/base/game_code.h"
#include "game/base/global_script.h"

GAME_SCRIPT(vhl_Script_scr_check_progress);
GAME_SCRIPT(vhl_Script_scr_load_ag_gameplay);
GAME_SCRIPT(vhl_Script_scr_unload_ag_welcome);
