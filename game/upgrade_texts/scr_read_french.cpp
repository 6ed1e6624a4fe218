// scr_read_french: the shop card's upgrade descriptions in French (content/texts/upgrades/french.json).
#include "content/upgrade_texts.h"
#include "game/upgrade_texts/upgrade_lookup.h"
#include "game/upgrade_texts/upgrade_scripts.h"

UPGRADE_TEXT_SCRIPT(french, 0);
