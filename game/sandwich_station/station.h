#pragma once
// What the sandwich station offers the other stations: the fill-level scripts (run with the counter
// controller as self), its sound call and its constant texts.
#include "game/base/game_code.h"

GAME_SCRIPT(vhl_Script_scr_cap1);
GAME_SCRIPT(vhl_Script_scr_cap2);
GAME_SCRIPT(vhl_Script_scr_cap3);
GAME_SCRIPT(vhl_Script_scr_cap4);
GAME_SCRIPT(vhl_GlobalScript_scr_cap1);
GAME_SCRIPT(vhl_GlobalScript_scr_cap2);
GAME_SCRIPT(vhl_GlobalScript_scr_cap3);
GAME_SCRIPT(vhl_GlobalScript_scr_cap4);

// The name prefix of the heater places' heating sounds ("snd_heating_" and the place number).
inline constexpr char kHeatingSoundPrefix[] = "snd_heating_";

// An effect sound: priority 1, not looping, from its start, at gain global.vol1 × factor.
void Station_PlaySound(QBObjectBase* self, double sound, double factor, double pitch);
// random_range(lo, hi) from the game's one generator.
double Station_Random(QBObjectBase* self, double lo, double hi);
