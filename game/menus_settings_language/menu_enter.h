#pragma once
// The menu's Enter button as our art draws it (spr_mm_enter): a green plate standing on the counter
// before the stall's back wall, its middle kEnterAbove above the art's anchor at the menu's scale,
// the word on it. Its press area is the plate.
#include "game/base/game_code.h"

inline constexpr double kEnterWidth = 240, kEnterHeight = 84, kEnterAbove = 366;
// The word's room on the plate, at the plate's scale.
inline constexpr double kEnterFace = 196, kEnterFaceHeight = 76;

// The press area for the menu's scale `menuScale`: the plate at rest.
void MenuEnter_Fit(QBObjectBase* enter, double menuScale);
