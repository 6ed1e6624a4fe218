#pragma once
// Scripts the board calls that belong to the shop and the menus.
#include "game/base/game_code.h"
#include "game/base/global_script.h"
#include "game/menus_settings_language/menus_scripts.h"

GAME_SCRIPT(vhl_Script_scr_check_progress);
