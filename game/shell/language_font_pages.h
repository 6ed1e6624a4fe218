#pragma once
// The pages of the languages' interface fonts: each font has a page of its own, and only the language
// room draws them all. The others' pages are let go once the language is known, and fetched again
// before the language room shows.
#include "game/base/game_code.h"

// Flushes the pages of the interface fonts other than global.lang's (nothing outside 0..13).
void Shell_LetOtherFontsGo(QBObjectBase* self, QBObjectBase* other);
// Asks for every interface font's page once a language is known (nothing was let go before);
// true once all of them are ready to draw.
bool Shell_FetchLanguageFonts(QBObjectBase* self, QBObjectBase* other);
