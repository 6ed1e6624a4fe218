#pragma once
// scr_stop_reading: stops the spoken upgrade descriptions of the language in force.
#include "game/base/game_code.h"

GAME_SCRIPT(vhl_Script_scr_stop_reading);
