#pragma once
// The panel's one-press buttons (language, vibration, fullscreen, exit) share their fields, their
// press and leave handling and the angle ease; each keeps its own release and drawing.
#include "game/base/game_code.h"

void SettingsToggle_Create(QBObjectBase* self);
// The language button tips the other way, eases back after activation too, waits for no day restart
// but for a running consent flow.
void SettingsToggle_Step(QBObjectBase* self, bool language);
void SettingsToggle_Press(QBObjectBase*& self, QBObjectBase*& other, bool language);
void SettingsToggle_Leave(QBObjectBase* self, QBObjectBase* other);
// True (and back to idle) when the press was held: clicked 1 becomes 0, scale 1.
bool SettingsToggle_Release(QBObjectBase* self);
// draw_sprite_ext(sprite, frame, x, y, scale, scale, angle, white, 1).
void SettingsToggle_Draw(QBObjectBase* self, QBObjectBase* other, double sprite, double frame);
