// scr_read_english: the shop card's upgrade descriptions in English (content/texts/upgrades/english.json).
#include "content/upgrade_texts.h"
#include "game/upgrade_texts/upgrade_lookup.h"
#include "game/upgrade_texts/upgrade_scripts.h"

UPGRADE_TEXT_SCRIPT(english, 0);
