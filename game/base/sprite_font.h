#pragma once
// Sprite fonts made once per run for each (sprite, first character, proportional, separation): the
// objects that draw digits ask for theirs at every creation, and a font made per instance would
// never be freed.
#include "game/base/game_code.h"

namespace game {
double SpriteFont(QBObjectBase* self, double sprite, double first, bool proportional, double separation);
}
