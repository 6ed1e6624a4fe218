// scr_read_arabic: the shop card's upgrade descriptions in Arabic (content/texts/upgrades/arabic.json).
#include "content/upgrade_texts.h"
#include "game/upgrade_texts/upgrade_lookup.h"
#include "game/upgrade_texts/upgrade_scripts.h"

UPGRADE_TEXT_SCRIPT(arabic, 0);
