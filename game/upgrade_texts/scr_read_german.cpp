// scr_read_german: the shop card's upgrade descriptions in German (content/texts/upgrades/german.json).
#include "content/upgrade_texts.h"
#include "game/upgrade_texts/upgrade_lookup.h"
#include "game/upgrade_texts/upgrade_scripts.h"

UPGRADE_TEXT_SCRIPT(german, 0);
