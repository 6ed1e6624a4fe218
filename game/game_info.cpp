/*
 * Gives the game's name as a constant that callers must not free.
 */
#include "game/game_info.h"

const char* Game_Name() { return "Kavrasto"; }
