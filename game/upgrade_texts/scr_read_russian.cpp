// scr_read_russian: the shop card's upgrade descriptions in Russian (content/texts/upgrades/russian.json).
#include "content/upgrade_texts.h"
#include "game/upgrade_texts/upgrade_lookup.h"
#include "game/upgrade_texts/upgrade_scripts.h"

UPGRADE_TEXT_SCRIPT(russian, 0);
