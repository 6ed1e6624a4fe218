#pragma once
// The bread's rolling procedures, shared by its drags and its alarms: a stage up or down with its
// sound, whether a filling is still on its way, and the check made once the bread is fully rolled.
#include "game/base/game_code.h"

// One stage up: a roll sound at a pitch from random_range(lo, hi), the bread 2 px lower, its cut.
void Bread_RollUp(QBObjectBase* self, double pitchLo, double pitchHi);
// One stage down: a roll sound pitched higher, the bread 2 px higher, its cut.
void Bread_RollDown(QBObjectBase* self);
// A filling in the air or molasses pouring: the bread does not roll on meanwhile.
bool Bread_Busy(QBObjectBase* self, QBObjectBase* other);
// At full roll: the hand-over two steps later when a place is free; else a ring at the places, and
// the bread unrolls by itself.
void Bread_CheckComplete(QBObjectBase* self, QBObjectBase* other);
