#pragma once
// The order balloon's record, shared by its event files: the variable ids of the five item kinds
// (1 sandwich, 2 fries bag, 3 cola cup, 4 juice, 5 kibbeh) and of the balloon itself.
#include <cstdint>

namespace order {

constexpr int kKinds = 5;

struct Kind {
    int32_t n = -1, got = -1, tick = -1, tick_scale = -1, tick_scaled = -1;
    int32_t index[3] = {-1, -1, -1};  // [1], [2]: the first and second copy's frame
    int32_t scale[3] = {-1, -1, -1};  // [1], [2]: the copies' pop scales
    int32_t y = -1;
};

struct Ids {
    Kind kind[kKinds + 1];  // [1] .. [5]
    int32_t to = -1, zbonx = -1, mode = -1, can_leave = -1, sprite_juice = -1, dontx = -1, no_donts = -1;
    int32_t breath = -1, order_alpha = -1, order_scale = -1, order_scaled = -1, ticks = -1, rate = -1;
    int32_t dont1_s = -1, dont2_s = -1, dont_s_index[3] = {-1, -1, -1}, angle = -1, balloon = -1, coins = -1;
    int32_t x = -1, y = -1, xstart = -1, image_alpha = -1, image_xscale = -1, image_yscale = -1;
    int32_t sprite_index = -1;
};

// Filled by the runtime from the names at start-up.
extern Ids ids;

}  // namespace order
