// scr_read_portuguese: the shop card's upgrade descriptions in Portuguese (content/texts/upgrades/portuguese.json).
#include "content/upgrade_texts.h"
#include "game/upgrade_texts/upgrade_lookup.h"
#include "game/upgrade_texts/upgrade_scripts.h"

UPGRADE_TEXT_SCRIPT(portuguese, 0);
