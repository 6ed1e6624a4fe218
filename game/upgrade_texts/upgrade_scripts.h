#pragma once
// The shop card's upgrade-description scripts, one per language; the card calls the one of
// global.lang directly with itself as self, after setting `t` to its key.
#include "game/base/game_code.h"

GAME_SCRIPT(vhl_Script_scr_read_arabic);
GAME_SCRIPT(vhl_Script_scr_read_chinese);
GAME_SCRIPT(vhl_Script_scr_read_english);
GAME_SCRIPT(vhl_Script_scr_read_french);
GAME_SCRIPT(vhl_Script_scr_read_german);
GAME_SCRIPT(vhl_Script_scr_read_hindi);
GAME_SCRIPT(vhl_Script_scr_read_indonesian);
GAME_SCRIPT(vhl_Script_scr_read_italian);
GAME_SCRIPT(vhl_Script_scr_read_japanese);
GAME_SCRIPT(vhl_Script_scr_read_korean);
GAME_SCRIPT(vhl_Script_scr_read_portuguese);
GAME_SCRIPT(vhl_Script_scr_read_russian);
GAME_SCRIPT(vhl_Script_scr_read_spanish);
GAME_SCRIPT(vhl_Script_scr_read_turkish);
