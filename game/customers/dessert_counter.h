#pragma once
// The dessert stock counters of the kitchen and the shop: the dessert picture over the right end of a
// bar, the stock written right-aligned on the bar. A pulse swells the whole counter and relaxes to
// 0.5; a squash narrows the picture alone, down to -0.125 and back.
#include "game/base/game_code.h"

// Create: at rest, still, measured, with the number font of `digits`, not squashed.
void DessertCounter_Create(QBObjectBase* self, double digits);
// A pulse from `scale`, the stock measured again (the font stays).
void DessertCounter_Pulse(QBObjectBase* self, double scale);
// Starts a squash; one already running goes on as it was.
void DessertCounter_Squash(QBObjectBase* self);
void DessertCounter_Step(QBObjectBase* self);
// The bar (sprite `bar`) ending at x, the picture, and the stock.
void DessertCounter_Draw(QBObjectBase* self, QBObjectBase* other, double bar);
