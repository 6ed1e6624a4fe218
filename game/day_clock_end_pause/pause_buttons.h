#pragma once
// What the pause overlay's three buttons (resume, restart, leave) share: they start 998 below their
// places flying up at 125, are pressed and sprung back alike, and a released one, grown back, sends
// all three away. The resume button moves the set.
#include "game/base/game_code.h"

void PauseButton_Create(QBObjectBase* self);
// The release animation; true in the step a released button has grown back and sent the set away.
bool PauseButton_GrowBack(QBObjectBase* self);
// The other two buttons follow the resume button's vertical speed (and alpha while falling away).
void PauseButton_Follow(QBObjectBase*& self, QBObjectBase*& other, bool alpha);
void PauseButton_SetMode(double mode);
// An open settings panel leaves with the overlay; settings changed since the last save are saved.
void PauseButton_CloseSettings(QBObjectBase*& self, QBObjectBase*& other);
void PauseButton_Draw(QBObjectBase* self);

