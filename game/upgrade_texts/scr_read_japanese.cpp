// scr_read_japanese: the shop card's upgrade descriptions in Japanese (content/texts/upgrades/japanese.json).
#include "content/upgrade_texts.h"
#include "game/upgrade_texts/upgrade_lookup.h"
#include "game/upgrade_texts/upgrade_scripts.h"

UPGRADE_TEXT_SCRIPT(japanese, 0);
