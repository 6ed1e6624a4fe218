// scr_read_spanish: the shop card's upgrade descriptions in Spanish (content/texts/upgrades/spanish.json).
#include "content/upgrade_texts.h"
#include "game/upgrade_texts/upgrade_lookup.h"
#include "game/upgrade_texts/upgrade_scripts.h"

UPGRADE_TEXT_SCRIPT(spanish, 0);
