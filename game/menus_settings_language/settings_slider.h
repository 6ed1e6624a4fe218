#pragma once
// The three volume sliders share one routine; a slider is told by which volume global it writes.
#include "game/base/game_code.h"

enum class SettingsSlider { Sound, Piano, Mic };

void SettingsSlider_Create(QBObjectBase* self, SettingsSlider kind);
void SettingsSlider_Step(QBObjectBase*& self, QBObjectBase*& other, SettingsSlider kind);
void SettingsSlider_Press(QBObjectBase*& self, QBObjectBase*& other, SettingsSlider kind);
// The left button going up anywhere ends the drag.
void SettingsSlider_Release(QBObjectBase*& self, QBObjectBase*& other, SettingsSlider kind);
void SettingsSlider_Draw(QBObjectBase* self, QBObjectBase* other, SettingsSlider kind);
