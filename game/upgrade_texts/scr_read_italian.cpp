// scr_read_italian: the shop card's upgrade descriptions in Italian (content/texts/upgrades/italian.json).
#include "content/upgrade_texts.h"
#include "game/upgrade_texts/upgrade_lookup.h"
#include "game/upgrade_texts/upgrade_scripts.h"

UPGRADE_TEXT_SCRIPT(italian, 0);
