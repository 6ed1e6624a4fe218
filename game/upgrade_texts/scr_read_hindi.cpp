// scr_read_hindi: the shop card's upgrade descriptions in Hindi (content/texts/upgrades/hindi.json).
#include "content/upgrade_texts.h"
#include "game/upgrade_texts/upgrade_lookup.h"
#include "game/upgrade_texts/upgrade_scripts.h"

UPGRADE_TEXT_SCRIPT(hindi, 0);
