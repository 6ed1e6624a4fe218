#pragma once
// The end-of-day result rows: a number on a plate that drops out from under the row above and lands
// about 95 below its start. The plate is cut back from its full 164 by the number of digits.
#include "game/base/game_code.h"

// 88, 60, 34 or 7 for 1, 2, 3 or more digits (past 9999 too: the widest plate).
double PlateCut(double number);
// Create: falling (mode 1) at 0.22, with the number font.
void Plate_StartFall(QBObjectBase* self);
// Step while falling: true in the step that lands it (mode 2, stopped).
bool Plate_Fall(QBObjectBase* self);
// The plate's left part ending at x, the object's sprite, and the number centred on the part of the
// plate the sprite leaves showing.
void Plate_Draw(QBObjectBase* self, double cut, const RValue& number);
// The number in the current font, in the middle of a plate's face from `left` to the left edge of
// the object's sprite (a plate 58 high whose top lies 25 above y); the text is then centred.
void Plate_DrawNumber(QBObjectBase* self, double left, const RValue& number);
