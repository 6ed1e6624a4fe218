#pragma once
// The end-of-day texts' outline: eight copies of the text in the current colour and alpha around
// (x, y), d to the left, right and top and 2.5 d below, so the outline reads as a drop shadow.
#include "game/base/game_code.h"

void DrawTextOutline(QBObjectBase* self, double x, double y, const RValue& text, double xscale, double yscale,
                     double d);
// The language's index into the text tables; a language outside them (none chosen yet) draws English.
int TextLanguage();
// scr_set_font for TextLanguage(), so the font always goes with the texts drawn.
void SetTextFont(QBObjectBase* self, QBObjectBase* other);
