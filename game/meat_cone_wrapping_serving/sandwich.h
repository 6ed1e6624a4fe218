#pragma once
// The sandwich's record: the variable ids its events (lying, carrying, serving, rating) share, and the
// point a carried sandwich hangs at.
#include "game/base/game_code.h"
#include "game/base/self_values.h"

namespace sandwich {

struct Ids {
    int32_t mo_i = -1, mode = -1, dont1 = -1, dont2 = -1, dont_x = -1, paket_x = -1, paket_y = -1, xplace = -1,
            yplace = -1, paketing_speed = -1, yhold = -1, clicked = -1, toasted = -1, to_zbon = -1, xlast = -1,
            ylast = -1, placed = -1, spd = -1, to = -1, xx = -1, yy = -1, zbonx = -1, zbony = -1;
    int32_t fill[6] = {-1, -1, -1, -1, -1, -1};  // [1] .. [5]
    int32_t x = -1, y = -1, xstart = -1, ystart = -1, depth = -1, speed = -1, sprite_index = -1, image_index = -1,
            image_speed = -1, image_angle = -1, image_xscale = -1, image_yscale = -1, image_alpha = -1;
    // Of others: the spawner, hint, cook and customers.
    int32_t done_learn = -1, glow = -1;
    // The order balloon.
    int32_t o1n = -1, o1got = -1, tick1 = -1, ticks = -1, balloon = -1, o1index[3] = {-1, -1, -1},
            o1scale[3] = {-1, -1, -1}, dont1_s = -1, dont2_s = -1, dont_s_index[3] = {-1, -1, -1}, rate = -1;
    // Globals.
    int32_t day = -1, up_dont = -1, up_paket = -1, up_heater = -1, thisisos = -1, place[4] = {-1, -1, -1, -1};
};
extern Ids v;

using game::self_values::R;
using game::self_values::Set;

// point_distance from the sandwich to (x, y).
double DistanceTo(QBObjectBase* self, double x, double y);
// yhold above the pointer that holds it.
double HoldX(QBObjectBase* self, QBObjectBase* other);
double HoldY(QBObjectBase* self, QBObjectBase* other);

}  // namespace sandwich
