// scr_read_indonesian: the shop card's upgrade descriptions in Indonesian (content/texts/upgrades/indonesian.json); its script stands one line lower than the others.
#include "content/upgrade_texts.h"
#include "game/upgrade_texts/upgrade_lookup.h"
#include "game/upgrade_texts/upgrade_scripts.h"

UPGRADE_TEXT_SCRIPT(indonesian, 1);
