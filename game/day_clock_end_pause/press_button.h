#pragma once
// The overlays' buttons: pressed (only while ready, mode 1, and idle) a button shrinks to 0.8 and
// clicks; sliding off cancels the press with the leave sound; let go, it grows back by 0.0667 a
// step. The clickable area stays the sprite's own at scale 1: `scale` only draws.
#include "game/base/game_code.h"

// Mouse 4: true when the press was taken.
bool PressButton_Press(QBObjectBase* self, QBObjectBase* other);
// Mouse 11.
void PressButton_Leave(QBObjectBase* self, QBObjectBase* other);
// Step: true in the step the button is back at scale 1 (never for a button already there).
bool PressButton_GrowBack(QBObjectBase* self);
bool PressButton_Held(QBObjectBase* self);
// The sprite's frame at the button's scale, angle 0, white, at the alpha.
void PressButton_Draw(QBObjectBase* self, double frame, double alpha);
