#pragma once
// The refill scoops' shared parts: the count of their first steps (the cook draws a scoop until it
// has lived five), their flight, and their landing in the box.
#include "game/base/game_code.h"
#include "game/shell/shell_scripts.h"

namespace scoops {
// lived_time + 1; the alarm again until five.
void CountLife(QBObjectBase* self, int alarm);
// Gravity and the turn; true once the scoop lies below its line: then its box's level rises by 10
// (the script clamps it), the box shows pressed and the scoop is gone (the caller plays the sounds).
bool Fly(QBObjectBase* self, QBObjectBase* other, double turn, double line, int32_t level,
         decltype(&vhl_Script_c1) script, double box);
// draw_self once the scoop draws itself.
void Draw(QBObjectBase* self, QBObjectBase* other);
// Variable ids of the counter's levels.
int32_t Cap(int n);
}  // namespace scoops
