// The compiled game names these assets by number; the build stops when content/ moves one of them.
#include "content/asset_indices.h"

static_assert(asset::spr_anger_face == 19 && asset::spr_anger_heart == 20);
static_assert(asset::spr_dont1 == 127 && asset::spr_dont2 == 128 && asset::spr_sandwich_wrapped == 240);
static_assert(asset::obj_man_head == 98 && asset::obj_order == 108 && asset::obj_pause == 120);
static_assert(asset::obj_kavrerma == 142 && asset::obj_timeout == 177 && asset::obj_zbon == 185);
static_assert(asset::obj_zeit_drop == 186 && asset::obj_zeit_splash == 187);
static_assert(asset::snd_click_press == 21 && asset::snd_time_up == 1181 && asset::room_game == 2);
