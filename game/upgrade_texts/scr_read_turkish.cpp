// scr_read_turkish: the shop card's upgrade descriptions in Turkish (content/texts/upgrades/turkish.json).
#include "content/upgrade_texts.h"
#include "game/upgrade_texts/upgrade_lookup.h"
#include "game/upgrade_texts/upgrade_scripts.h"

UPGRADE_TEXT_SCRIPT(turkish, 0);
