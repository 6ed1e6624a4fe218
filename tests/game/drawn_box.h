#pragma once
// Where a sprite's drawn pixels fall: the box press-area tests compare a press area against.
#include <algorithm>
#include <string>

#include "tests/game/harness/kitchen.h"

struct Box {
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
    void Add(const Box& b) {
        left = std::min(left, b.left), top = std::min(top, b.top);
        right = std::max(right, b.right), bottom = std::max(bottom, b.bottom);
    }
};

// The box of a sprite's opaque pixels when drawn at (x, y) at scale (xs, ys).
inline Box DrawnBox(kitchen::Harness& k, double sprite, double x, double y, double xs = 1, double ys = 1) {
    const double ox = k.CallReal("sprite_get_xoffset", {sprite}), oy = k.CallReal("sprite_get_yoffset", {sprite});
    return {x + (k.CallReal("sprite_get_bbox_left", {sprite}) - ox) * xs,
            y + (k.CallReal("sprite_get_bbox_top", {sprite}) - oy) * ys,
            x + (k.CallReal("sprite_get_bbox_right", {sprite}) + 1 - ox) * xs,
            y + (k.CallReal("sprite_get_bbox_bottom", {sprite}) + 1 - oy) * ys};
}

// An instance's own collision box, right and bottom edges exclusive.
inline Box InstanceBox(kitchen::Harness& k, CInstance* i) {
    return {k.Var(i, "bbox_left"), k.Var(i, "bbox_top"), k.Var(i, "bbox_right") + 1, k.Var(i, "bbox_bottom") + 1};
}
