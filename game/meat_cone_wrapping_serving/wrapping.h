#pragma once
// What the paper stack, the sheets and the sandwich share: pointer taps, their sounds, the sheet's
// two-frame look, and the hand-over of a roll's contents to the sandwich made from it.
#include "game/base/game_code.h"

namespace wrapping {

double MouseX(QBObjectBase* self, QBObjectBase* other, double device);
double MouseY(QBObjectBase* self, QBObjectBase* other, double device);
// Device pressed this step on self's mask.
bool PressedOn(QBObjectBase* self, QBObjectBase* other, double device);
bool Released(QBObjectBase* self, QBObjectBase* other, double device);
// The game is paused (the pause button hidden): no tap is taken.
bool Paused();
// An effect sound at global.vol1 × factor, pitch random_range(lo, hi).
void Sound(QBObjectBase* self, double sound, double factor, double lo, double hi);
// Frame 1 under frame 0, both at self's place and angle: a paper sheet.
void DrawSheet(QBObjectBase* self, QBObjectBase* other);
// The roll's fillings onto the new sandwich (the roll's `inst`), and with leave-out requests in play
// and meat in the roll, the sandwich's leave-out marks.
void HandOverFillings(QBObjectBase* roll, QBObjectBase* other);

}  // namespace wrapping
