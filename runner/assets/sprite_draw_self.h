#pragma once
// What draw_self and draw_sprite_ext share between the table's handlers and compiled code's calls.
#include <cstdint>
#include <utility>

#include "runner/assets/assets_state.h"
#include "runner/core/instance.h"

// draw_self: the instance's sprite with its own fields; the instance is the current draw instance
// for the call and none afterwards.
void SpriteDraw_Self(CInstance* self);

// Runs draw with self as the current draw instance when sprite is self's own sprite (else none),
// then puts back the one before (also when a runtime error leaves the call).
template <class Draw>
void SpriteDraw_AsOwnSprite(CInstance* self, int32_t sprite, Draw&& draw) {
    CInstance*& current = Assets_State().drawInstance;
    struct Restore {
        CInstance*& current;  // the area's draw instance
        CInstance* previous;  // its value before the call
        ~Restore() { current = previous; }
    } restore{current, current};
    current = self && self->spriteIndex == sprite ? self : nullptr;
    std::forward<Draw>(draw)();
}
