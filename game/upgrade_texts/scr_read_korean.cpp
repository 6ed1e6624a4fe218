// scr_read_korean: the shop card's upgrade descriptions in Korean (content/texts/upgrades/korean.json).
#include "content/upgrade_texts.h"
#include "game/upgrade_texts/upgrade_lookup.h"
#include "game/upgrade_texts/upgrade_scripts.h"

UPGRADE_TEXT_SCRIPT(korean, 0);
