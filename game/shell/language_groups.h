#pragma once
// The sound group of the language in force (global.lang) among groups that follow one another in
// language order from `first`: the built-in is called with it, after separate equality tests of
// each language, so outside 0..13 it is not called at all.
#include "game/base/game_code.h"

void Shell_LanguageGroup(game::Builtin& builtin, QBObjectBase* self, QBObjectBase* other, double first);

// The shop's read-out group of the language in force: those groups stand in the shop's order, not in
// language order, so they are found by table; outside 0..13 the built-in is not called.
void Shell_ReadingGroup(game::Builtin& builtin, QBObjectBase* self, QBObjectBase* other);
