// scr_read_chinese: the shop card's upgrade descriptions in Chinese (content/texts/upgrades/chinese.json).
#include "content/upgrade_texts.h"
#include "game/upgrade_texts/upgrade_lookup.h"
#include "game/upgrade_texts/upgrade_scripts.h"

UPGRADE_TEXT_SCRIPT(chinese, 0);
